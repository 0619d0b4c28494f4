#!/usr/bin/env python3
"""Writes drawing/code_page_tables.inc: the code pages that drawings
name in $DWGCODEPAGE, as tables from their bytes to UTF-16, taken from the
build machine's iconv (glibc's, whose CP93x tables are the Windows ones).

Usage: make_code_page_tables.py OUTPUT        writes the tables
       make_code_page_tables.py --check FILE  exits 1 when FILE differs

Each code page gives a literal of the 128 characters of the bytes 0x80 to
0xFF alone, and, for a double-byte page, one literal a lead byte of the
characters of its trail bytes. A byte or pair that the page leaves
undefined reads as U+FFFD. The literals hold the characters themselves, so
the table can be read, and it is three bytes a character rather than the
seven of a hexadecimal number.
"""
import ctypes
import sys

# $DWGCODEPAGE names (compared without regard to case), the iconv name, and
# for a double-byte page its trail bytes' range.
PAGES = [
    (["ANSI_874"], "CP874", None),
    (["ANSI_932", "DOS932"], "CP932", (0x40, 0xFC)),
    (["ANSI_936", "GB2312"], "CP936", (0x40, 0xFE)),
    (["ANSI_949", "KSC5601"], "CP949", (0x41, 0xFE)),
    (["ANSI_950", "BIG5"], "CP950", (0x40, 0xFE)),
    (["ANSI_1361", "JOHAB"], "JOHAB", (0x31, 0xFE)),
    (["ANSI_1250"], "CP1250", None),
    (["ANSI_1251"], "CP1251", None),
    (["ANSI_1252"], "CP1252", None),
    (["ANSI_1253"], "CP1253", None),
    (["ANSI_1254"], "CP1254", None),
    (["ANSI_1255"], "CP1255", None),
    (["ANSI_1256"], "CP1256", None),
    (["ANSI_1257"], "CP1257", None),
    (["ANSI_1258"], "CP1258", None),
    (["DOS437"], "CP437", None),
    (["DOS850"], "CP850", None),
    (["DOS852"], "CP852", None),
    (["DOS855"], "CP855", None),
    (["DOS857"], "CP857", None),
    (["DOS860"], "CP860", None),
    (["DOS861"], "CP861", None),
    (["DOS863"], "CP863", None),
    (["DOS864"], "CP864", None),
    (["DOS865"], "CP865", None),
    (["DOS866"], "CP866", None),
    (["DOS869"], "CP869", None),
    (["ISO8859-1"], "ISO-8859-1", None),
    (["ISO8859-2"], "ISO-8859-2", None),
    (["ISO8859-3"], "ISO-8859-3", None),
    (["ISO8859-4"], "ISO-8859-4", None),
    (["ISO8859-5"], "ISO-8859-5", None),
    (["ISO8859-6"], "ISO-8859-6", None),
    (["ISO8859-7"], "ISO-8859-7", None),
    (["ISO8859-8"], "ISO-8859-8", None),
    (["ISO8859-9"], "ISO-8859-9", None),
    (["ISO8859-10"], "ISO-8859-10", None),
    (["MACINTOSH"], "MACINTOSH", None),
]
UNDEFINED = 0xFFFD


class Iconv:
    """glibc's iconv, called for one byte sequence at a time, so that a
    sequence that does not decode whole is told apart from one whose lead
    byte is dropped and whose trail byte decodes alone."""

    def __init__(self, encoding):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.libc.iconv_open.restype = ctypes.c_void_p
        self.libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.libc.iconv.restype = ctypes.c_size_t
        self.libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
        self.libc.iconv_close.argtypes = [ctypes.c_void_p]
        self.cd = self.libc.iconv_open(b"UTF-16LE", encoding.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value):
            sys.exit(f"iconv has no {encoding}")

    def decode(self, sequence):
        """The one character that `sequence` decodes to, or UNDEFINED."""
        self.libc.iconv(self.cd, None, None, None, None)  # back to the initial state
        source = ctypes.create_string_buffer(sequence, len(sequence))
        target = ctypes.create_string_buffer(16)
        in_ptr = ctypes.c_char_p(ctypes.addressof(source))
        out_ptr = ctypes.c_char_p(ctypes.addressof(target))
        in_left = ctypes.c_size_t(len(sequence))
        out_left = ctypes.c_size_t(len(target))
        failed = self.libc.iconv(self.cd, ctypes.byref(in_ptr), ctypes.byref(in_left), ctypes.byref(out_ptr),
                                 ctypes.byref(out_left)) == ctypes.c_size_t(-1).value
        if failed or in_left.value != 0 or len(target) - out_left.value != 2:
            return UNDEFINED
        c = int.from_bytes(target.raw[:2], "little")
        return UNDEFINED if 0xD800 <= c <= 0xDFFF else c


def decode_each(encoding, sequences):
    """The character that each byte sequence decodes to, or UNDEFINED."""
    converter = Iconv(encoding)
    return [converter.decode(s) for s in sequences]


def literal(chars):
    out = []
    for c in chars:
        if c in (ord('"'), ord("\\")) or c < 0x20 or 0x7F <= c < 0xA0 or 0xE000 <= c <= 0xF8FF or c >= 0xFFF0 \
                or c in (0xAD, 0x2028, 0x2029) or 0x200B <= c <= 0x200F or 0x202A <= c <= 0x202E:
            out.append(f"\\u{c:04X}")
        else:
            out.append(chr(c))
    return 'u"' + "".join(out) + '"'


def page_source(names, encoding, trails):
    ident = "k" + encoding.replace("-", "_").title().replace("_", "")
    singles = decode_each(encoding, [bytes([b]) for b in range(0x80, 0x100)])
    lines = []
    rows = []
    if trails:
        lo, hi = trails
        for lead in range(0x80, 0x100):
            chars = decode_each(encoding, [bytes([lead, t]) for t in range(lo, hi + 1)])
            if all(c == UNDEFINED for c in chars):
                rows.append(None)
                continue
            # A lead byte is no character alone.
            singles[lead - 0x80] = UNDEFINED
            rows.append(chars)
        lines.append(f"constexpr const char16_t* {ident}Rows[128] = {{")
        for lead, chars in zip(range(0x80, 0x100), rows):
            lines.append(f"    /* {lead:02X} */ " + (literal(chars) if chars else "nullptr") + ",")
        lines.append("};")
    lines.append(f"constexpr char16_t {ident}Singles[] = {literal(singles)};")
    row_table = f"{ident}Rows" if trails else "nullptr"
    lo, hi = trails or (0, 0)
    entry = (f"    {{{{{', '.join(chr(34) + n + chr(34) for n in names)}}}, {ident}Singles, {row_table}, "
             f"0x{lo:02X}, 0x{hi:02X}}},")
    return "\n".join(lines), entry


def generate():
    out = [
        "// Generated by tools/code_pages/make_code_page_tables.py from iconv's tables; do not edit.",
        "// The bytes of each code page from 0x80 up, as UTF-16; U+FFFD where the page defines nothing.",
        "// clang-format off",
    ]
    entries = []
    for names, encoding, trails in PAGES:
        source, entry = page_source(names, encoding, trails)
        out.append(source)
        entries.append(entry)
    out.append("constexpr CodePage kCodePages[] = {")
    out.extend(entries)
    out.append("};")
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--check":
        with open(args[1], encoding="utf-8") as f:
            same = f.read() == generate()
        if not same:
            print(f"{args[1]} differs from what {sys.argv[0]} writes")
        sys.exit(0 if same else 1)
    if len(args) != 1:
        sys.exit(__doc__)
    with open(args[0], "w", encoding="utf-8") as f:
        f.write(generate())


if __name__ == "__main__":
    main()
