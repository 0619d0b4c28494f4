// Times mdb-reader reading every row of one table, inside node so that the
// start of node itself is not counted:
//   node mdb_reader_time.mjs <node_modules> <file.mdb> <table> <rounds>
// Prints the best and the median milliseconds of a round, and the rows read.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, file, table, roundsText] = process.argv.slice(2);
const { default: MDBReader } = await import(pathToFileURL(join(modules, "mdb-reader/lib/node/index.js")).href);
const rounds = Number(roundsText);
const times = [];
let rows = 0;
for (let i = 0; i < rounds; ++i) {
    const start = process.hrtime.bigint();
    const reader = new MDBReader(readFileSync(file));
    const data = reader.getTable(table).getData();
    let chars = 0;
    for (const r of data) for (const v of Object.values(r)) if (typeof v === "string") chars += v.length;
    rows = data.length + (chars < 0 ? 1 : 0);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
process.stdout.write(`${times[0]} ${times[Math.floor(times.length / 2)]} ${rows}\n`);
