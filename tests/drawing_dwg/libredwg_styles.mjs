// What an independent DWG reader (npm's @mlightcad/libredwg-web, a
// WebAssembly build of an open-source DWG library; GPL, for the tests only)
// reads of a drawing's text styles, for the test that compares it with this
// reader. One drawing a process: the library does not survive an error.
//
//   node libredwg_styles.mjs <node_modules> <file.dwg>
//     One style a line: name, flags, font file, big font file, separated
//     by tabs.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, file] = process.argv.slice(2);
const root = join(modules, "@mlightcad", "libredwg-web");
const { LibreDwg, Dwg_File_Type } = await import(pathToFileURL(join(root, "dist", "libredwg-web.js")).href);
const library = await LibreDwg.create(join(root, "wasm") + "/");
// The library reports warnings on the console; they are not the answer.
console.log = () => {};
const data = library.dwg_read_data(readFileSync(file), Dwg_File_Type.DWG);
const database = library.convert(data);
const lines = database.tables.STYLE.entries.map((s) =>
    [s.name, s.standardFlag, s.font, s.bigFont].map((v) => String(v ?? "")).join("\t"));
process.stdout.write(lines.join("\n") + "\n");
