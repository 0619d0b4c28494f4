// The name search done with mdb-reader (node): read 数据表1, keep the names
// containing the text in any letter case, sort them case-insensitively
// (stable), touch every row. Prints the median microseconds of one search.
// Usage: node mdb_reader_search.mjs <mdb-reader module dir> <database> <text> <seconds>
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import path from "node:path";

const [moduleDir, database, text, seconds] = process.argv.slice(2);
const { default: MDBReader } = await import(pathToFileURL(path.join(moduleDir, "lib/node/index.js")).href);
const reader = new MDBReader(readFileSync(database));
const needle = text.toLowerCase();

function search() {
    const rows = reader.getTable("数据表1").getData();
    const found = rows.filter((r) => r["字体名"] !== null && r["字体名"].toLowerCase().includes(needle));
    found.sort((a, b) => {
        const x = a["字体名"].toLowerCase(), y = b["字体名"].toLowerCase();
        return x < y ? -1 : x > y ? 1 : 0;
    });
    let total = 0;
    for (const r of found) total += r["字体名"].length + r["下载地址"].length;
    return [found.length, total];
}

const times = [];
let result;
const end = process.hrtime.bigint() + BigInt(Math.round(Number(seconds) * 1e9));
do {
    const t0 = process.hrtime.bigint();
    result = search();
    times.push(Number(process.hrtime.bigint() - t0) / 1000);
} while (process.hrtime.bigint() < end || times.length < 5);
times.sort((a, b) => a - b);
console.log(JSON.stringify({ microseconds: times[times.length >> 1], rows: result[0], runs: times.length }));
