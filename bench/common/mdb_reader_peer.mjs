// mdb-reader (node) as a peer that the benchmarks keep running and ask for
// its times, one request a line on stdin, so that its rounds can alternate
// with the others'. Each run opens the file afresh: read it, then
//   read <file> <count>:         read every row of 数据表1;
//   search <file> <text> <count>: keep the rows whose 字体名 contains the text
//     in any letter case, sort them by it (stable; each name folded once, as
//     a careful user writes it), touch every value of every row found.
// Answers one line: {"microseconds":[...],"rows":n}.
//   node mdb_reader_peer.mjs <mdb-reader package dir>
import { readFileSync } from "node:fs";
import { createInterface } from "node:readline";
import { pathToFileURL } from "node:url";
import path from "node:path";

const [moduleDir] = process.argv.slice(2);
const { default: MDBReader } = await import(pathToFileURL(path.join(moduleDir, "lib/node/index.js")).href);

function read(file) {
    const rows = new MDBReader(readFileSync(file)).getTable("数据表1").getData();
    let chars = 0;
    for (const r of rows) for (const v of Object.values(r)) if (typeof v === "string") chars += v.length;
    return chars < 0 ? -1 : rows.length;
}

function search(file, text) {
    const rows = new MDBReader(readFileSync(file)).getTable("数据表1").getData();
    const needle = text.toLowerCase();
    const found = [];
    for (const row of rows) {
        const name = row["字体名"];
        if (name === null) continue;
        const key = name.toLowerCase();
        if (key.includes(needle)) found.push({ key, row });
    }
    found.sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
    let chars = 0;
    for (const { row } of found) chars += row["字体名"].length + row["下载地址"].length;
    return chars < 0 ? -1 : found.length;
}

for await (const line of createInterface({ input: process.stdin })) {
    const [kind, file, ...rest] = line.split("\t");
    const count = Number(rest.pop());
    const times = [];
    let rows = 0;
    for (let i = 0; i < count; ++i) {
        const t0 = process.hrtime.bigint();
        rows = kind === "search" ? search(file, rest[0]) : read(file);
        times.push(Number(process.hrtime.bigint() - t0) / 1000);
    }
    process.stdout.write(JSON.stringify({ microseconds: times, rows }) + "\n");
}
