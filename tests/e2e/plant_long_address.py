#!/usr/bin/env python3
"""Plants a catalogue row whose address is longer than usual.

    plant_long_address.py <mrvn.mdb> <characters> [column maximum]

Page 9, the first data page of 数据表1 in the built catalogue, becomes a
page holding one row: the name LONGADDR.SHX and an address of the given
number of characters, stored compressed (one byte a character) so that
4,000 of them fit the page; the table's definition counts the rows left. With a column maximum, the definition of
下载地址 declares that many characters instead of its 255, so that the
reader takes the row as the file describes it.
"""
import struct
import sys

PAGE = 4096
ROWS_PAGE = 9            # the first data page of 数据表1
DEFINITION_PAGE = 6      # its definition
ADDRESS_LENGTH_AT = 63 + 23  # 下载地址's block is the first; its length field
ROW_TABLE = 14           # a data page's first row offset
ROW_COUNT_AT = 12        # a data page's row count
DEFINITION_ROWS_AT = 16  # a table definition's count of live rows
GONE = 0xC000            # a slot's flags: deleted, moved
NAME = "LONGADDR.SHX"


def row(address):
    # Column count, no fixed area, the three variable values (the dropped
    # column's, the address compressed, the name), end of data, their
    # offsets from the last to the first, their count, the null mask.
    values = ["x".encode("utf-16-le"), b"\xff\xfe" + address.encode("ascii"), NAME.encode("utf-16-le")]
    out = bytearray(struct.pack("<H", 3))
    offsets = []
    for v in values:
        offsets.append(len(out))
        out += v
    out += struct.pack("<H", len(out))
    for o in reversed(offsets):
        out += struct.pack("<H", o)
    out += struct.pack("<H", len(values)) + bytes([0b111])
    return bytes(out)


def main():
    path, characters = sys.argv[1], int(sys.argv[2])
    address = "http://fonts.example/" + "a" * (characters - len("http://fonts.example/"))
    data = bytearray(open(path, "rb").read())
    old = data[ROWS_PAGE * PAGE:(ROWS_PAGE + 1) * PAGE]
    slots = struct.unpack_from("<%dH" % struct.unpack_from("<H", old, ROW_COUNT_AT)[0], old, ROW_TABLE)
    live = struct.unpack_from("<I", data, DEFINITION_PAGE * PAGE + DEFINITION_ROWS_AT)[0]
    live -= sum(1 for s in slots if not s & GONE)
    struct.pack_into("<I", data, DEFINITION_PAGE * PAGE + DEFINITION_ROWS_AT, live + 1)
    r = row(address)
    assert len(r) <= PAGE - ROW_TABLE - 2, "the row does not fit a page"
    page = bytearray(PAGE)
    page[0:2] = b"\x01\x01"
    struct.pack_into("<HIIH", page, 2, PAGE - ROW_TABLE - 2 - len(r), DEFINITION_PAGE, 0, 1)
    struct.pack_into("<H", page, ROW_TABLE, PAGE - len(r))
    page[PAGE - len(r):] = r
    data[ROWS_PAGE * PAGE:(ROWS_PAGE + 1) * PAGE] = page
    if len(sys.argv) > 3:
        at = DEFINITION_PAGE * PAGE + ADDRESS_LENGTH_AT
        assert struct.unpack_from("<H", data, at)[0] == 510, "下载地址 does not declare 255 characters there"
        struct.pack_into("<H", data, at, 2 * int(sys.argv[3]))
    open(path, "wb").write(data)


main()
