// What an independent SHX reader (npm's @mlightcad/shx-parser, MIT; for the
// tests only) reads of each font file, for the test that compares it with
// this program's reader.
//
//   node shx_parser_glyphs.mjs <node_modules> <file.shx>...
//     One line a file: its kind ("shapes+0" for a shapes file with shape 0,
//     the font's record; "shapes", "unifont", "bigfont"), a tab, and the
//     codes of its other shapes in ascending order, separated by commas;
//     or "error" when the reader refuses the file.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, ...files] = process.argv.slice(2);
const { ShxFont } = await import(
    pathToFileURL(join(modules, "@mlightcad", "shx-parser", "dist", "index.es.js")).href);
// The reader reports what it skips on the console; that is not the answer.
console.warn = () => {};
const lines = files.map((file) => {
    try {
        const bytes = readFileSync(file);
        const font = new ShxFont(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
        const codes = Object.keys(font.fontData.content.data).map(Number);
        let kind = font.fontData.header.fontType;
        if (kind === "shapes" && codes.includes(0)) kind = "shapes+0";
        const shapes = codes.filter((c) => c !== 0).sort((a, b) => a - b);
        return kind + "\t" + shapes.join(",");
    } catch {
        return "error";
    }
});
process.stdout.write(lines.join("\n") + "\n");
