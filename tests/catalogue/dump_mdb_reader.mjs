// Prints what mdb-reader reads from a Jet database, one fact a line, fields
// separated by tabs, so that a test can compare it with mdbtools' view.
//   node dump_mdb_reader.mjs <mdb-reader package dir> <file.mdb>
import { readFileSync } from "fs";
import { pathToFileURL } from "url";
import path from "path";

const [pkg, file] = process.argv.slice(2);
const lib = (p) => pathToFileURL(path.join(pkg, "lib", "node", p)).href;
const { default: MDBReader } = await import(lib("index.js"));
const { Database } = await import(lib("Database.js"));

const escape = (v) =>
    v === null ? "\\N" : String(v).replace(/\\/g, "\\\\").replace(/\t/g, "\\t").replace(/\n/g, "\\n").replace(/\r/g, "\\r");
const out = [];
const line = (...fields) => out.push(fields.map(escape).join("\t"));

const buffer = readFileSync(file);
const reader = new MDBReader(buffer);
line("password", reader.getPassword());
// The header fields as mdb-reader deciphers them (its own RC4 and key).
const header = new Database(buffer, "").getPage(0);
line("header", header.readUInt16LE(0x3c), header.readUInt16LE(0x6e).toString(16), header.readUInt8(0x71));

const user = new Set(reader.getTableNames());
for (const name of reader.getTableNames({ systemTables: true })) {
    const table = reader.getTable(name);
    line("table", name, user.has(name) ? "user" : "system", table.rowCount);
    for (const c of table.getColumns()) line("column", name, c.name, c.type, c.size);
}
for (const o of reader.getTable("MSysObjects").getData({ columns: ["Id", "Name", "Type", "Flags"] }))
    line("object", o.Name, o.Id, o.Type, o.Flags);
for (const r of reader.getTable("数据表1").getData()) line("row", r["下载地址"], r["字体名"]);
process.stdout.write(out.join("\n") + "\n");
