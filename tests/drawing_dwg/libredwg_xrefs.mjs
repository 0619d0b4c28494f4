// What an independent DWG reader (npm's @mlightcad/libredwg-web; GPL, for
// the tests only) reads of a drawing's block headers, for the test that
// compares the external references with this reader's. One drawing a
// process: the library does not survive an error.
//
//   node libredwg_xrefs.mjs <node_modules> <file.dwg>
//     One block header a line: its name, 1 when it is flagged as an
//     external reference (else 0), and its saved path, separated by tabs.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, file] = process.argv.slice(2);
const root = join(modules, "@mlightcad", "libredwg-web");
const { LibreDwg, Dwg_File_Type, Dwg_Object_Type } = await import(
    pathToFileURL(join(root, "dist", "libredwg-web.js")).href);
const library = await LibreDwg.create(join(root, "wasm") + "/");
console.log = () => {};
const data = library.dwg_read_data(readFileSync(file), Dwg_File_Type.DWG);
const lines = [];
for (let i = 0; i < library.dwg_get_num_objects(data); i++) {
    const obj = library.dwg_get_object(data, i);
    if (library.dwg_object_get_fixedtype(obj) !== Dwg_Object_Type.DWG_TYPE_BLOCK_HEADER) continue;
    const tio = library.dwg_object_to_object_tio(obj);
    const external = library.dwg_dynapi_entity_data(tio, "blkisxref") ? 1 : 0;
    lines.push([library.dwg_dynapi_entity_data(tio, "name"), external,
        library.dwg_dynapi_entity_data(tio, "xref_pname")].map((v) => String(v ?? "")).join("\t"));
}
process.stdout.write(lines.join("\n") + (lines.length ? "\n" : ""));
