#!/usr/bin/env python3
"""An independent decoding of an ASCII DXF file's texts, for the test that
compares it with the program's reader: what each text style's texts draw.

  decode_texts.py <file.dxf>
    One line a style that draws something: the style's name in upper case,
    a tab, and its glyphs in ascending order, separated by spaces: U+XXXX
    for a character, S<n> for %%nnn, and d, p, c for %%d, %%p, %%c.

Read here: TEXT, ATTRIB, ATTDEF (single-line text, the %% codes and the
\\U+ and \\M+ escapes) and MTEXT (MTEXT's codes as well), in styles that
the STYLE table holds and that load no shape file.
"""
import re
import sys

PAGES = {"ANSI_932": "cp932", "ANSI_936": "gbk", "ANSI_949": "cp949", "ANSI_950": "big5",
         "ANSI_1250": "cp1250", "ANSI_1251": "cp1251", "ANSI_1252": "cp1252", "ANSI_1253": "cp1253",
         "ANSI_1254": "cp1254", "ANSI_1255": "cp1255", "ANSI_1256": "cp1256", "ANSI_1257": "cp1257",
         "ANSI_1258": "cp1258", "ANSI_874": "cp874"}
ESCAPE_PAGES = {"1": "cp932", "2": "big5", "3": "cp949", "4": "johab", "5": "gbk"}


def groups(raw):
    lines = raw.split(b"\n")
    for i in range(0, len(lines) - 1, 2):
        yield int(lines[i].strip()), lines[i + 1].rstrip(b"\r")


def unescape(text):
    def u(m):
        value = int(m.group(1), 16)
        return chr(value) if value else m.group(0)

    def mb(m):
        try:
            c = bytes.fromhex(m.group(2)).decode(ESCAPE_PAGES[m.group(1)])
            return c if len(c) == 1 else m.group(0)
        except (UnicodeDecodeError, KeyError):
            return m.group(0)
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", u, re.sub(r"\\M\+([1-5])([89A-Fa-f][0-9A-Fa-f]{3})", mb, text))


def draw(text, formatted, out):
    """Adds what `text` draws to the set `out`."""
    # A DXF file writes a control character as a caret and one of @ A-Z [
    # \ ] ^ _, a caret as a caret and a space; no control character draws
    # anything, and a caret before anything else is a caret.
    text = re.sub(r"\^([ @-_])", lambda m: "^" if m.group(1) == " " else "\n", text)
    text = unescape(text)
    if formatted:
        # Codes with an argument up to ';', the stacked text kept without
        # the character that stacks it, then the one-character codes.
        # A backslash, a brace made literal by one: set aside first, so that
        # no code is read inside them.
        text = text.replace("\\\\", "\x00").replace("\\{", "\x01").replace("\\}", "\x02")
        text = re.sub(r"\\[Ff][^;]*;", "", text)
        text = re.sub(r"\\[HCcQTWAp][^;]*;", "", text)
        text = re.sub(r"\\S((?:\\.|[^;])*);", lambda m: re.sub(r"\\(.)", r"\1", re.sub(r"(?<!\\)[\^/#]", "", m.group(1))), text)
        text = re.sub(r"\\.", "", text).replace("{", "").replace("}", "")
        text = text.replace("\x00", "\\").replace("\x01", "{").replace("\x02", "}")
    i = 0
    while i < len(text):
        m = re.match(r"%%([dDpPcC%uUoOkK]|\d{3})", text[i:])
        if m:
            code = m.group(1).lower()
            if code in "dpc":
                out.add((1, code))
            elif code == "%":
                out.add((0, ord("%")))
            elif code.isdigit():
                out.add((2, int(code)))
            i += len(m.group(0))
            continue
        if ord(text[i]) > 32:
            out.add((0, ord(text[i])))
        i += 1


def main():
    raw = open(sys.argv[1], "rb").read()
    pairs = list(groups(raw))
    version, page = "", "ANSI_1252"
    for k, (code, value) in enumerate(pairs):
        if code == 9 and value in (b"$ACADVER", b"$DWGCODEPAGE") and k + 1 < len(pairs):
            text = pairs[k + 1][1].decode("ascii", "replace")
            if value == b"$ACADVER":
                version = text
            else:
                page = text.upper()
    encoding = "utf-8" if version >= "AC1021" else PAGES.get(page, "cp1252")
    styles, texts = {}, []
    entity, fields = None, {}

    def close():
        if entity == "STYLE" and 2 in fields:
            flags = int(fields.get(70, ["0"])[0] or 0)
            named = any(fields.get(c, [""])[0] for c in (3, 4)) or 1000 in fields
            styles[fields[2][0].upper()] = not (flags & 1) and named
        elif entity in ("TEXT", "ATTRIB", "ATTDEF", "MTEXT"):
            body = "".join(fields.get(3, [])) + "".join(fields.get(1, [])) if entity == "MTEXT" else "".join(fields.get(1, []))
            texts.append(((fields.get(7, ["Standard"])[0] or "Standard").upper(), body, entity == "MTEXT"))

    for code, value in pairs:
        if code == 0:
            close()
            entity, fields = value.decode("ascii", "replace"), {}
            continue
        fields.setdefault(code, []).append(value.decode(encoding, "replace"))
    close()
    drawn = {}
    for style, body, formatted in texts:
        if styles.get(style):
            draw(body, formatted, drawn.setdefault(style, set()))
    for style in sorted(drawn):
        if drawn[style]:
            shown = []
            for kind, value in sorted(drawn[style]):
                shown.append("U+%04X" % value if kind == 0 else value if kind == 1 else "S%d" % value)
            print(style + "\t" + " ".join(shown))


main()
