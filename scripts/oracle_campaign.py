#!/usr/bin/env python3
"""The oracle campaign's work; scripts/oracle-campaign.sh builds and starts it.

    oracle_campaign.py <catalogue> <work> <catalogue_rows> <node_modules> <mdb_reader.mjs>
                       <files> <processes> <seed>

Each mutated catalogue is the built one with one to three faults planted by
a mutator that knows the catalogue's pages: row slots and their flags, moved
rows and the pointers to them, the fields of a row, texts, the usage map,
page owners, types and row counts, the table definition's fields, whole
pages. Every file is listed three ways: by the program's own road
(catalogue_rows: connection string, full listing, every row read), by
mdbtools (mdb-export) and by mdb-reader. Where all three take the file, the
rows of 数据表1 (下载地址, 字体名) must be the same rows, in any order.
Files that two others take and ours refuses are counted and sampled too,
with our reason. Disagreeing files are kept in <work>/disagreements with a
note of what was planted and how the answers differ.
"""
import collections
import multiprocessing
import os
import random
import shutil
import struct
import subprocess
import sys

PAGE = 4096
DATA, TABLE_DEFINITION = 0x01, 0x02
ROW_TABLE = 14
DELETED, OVERFLOW, OFFSET_MASK = 0x8000, 0x4000, 0x1FFF
ROW_COUNT_AT = 12
OWNER_AT = 4
TDEF_ROW_COUNT_AT = 16
TDEF_COLUMNS_AT = 63  # no index entries before the column blocks
COLUMN_BLOCK = 25
COLUMN_COUNT_AT = 45
USED_MAP_AT = 55
BATCH = 100
KEEP_PER_KIND = 12
COLUMNS = ("下载地址", "字体名")


def u16(b, at):
    return struct.unpack_from("<H", b, at)[0]


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


class Catalogue:
    """Where the built catalogue keeps what the mutator changes."""

    def __init__(self, data):
        self.data = data
        self.pages = len(data) // PAGE
        owners = collections.Counter(
            u32(data, p * PAGE + OWNER_AT) for p in range(self.pages) if data[p * PAGE] == DATA)
        # The user table owns most data pages; the rest are the system tables'.
        self.definition = owners.most_common(1)[0][0]
        self.table_pages = [p for p in range(self.pages)
                            if data[p * PAGE] == DATA and u32(data, p * PAGE + OWNER_AT) == self.definition]
        self.definitions = [p for p in range(self.pages) if data[p * PAGE] == TABLE_DEFINITION]
        pointer = u32(data, self.definition * PAGE + USED_MAP_AT)
        self.map_page, map_row = pointer >> 8, pointer & 0xFF
        self.map_at = self.map_page * PAGE + (u16(data, self.map_page * PAGE + ROW_TABLE + 2 * map_row) & OFFSET_MASK)
        self.map_end = self.map_page * PAGE + (
            PAGE if map_row == 0 else u16(data, self.map_page * PAGE + ROW_TABLE + 2 * (map_row - 1)) & OFFSET_MASK)
        self.columns = u16(data, self.definition * PAGE + COLUMN_COUNT_AT)


def slot_at(page, row):
    return page * PAGE + ROW_TABLE + 2 * row


def rows_of(b, page):
    return u16(b, page * PAGE + ROW_COUNT_AT)


def row_span(b, page, row):
    start = u16(b, slot_at(page, row)) & OFFSET_MASK
    end = PAGE if row == 0 else u16(b, slot_at(page, row - 1)) & OFFSET_MASK
    return page * PAGE + start, page * PAGE + max(start, end)


class Mutator:
    def __init__(self, cat, rng):
        self.cat, self.rng = cat, rng

    def page_and_row(self, b):
        page = self.rng.choice(self.cat.table_pages)
        n = rows_of(b, page)
        return page, self.rng.randrange(n) if n else 0

    # Each mutation changes `b` in place and returns its name.
    def slot_flags(self, b):
        page, row = self.page_and_row(b)
        at = slot_at(page, row)
        flags = self.rng.choice([0, OVERFLOW, DELETED, DELETED | OVERFLOW])
        struct.pack_into("<H", b, at, (u16(b, at) & OFFSET_MASK) | flags)
        if flags == OVERFLOW:
            start, _ = row_span(b, page, row)
            target_page, target_row = self.page_and_row(b)
            struct.pack_into("<I", b, start, target_page << 8 | target_row)
        return "slot_flags"

    def moved_row(self, b):
        # A move as Access makes it: the slot keeps a pointer, the row at its
        # new place is flagged moved. Now and then two slots point to it.
        target_page, target_row = self.page_and_row(b)
        at = slot_at(target_page, target_row)
        struct.pack_into("<H", b, at, (u16(b, at) & OFFSET_MASK) | DELETED)
        for _ in range(self.rng.choice([1, 1, 1, 2])):
            page, row = self.page_and_row(b)
            if (page, row) == (target_page, target_row):
                continue
            slot = slot_at(page, row)
            struct.pack_into("<H", b, slot, (u16(b, slot) & OFFSET_MASK) | OVERFLOW)
            start, _ = row_span(b, page, row)
            struct.pack_into("<I", b, start, target_page << 8 | target_row)
        return "moved_row"

    def slot_offset(self, b):
        page, row = self.page_and_row(b)
        at = slot_at(page, row)
        raw = u16(b, at)
        offset = max(0, min(OFFSET_MASK, (raw & OFFSET_MASK) + self.rng.choice([-8, -2, -1, 1, 2, 8, 100])))
        struct.pack_into("<H", b, at, (raw & ~OFFSET_MASK) | offset)
        return "slot_offset"

    def row_field(self, b):
        page, row = self.page_and_row(b)
        start, end = row_span(b, page, row)
        if end - start < 8:
            return "row_field"
        mask = 1  # bytes of the null mask of a row of three columns
        field = self.rng.choice(["column_count", "null_mask", "variable_count", "end_of_data", "offset"])
        if field == "column_count":
            struct.pack_into("<H", b, start, self.rng.choice([0, 1, 2, 4, 9, 0xFFFF]))
        elif field == "null_mask":
            b[end - mask] ^= 1 << self.rng.randrange(3)
        else:
            count_at = end - mask - 2
            at = {"variable_count": count_at, "end_of_data": count_at - 2 * 3 - 2,
                  "offset": count_at - 2 * self.rng.randrange(1, 4)}[field]
            if at >= start:
                struct.pack_into("<H", b, at, (u16(b, at) + self.rng.choice([-7, -2, -1, 1, 2, 7, 300])) & 0xFFFF)
        return "row_" + field

    def text_marker(self, b):
        # A value's first two bytes become the compressed-text marker.
        page, row = self.page_and_row(b)
        start, end = row_span(b, page, row)
        if end - start < 16:
            return "text_marker"
        count_at = end - 1 - 2
        value = self.rng.randrange(3)
        offset = u16(b, count_at - 2 * (value + 1))
        if start + offset + 2 <= end:
            b[start + offset:start + offset + 2] = b"\xff\xfe"
        return "text_marker"

    def usage_map(self, b):
        if self.rng.random() < 0.3:
            struct.pack_into("<I", b, self.cat.map_at + 1, (u32(b, self.cat.map_at + 1) + self.rng.choice([-1, 1])) & 0xFFFFFFFF)
            return "usage_map_start"
        bit = self.rng.randrange((self.cat.map_end - self.cat.map_at - 5) * 8)
        b[self.cat.map_at + 5 + bit // 8] ^= 1 << (bit % 8)
        return "usage_map_bit"

    def page_owner(self, b):
        page = self.rng.choice(self.cat.table_pages)
        struct.pack_into("<I", b, page * PAGE + OWNER_AT, self.rng.choice(self.cat.definitions + [0, 0x4C41564C]))
        return "page_owner"

    def page_type(self, b):
        page = self.rng.choice(self.cat.table_pages + [self.cat.map_page, self.cat.definition])
        b[page * PAGE] = self.rng.randrange(6)
        return "page_type"

    def page_row_count(self, b):
        page = self.rng.choice(self.cat.table_pages)
        at = page * PAGE + ROW_COUNT_AT
        struct.pack_into("<H", b, at, max(0, u16(b, at) + self.rng.choice([-3, -1, 1, 3, 200])) & 0xFFFF)
        return "page_row_count"

    def whole_page(self, b):
        page = self.rng.choice(self.cat.table_pages)
        if self.rng.random() < 0.5:
            b[page * PAGE:(page + 1) * PAGE] = bytes(PAGE)
            return "page_zeroed"
        other = self.rng.randrange(self.cat.pages)
        b[page * PAGE:(page + 1) * PAGE] = b[other * PAGE:(other + 1) * PAGE]
        return "page_copied"

    def definition_field(self, b):
        base = self.cat.definition * PAGE
        column = base + TDEF_COLUMNS_AT + COLUMN_BLOCK * self.rng.randrange(self.cat.columns)
        field = self.rng.choice(["row_count", "length", "type", "number", "flags"])
        if field == "row_count":
            struct.pack_into("<I", b, base + TDEF_ROW_COUNT_AT, self.rng.choice([0, 1, 2054, 2056, 0xFFFFFFFF]))
        elif field == "length":
            struct.pack_into("<H", b, column + 23, self.rng.choice([0, 2, 38, 40, 42, 508, 512, 0xFFFF]))
        elif field == "type":
            b[column] = self.rng.choice([0x04, 0x09, 0x0B, 0x0C, 0x0A])
        elif field == "number":
            struct.pack_into("<H", b, column + 5, self.rng.choice([0, 1, 2, 3]))
        else:
            b[column + 15] ^= 1 << self.rng.randrange(3)
        return "definition_" + field

    def bytes_flipped(self, b):
        page = self.rng.choice(self.cat.table_pages + [self.cat.definition, self.cat.map_page])
        for _ in range(self.rng.randrange(1, 5)):
            b[page * PAGE + self.rng.randrange(PAGE)] = self.rng.randrange(256)
        return "bytes_flipped"

    def cut(self, b):
        keep = self.rng.randrange(self.cat.table_pages[0], self.cat.pages)
        del b[keep * PAGE:]
        return "cut"

    def mutate(self):
        b = bytearray(self.cat.data)
        kinds = [self.slot_flags, self.moved_row, self.moved_row, self.slot_offset, self.row_field,
                 self.text_marker, self.usage_map, self.page_owner, self.page_type, self.page_row_count,
                 self.whole_page, self.definition_field, self.definition_field, self.bytes_flipped, self.cut]
        done = []
        for _ in range(self.rng.choice([1, 1, 2, 3])):
            if len(b) < len(self.cat.data):
                break  # a file cut short is mutated no further
            done.append(self.rng.choice(kinds)(b))
        return bytes(b), done


def read_answer(path):
    """("ok", rows as a sorted list of tuples) or ("refused", reason)."""
    try:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
    except OSError:
        return "none", "no answer"
    status, _, rest = text.partition("\n") if text.startswith("ok") else text.partition("\t")
    if status != "ok":
        return "refused", rest.strip()
    rows = [tuple(r.split("\x1f")) for r in rest.split("\x1e")] if rest else []
    return "ok", sorted(rows)


def mdb_export(path):
    try:
        run = subprocess.run(["mdb-export", "-d", "\x1f", "-R", "\x1e", "-Q", path, COLUMNS_TABLE],
                             capture_output=True, timeout=60)
    except subprocess.TimeoutExpired:
        return "refused", "time-out"
    if run.returncode != 0:
        return "refused", run.stderr.decode("utf-8", "replace").strip()[:200]
    text = run.stdout.decode("utf-8", "replace")
    records = [r for r in text.split("\x1e")]
    if records and records[-1] == "":
        records.pop()
    if not records:
        return "refused", "no header"
    header = records[0].split("\x1f")
    try:
        at = [header.index(c) for c in COLUMNS]
    except ValueError:
        return "refused", "columns missing: " + records[0][:100]
    rows = []
    for r in records[1:]:
        fields = r.split("\x1f")
        # mdb-export prints a null as nothing, as it prints an empty text.
        rows.append(tuple(fields[i] if i < len(fields) else "" for i in at))
    return "ok", sorted(rows)


COLUMNS_TABLE = "数据表1"


def without_nulls(rows):
    return sorted(tuple("" if v == "\x01" else v for v in r) for r in rows)


def comparable(ours, theirs, for_mdbtools):
    """Both sides as far as they can be compared: ours prints a value that is
    no text as "-" (the program reads texts only), so a column where ours
    has one is left out on both sides; mdbtools prints a character that has
    no UTF-8 form (a lone surrogate) as "?", where ours has U+FFFD."""
    blank = {i for r in ours for i, v in enumerate(r) if v == "-"}
    cut = lambda rows: sorted(tuple("-" if i in blank else v for i, v in enumerate(r)) for r in rows)
    if for_mdbtools:
        ours = [tuple(v.replace("\ufffd", "?") for v in r) for r in without_nulls(ours)]
    return cut(ours), cut(theirs)


def difference(a, b):
    ca, cb = collections.Counter(a), collections.Counter(b)
    only_a, only_b = ca - cb, cb - ca
    show = lambda c: "; ".join(f"{n}x {r[1][:30]!r} {r[0][:40]!r}" for r, n in list(c.items())[:3])
    return f"{sum(only_a.values())} rows only in ours ({show(only_a)}), {sum(only_b.values())} only in theirs ({show(only_b)})"


def run_batch(args):
    number, work, base, tools, seed = args
    catalogue_rows, modules, script = tools
    rng = random.Random(seed * 1000003 + number)
    cat = Catalogue(base)
    mutator = Mutator(cat, rng)
    folder = os.path.join(work, f"batch-{number}")
    os.makedirs(folder, exist_ok=True)
    planted = {}
    for i in range(BATCH):
        data, done = mutator.mutate()
        path = os.path.join(folder, f"m{number}-{i}.mdb")
        with open(path, "wb") as f:
            f.write(data)
        planted[path] = done
    listing = "".join(p + "\n" for p in planted).encode()
    subprocess.run([catalogue_rows, ".ours"], input=listing, capture_output=True, timeout=3600)
    subprocess.run(["timeout", "1800", "node", "--max-old-space-size=1024", script, modules, "-", "rows-each",
                    ".reader", COLUMNS_TABLE, *COLUMNS], input=listing, capture_output=True)
    stats = collections.Counter()
    findings = []
    for path, done in planted.items():
        ours = read_answer(path + ".ours")
        reader = read_answer(path + ".reader")
        tools_rows = mdb_export(path)
        stats["files"] += 1
        taken = [ours[0] == "ok", tools_rows[0] == "ok", reader[0] == "ok"]
        stats["ours takes"] += taken[0]
        stats["mdbtools takes"] += taken[1]
        stats["mdb-reader takes"] += taken[2]
        if ours[0] == "none":
            findings.append(("ours gave no answer", done, "", path))
        if all(taken):
            stats["all three take"] += 1
            mine, tools_side = comparable(ours[1], tools_rows[1], True)
            if mine != tools_side:
                findings.append(("rows differ from mdbtools'", done, difference(mine, tools_side), path))
            also_mine, reader_side = comparable(ours[1], reader[1], False)
            if also_mine != reader_side:
                findings.append(("rows differ from mdb-reader's", done, difference(also_mine, reader_side), path))
            if mine == tools_side and also_mine == reader_side:
                stats["all three agree"] += 1
        elif not taken[0] and taken[1] and taken[2]:
            stats["only ours refuses"] += 1
            same = without_nulls(reader[1]) == tools_rows[1]
            findings.append(("ours refuses, both others take" + (" and agree" if same else " and differ"), done,
                             ours[1][:200], path))
    kept = []
    for kind, done, detail, path in findings:
        kept.append((kind, ",".join(done), detail, path))
    return stats, kept, folder


def main():
    base_path, work, catalogue_rows, modules, script, files, processes, seed = sys.argv[1:9]
    files, processes, seed = int(files), int(processes), int(seed)
    with open(base_path, "rb") as f:
        base = f.read()
    os.makedirs(work, exist_ok=True)
    kept_dir = os.path.join(work, "disagreements")
    shutil.rmtree(kept_dir, ignore_errors=True)
    os.makedirs(kept_dir)
    batches = (files + BATCH - 1) // BATCH
    tools = (catalogue_rows, modules, script)
    totals = collections.Counter()
    kinds = collections.Counter()
    by_mutation = collections.defaultdict(collections.Counter)
    notes = []
    with multiprocessing.Pool(processes) as pool:
        for n, (stats, findings, folder) in enumerate(
                pool.imap_unordered(run_batch, [(b, work, base, tools, seed) for b in range(batches)]), 1):
            totals.update(stats)
            for kind, done, detail, path in findings:
                kinds[kind] += 1
                by_mutation[kind][done] += 1
                if by_mutation[kind][done] <= KEEP_PER_KIND:
                    name = os.path.basename(path)
                    shutil.copy(path, os.path.join(kept_dir, name))
                    notes.append(f"{name}\t{kind}\t{done}\t{detail}")
            shutil.rmtree(folder, ignore_errors=True)
            print(f"oracle-campaign: {n * BATCH} of {batches * BATCH} files; {dict(totals)}", flush=True)
    with open(os.path.join(kept_dir, "notes.tsv"), "w") as f:
        f.write("file\tkind\tmutations\tdetail\n" + "\n".join(notes) + "\n")
    print("\noracle-campaign: totals")
    for k, v in totals.items():
        print(f"  {k:20} {v}")
    print("oracle-campaign: findings by kind and by what was planted")
    for kind, count in kinds.most_common():
        print(f"  {count:6}  {kind}")
        for done, c in by_mutation[kind].most_common(8):
            print(f"          {c:6}  {done}")
    print(f"kept: {kept_dir} (notes.tsv says what each file is)")


if __name__ == "__main__":
    main()
