// What an independent DWG reader (npm's @mlightcad/libredwg-web, a
// WebAssembly build of an open-source DWG library; GPL, for the tests only)
// reads of a drawing's text styles and of its entities that hold text, for
// the test that compares it with this reader. One drawing a process: the
// library does not survive an error.
//
//   node libredwg_styles.mjs <node_modules> <file.dwg>
//     One style a line: name, flags, font file, big font file, separated
//     by tabs. Then one line an entity that holds text: "entity", its
//     type, its style's name (a dimension's and a tolerance's: their
//     dimension style's; a multileader's: none) and its text, separated by tabs; a text's line
//     ends are shown as "\n".
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, file] = process.argv.slice(2);
const root = join(modules, "@mlightcad", "libredwg-web");
const { LibreDwg, Dwg_File_Type } = await import(pathToFileURL(join(root, "dist", "libredwg-web.js")).href);
const library = await LibreDwg.create(join(root, "wasm") + "/");
// The library reports warnings on the console; they are not the answer.
console.log = () => {};
const bytes = readFileSync(file);
const wide = bytes.toString("latin1", 0, 6) >= "AC1021";
const asBytes = (text) => {
    const raw = [];
    for (const unit of String(text ?? "")) {
        const code = unit.charCodeAt(0);
        raw.push(code & 0xff, code >> 8);
    }
    while (raw.length && raw[raw.length - 1] === 0) raw.pop();
    return Buffer.from(raw).toString("latin1");
};
const data = library.dwg_read_data(bytes, Dwg_File_Type.DWG);
const database = library.convert(data);
const lines = database.tables.STYLE.entries.map((s) =>
    [s.name, s.standardFlag, s.font, s.bigFont].map((v) => String(v ?? "")).join("\t"));
// An attribute and an attribute definition keep their text's fields apart;
// the library gives no attribute definition's default value.
const texts = {
    MTEXT: (e) => [e.styleName, e.text],
    TEXT: (e) => [e.styleName, e.text],
    ATTRIB: (e) => [e.text?.styleName, e.text?.text],
    ATTDEF: (e) => [e.text?.styleName, e.text?.text],
    DIMENSION: (e) => [e.styleName, e.text],
    TOLERANCE: (e) => [e.styleName, e.text],
    // The library gives a multileader's own text style, not the one its
    // text names: the style is left out. Before 2007 it hands the text's
    // bytes over as if they were UTF-16: they are taken back as bytes.
    MULTILEADER: (e) => ["", wide ? e.textContent : asBytes(e.textContent)],
};
for (const e of database.entities) {
    const read = texts[e.type];
    if (!read) continue;
    const [style, text] = read(e);
    lines.push(["entity", e.type, style ?? "", String(text ?? "").replaceAll("\n", "\\n")].join("\t"));
}
process.stdout.write(lines.join("\n") + "\n");
