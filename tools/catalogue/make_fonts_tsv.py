#!/usr/bin/env python3
"""Regenerates resources/catalogue/fonts.tsv, the text source of the font catalogue.

Usage: make_fonts_tsv.py [--names <shx-font-names.txt>] [--output <fonts.tsv>]
       make_fonts_tsv.py --find-names

The names are by default data/shx-font-names.txt of the first folder named
"shared" beside the repository or beside one of the folders above it (a
fresh clone has shared/ beside it); --find-names prints that file's path, or
fails.  The output is by default the repository's resources/catalogue/fonts.tsv.
The build never runs this: its output is committed.

The live rows take every real SHX font file name of the list that the
catalogue can hold (its length, its characters, its extension) as far as the
catalogue's shape lets them: how many names end in ".SHX" and ".shx", how many
hold "_" or "-" or Chinese characters, which names were cut by the
20-character column.  Only where the real names run out are plausible names
made up.  The deleted rows take real names the live rows leave over.  The
output depends on nothing but the input file: no clock and no random source.

Each output line is one row as it lies in the table, in page order:
    state <TAB> full name (the dropped column) <TAB> 字体名 <TAB> 下载地址
where state is "live" or "deleted".
"""
import argparse
import os
import re
import sys

# The download site.  Its host name is a placeholder of the same length as the
# real one, so that every address keeps its length.
SITE_HOST = "fonts.example"
ADDRESS_PREFIX = "http://" + SITE_HOST + "/soft/show.asp?id="

NAME_COLUMN_CHARS = 20
LIVE_ROWS = 2055
DELETED_ROWS = 316
UPPER_EXT, LOWER_EXT = 1558, 489
WITH_UNDERSCORE, WITH_DASH = 90, 119
WITH_CHINESE = 15
HIGHEST_ID, UNUSED_IDS = 2073, 18

# Of ASCII, letters, digits, blank and the few signs real file names use:
# "%", "'" and "[" never, as the search hands the typed text to LIKE.
ASCII_ALLOWED = re.compile(r"^[A-Za-z0-9 ._\-@!]$")
CHINESE = re.compile(r"[\u4e00-\u9fff]")
# The program's texts are in this code page: a name it cannot hold cannot be
# listed.
CODE_PAGE = "gbk"


def allowed(name):
    """Every character an allowed ASCII one, or a letter of another script that
    the program's code page holds (Chinese, Cyrillic, ...)."""
    for c in name:
        if ord(c) < 0x80:
            if not ASCII_ALLOWED.match(c):
                return False
        elif not c.isalpha():
            return False
    try:
        name.encode(CODE_PAGE)
    except UnicodeEncodeError:
        return False
    return True

# Names longer than the column, stored cut; the dropped column keeps them whole.
CUT_NAMES = [
    "Single-line FangSong.shx",
    "Single-line FangSong GB2312.shx",
    "AGOpusHR-BoldOblique.shx",
    "AGReverence-Roman.shx",
    "Euro Serif Italic.shx",
    "AGPresquire Roman.shx",
    "GBENOR_ISO5_VAR_5000.SHX",
    "TSSD_HZ_DIM_VAR_LINE.shx",
]
SINGLE_LINE_NAMES = ["Single-line Kai.shx", "Single-line Hei.shx"]
TWICE = "txt.shx"
MADE_UP_CHINESE = ["黑体.shx", "楷体.shx", "隶书.shx", "幼圆.shx", "长仿宋体.shx", "华文仿宋.shx",
                   "华文细黑.shx", "方正姚体.shx", "方正舒体.shx", "汉仪书宋.shx", "新宋体.shx", "细等线.shx"]
PREFIXES = ["HZ", "TSSD", "GB", "FS", "HT", "ST", "KT", "LS", "YJK", "PKPM", "TH", "ZW", "XD",
            "CAD", "ARCH", "DIM", "JZ", "JG", "SG", "DQ", "SZ", "GC", "TJ", "HW", "WT"]
STEMS = ["TXT", "FS", "HEI", "SONG", "KAI", "NUM", "SYM", "ENG", "CHN", "BIG", "SMALL", "ROM",
         "SIM", "DB", "XT", "XH", "CX", "LINE", "DIM", "TEXT"]


class Lcg:
    """A fixed linear congruential sequence, so that no library's generator
    decides the row order."""
    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 1103515245 + 12345) % (1 << 31)
        return self.state % bound


def spread(items, count):
    """`count` items evenly spaced through `items`, in order."""
    if count > len(items):
        raise SystemExit(f"need {count} names, have {len(items)}")
    return [items[(i * len(items)) // count] for i in range(count)]


def kind(name):
    return ("_" in name, "-" in name)


REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def default_source():
    """The real names of the first shared/ folder beside the repository or
    beside a folder above it, or None."""
    folder = REPOSITORY
    while os.path.dirname(folder) != folder:
        source = os.path.join(os.path.dirname(folder), "shared", "data", "shx-font-names.txt")
        if os.path.isfile(source):
            return source
        folder = os.path.dirname(folder)
    return None


def fits(name):
    """A real name that a live row can hold whole: 5 to 19 characters (a name
    of 20 would be taken for a cut one), ".SHX" or ".shx", allowed characters."""
    return 5 <= len(name) < NAME_COLUMN_CHARS and name[-4:] in (".SHX", ".shx") and allowed(name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--names", help="the list of real SHX font file names")
    parser.add_argument("--output", default=os.path.join(REPOSITORY, "resources", "catalogue", "fonts.tsv"))
    parser.add_argument("--find-names", action="store_true", help="print where the names are found, or fail")
    args = parser.parse_args()
    source = args.names or default_source()
    if not source:
        raise SystemExit(f"no shared/data/shx-font-names.txt beside {REPOSITORY} or above it: give --names")
    if args.find_names:
        print(source)
        return
    target = args.output
    real = [l for l in open(source, encoding="utf-8").read().split("\n") if l]
    reserved = {n.lower() for n in CUT_NAMES + SINGLE_LINE_NAMES + [TWICE]}
    usable = [n for n in real
              if fits(n) and n.lower() not in reserved and not n.lower().startswith("single-line")]
    taken = {n.lower() for n in real} | reserved | {n.lower() for n in MADE_UP_CHINESE}

    real_chinese = [n for n in usable if CHINESE.search(n)]
    chinese = spread(real_chinese, min(len(real_chinese), WITH_CHINESE))
    chinese += MADE_UP_CHINESE[:WITH_CHINESE - len(chinese)]
    rest = [n for n in usable if not CHINESE.search(n)]

    def pool(ext, has_us, has_dash):
        return [n for n in rest if n.endswith(ext) and kind(n) == (has_us, has_dash)]

    fixed = [n[:NAME_COLUMN_CHARS] for n in CUT_NAMES] + SINGLE_LINE_NAMES + [TWICE, TWICE] + chinese
    us_left = WITH_UNDERSCORE - sum("_" in n for n in fixed)
    dash_left = WITH_DASH - sum("-" in n for n in fixed)
    lower_us, lower_dash = pool(".shx", True, False), pool(".shx", False, True)
    upper_us = spread(pool(".SHX", True, False), us_left - len(lower_us))
    upper_dash = spread(pool(".SHX", False, True), dash_left - len(lower_dash))
    upper_plain, lower_plain = pool(".SHX", False, False), pool(".shx", False, False)

    lower_fixed = sum(n.endswith(".shx") for n in fixed)
    upper_fixed = sum(n.endswith(".SHX") for n in fixed)
    made_upper = UPPER_EXT - upper_fixed - len(upper_us) - len(upper_dash) - len(upper_plain)
    made_lower = LOWER_EXT - lower_fixed - len(lower_us) - len(lower_dash) - len(lower_plain)

    made = []
    for stem in STEMS:
        for prefix in PREFIXES:
            for digit in ["", "1", "2", "3"]:
                made.append(prefix + stem + digit)
    made = [m for m in made if m.lower() + ".shx" not in taken]
    made_upper_names = [m + ".SHX" for m in spread(made[0::2], made_upper)]
    made_lower_names = [m.lower() + ".shx" for m in spread(made[1::2], made_lower)]

    full_of = {n[:NAME_COLUMN_CHARS]: n for n in CUT_NAMES if n[:NAME_COLUMN_CHARS] != "Single-line FangSong"}
    live = [(n, n) for n in upper_us + upper_dash + upper_plain + lower_us + lower_dash + lower_plain
            + made_upper_names + made_lower_names + chinese + SINGLE_LINE_NAMES + [TWICE, TWICE]]
    live += [(full_of[c], c) for c in full_of]
    live += [(n, n[:NAME_COLUMN_CHARS]) for n in CUT_NAMES if n.startswith("Single-line FangSong")]

    # Rows stand in the order they were entered, not sorted.
    rng = Lcg(20080501)
    for i in range(len(live) - 1, 0, -1):
        j = rng.next(i + 1)
        live[i], live[j] = live[j], live[i]

    # Deleted rows: fonts that were taken off the site, drawn from the real
    # names that the live rows leave over.
    live_lower = {n.lower() for _, n in live}
    spare = [n for n in rest if n.lower() not in live_lower]
    deleted_names = spread(spare, DELETED_ROWS)

    # Interleave: UNUSED_IDS of the deleted rows, spread through the table,
    # hold the numbers that no live row has; the others were entered again
    # later and share the number of the live row before them.
    total = len(live) + len(deleted_names)
    deleted_at = sorted(set(spread(list(range(40, total)), len(deleted_names))))
    assert len(deleted_at) == len(deleted_names)
    rows, next_id, live_i, del_i, last_live_id = [], 1, 0, 0, 1
    deleted_set = set(deleted_at)
    own_number = set(spread(list(range(len(deleted_names))), UNUSED_IDS))
    for pos in range(total):
        if pos in deleted_set:
            name = deleted_names[del_i]
            if del_i in own_number:
                ident, next_id = next_id, next_id + 1
            else:
                ident = last_live_id
            rows.append(("deleted", name, name, ident))
            del_i += 1
        else:
            full, name = live[live_i]
            rows.append(("live", full, name, next_id))
            last_live_id = next_id
            next_id += 1
            live_i += 1

    lines = ["# state\tfull name\t字体名\t下载地址 -- made by tools/catalogue/make_fonts_tsv.py"]
    for state, full, name, ident in rows:
        address = ADDRESS_PREFIX + str(ident)
        if name.startswith("Single-line"):
            address = " " + address
        lines.append("\t".join([state, full, name, address]))
    check([r for r in rows if r[0] == "live"], lines)
    made_up = real_first(live, real)
    deleted_made_up = sum(n.lower() not in {r.lower() for r in real} for n in deleted_names)
    print(f"{target}: {len(live)} live rows, {len(live) - len(made_up)} of them with real names, "
          f"{len(made_up)} made up; {len(deleted_names)} deleted rows, {deleted_made_up} made up", file=sys.stderr)
    with open(target, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def check(live, lines):
    names = [r[2] for r in live]
    ids = [r[3] for r in live]
    assert len(live) == LIVE_ROWS, len(live)
    assert sum(l.startswith("deleted\t") for l in lines) == DELETED_ROWS
    assert sum(n.endswith(".SHX") for n in names) == UPPER_EXT
    assert sum(n.endswith(".shx") for n in names) == LOWER_EXT
    assert sum(len(n) == NAME_COLUMN_CHARS for n in names) == 8
    assert all(5 <= len(n) <= NAME_COLUMN_CHARS and allowed(n) for n in names)
    assert sum("_" in n for n in names) == WITH_UNDERSCORE, sum("_" in n for n in names)
    assert sum("-" in n for n in names) == WITH_DASH, sum("-" in n for n in names)
    assert sum(bool(CHINESE.search(n)) for n in names) == WITH_CHINESE
    lower = {}
    for n in names:
        lower[n.lower()] = lower.get(n.lower(), 0) + 1
    assert {k: v for k, v in lower.items() if v > 1} == {"single-line fangsong": 2, TWICE: 2}
    assert len(set(ids)) == LIVE_ROWS and min(ids) == 1 and max(ids) == HIGHEST_ID
    lengths = [len(l.split("\t")[3]) for l in lines[1:] if l.startswith("live\t")]
    assert min(lengths) == 39 and max(lengths) == 43, (min(lengths), max(lengths))


def real_first(live, real):
    """The made-up names of the live rows; fails when one of them could have
    been a real name that no row shows: one of the same extension, the same
    signs and script, which the shape of the catalogue would take alike."""
    known = {n.lower() for n in real}
    shown = {name.lower() for _, name in live}

    def slot(n):
        return (n[-4:], "_" in n, "-" in n, bool(CHINESE.search(n)))

    left_over = {}
    for n in real:
        if fits(n) and n.lower() not in shown:
            left_over.setdefault(slot(n), []).append(n)
    made_up = [name for full, name in live if full.lower() not in known]
    for name in made_up:
        # The shape names these itself: the cut names and the four
        # "Single-line" ones.
        if len(name) == NAME_COLUMN_CHARS or name.startswith("Single-line"):
            continue
        assert slot(name) not in left_over, (name, left_over[slot(name)][:5])
    return made_up


if __name__ == "__main__":
    main()
