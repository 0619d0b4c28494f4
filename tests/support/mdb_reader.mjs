// What mdb-reader, an independent Jet reader, reads from a database, for the
// tests that compare it with this reader and with the writer's files.
//
//   node mdb_reader.mjs <node_modules> <file.mdb> facts
//     One fact a line, fields separated by tabs: the password, the header
//     fields, every table with its columns, MSysObjects' entries and the
//     rows of 数据表1. Tabs, line breaks and backslashes in a value are
//     escaped with a backslash; a null prints as \N.
//
//   node mdb_reader.mjs <node_modules> <file.mdb> rows <table> <column>...
//     The rows of one table: values separated by 0x1F, rows by 0x1E; a null
//     prints as 0x01, a value that is neither text, number nor truth as "-".
//
//   node mdb_reader.mjs <node_modules> - rows-each <suffix> <table> <column>...
//     The same for every file named on standard input, one a line, into the
//     file of that name with <suffix> added: "ok" and a line break before
//     the rows, or "refused", a tab and mdb-reader's message.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, file, mode, ...rest] = process.argv.slice(2);
const lib = (p) => pathToFileURL(join(modules, "mdb-reader", "lib", "node", p)).href;
const { default: MDBReader } = await import(lib("index.js"));
const buffer = file === "-" ? null : readFileSync(file);
const reader = buffer && new MDBReader(buffer);

async function facts() {
    const { Database } = await import(lib("Database.js"));
    const escape = (v) =>
        v === null ? "\\N" : String(v).replace(/\\/g, "\\\\").replace(/\t/g, "\\t").replace(/\n/g, "\\n").replace(/\r/g, "\\r");
    const out = [];
    const line = (...fields) => out.push(fields.map(escape).join("\t"));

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
    return out.join("\n") + "\n";
}

function rows(table, columns, from = reader) {
    const show = (v) => {
        if (v === null || v === undefined) return "\x01";
        if (typeof v === "boolean") return v ? "1" : "0";
        if (typeof v === "string") return v;
        if (typeof v === "number" || typeof v === "bigint") return String(v);
        return "-";
    };
    return from.getTable(table).getData().map((r) => columns.map((c) => show(r[c])).join("\x1f")).join("\x1e");
}

if (mode === "facts") {
    process.stdout.write(await facts());
} else if (mode === "rows") {
    const [table, ...columns] = rest;
    process.stdout.write(rows(table, columns));
} else if (mode === "rows-each") {
    const [suffix, table, ...columns] = rest;
    for (const path of readFileSync(0, "utf8").split("\n").filter((p) => p !== "")) {
        let out;
        try {
            out = "ok\n" + rows(table, columns, new MDBReader(readFileSync(path)));
        } catch (e) {
            out = "refused\t" + String(e && e.message).replace(/\s+/g, " ") + "\n";
        }
        writeFileSync(path + suffix, out);
    }
} else {
    process.stderr.write(`mdb_reader.mjs: unknown mode ${mode}\n`);
    process.exit(2);
}
