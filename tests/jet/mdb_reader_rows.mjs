// Prints the rows of one table as mdb-reader reads them, for the catalogue
// comparison test:
//   node mdb_reader_rows.mjs <node_modules> <file.mdb> <table> <column>...
// Values are separated by 0x1F, rows by 0x1E; a null prints as 0x01.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, file, table, ...columns] = process.argv.slice(2);
const { default: MDBReader } = await import(pathToFileURL(join(modules, "mdb-reader/lib/node/index.js")).href);

function show(v) {
    if (v === null || v === undefined) return "\x01";
    if (typeof v === "boolean") return v ? "1" : "0";
    if (typeof v === "string") return v;
    if (typeof v === "number" || typeof v === "bigint") return String(v);
    return "-";
}

const reader = new MDBReader(readFileSync(file));
const rows = reader.getTable(table).getData();
process.stdout.write(rows.map((r) => columns.map((c) => show(r[c])).join("\x1f")).join("\x1e"));
