/*
 * Unpacks the two LZ77 forms of DWG pages into a buffer that the caller has sized. Each entry
 * function builds a short-lived decoder over the input and output spans and calls its run once;
 * run reads a code, moves literals or repeats earlier output, and goes on until its end condition.
 * Both decoders advance the shared cursors read_ and written_, which only move forward and are
 * checked against the spans before bytes are touched. A failed check leaves through bad, which
 * names the place and the input byte reached.
 */
#include "drawing/dwg/compression.h"

#include <algorithm>
#include <string>

namespace drawing::dwg {

namespace {

// Lies within the far copy range 0x10 to 0x1F, so run has to test for it before it decodes a copy.
constexpr uint8_t kEndOfStream = 0x11;

// What both variants share: the input read byte by byte, the output
// written up to the page's declared size, copies from earlier output.
class Stream {
protected:
    Stream(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place)
        : in_(input), out_(output), place_(place) {}

    [[noreturn]] void bad(const std::string& what) const {
        fail(place_.text(), "compressed data at byte " + std::to_string(read_) + ": " + what);
    }
    uint8_t next() {
        if (read_ >= in_.size()) bad("the data ends inside a code");
        return in_[read_++];
    }
    // Checks that `count` literal bytes are there and fit; the caller
    // places them.
    void literalRoom(size_t count) const {
        // Neither subtraction can wrap, since the cursors never pass their spans' sizes; adding
        // count to a cursor instead could overflow.
        if (count > in_.size() - read_) bad("literal bytes run past the data");
        if (count > out_.size() - written_) bad("it writes past the page's declared size");
    }
    void copy(size_t count, size_t back) {
        // Distances count back from the next byte to write: 1 repeats the last byte, and written_
        // reaches the page's first.
        if (back == 0 || back > written_) bad("a copy from before the page's start");
        if (count > out_.size() - written_) bad("it writes past the page's declared size");
        // Byte by byte: a copy may overlap what it writes.
        for (size_t i = 0; i < count; ++i, ++written_) out_[written_] = out_[written_ - back];
    }

    std::span<const uint8_t> in_;
    std::span<uint8_t> out_;
    // Held by reference, so the caller's Place must outlive the decoder.
    const Place& place_;
    size_t read_ = 0;
    size_t written_ = 0;
};

class Decompressor : Stream {
public:
    Decompressor(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place)
        : Stream(input, output, place) {}

    size_t run() {
        uint8_t op = next();
        // Literals at the start are optional: with a high nibble other than zero, the first byte
        // is already a copy code or the end code.
        if ((op & 0xF0) == 0) {
            literals(literalLength(op));
            op = next();
        }
        // Literal lengths are consumed right after the copy they follow, so op is a copy code or
        // the end code here, and a value under 0x10 is refused. Input that stops without the end
        // code fails in next.
        while (op != kEndOfStream) {
            size_t count = 0, offset = 0, trailing = 0;
            if (op < 0x10) {
                // Appended, not literal + temporary: GCC 12 warns falsely on that.
                std::string what = "an unknown code ";
                what += std::to_string(op);
                bad(what);
            } else if (op < 0x20) {
                // Far copies: the offset lies beyond 0x3FFF bytes back.
                count = (op == 0x10) ? longCount() + 9 : (op & 0x0F) + 2;
                // With the 1 added at the copy below, the 14-bit offset reaches 0x4000 to 0x7FFF
                // bytes back.
                offset = twoByteOffset(trailing) + 0x3FFF;
            } else if (op < 0x40) {
                // Codes 0x21 to 0x3F give 3 to 33 bytes; 0x20 carries on from 34, because
                // longCount returns at least 1.
                count = (op == 0x20) ? longCount() + 0x21 : op - 0x1E;
                offset = twoByteOffset(trailing);
            } else {
                // The short form copies 3 to 14 bytes from at most 1024 back. For 0x5B 0x02 the
                // count is 4 and the offset 2 << 2 | 2 = 10, so 11 bytes back, with 3 literals to
                // follow.
                count = ((op & 0xF0) >> 4) - 1;
                uint8_t second = next();
                offset = size_t(second) << 2 | (op & 0x0C) >> 2;
                trailing = op & 0x03;
            }
            copy(count, offset + 1);
            // A copy code can carry one to three literals itself. Only when it carries none may
            // the next byte be a literal length.
            if (trailing == 0) {
                op = next();
                if ((op & 0xF0) == 0) {
                    literals(literalLength(op));
                    op = next();
                }
            } else {
                literals(trailing);
                op = next();
            }
        }
        return written_;
    }

private:
    size_t longCount() {
        size_t total = 0;
        uint8_t byte;
        // Each zero byte adds 255 and the first other byte ends the count: 00 00 05 gives 515. The
        // check in the loop stops a long row of zeros early.
        while ((byte = next()) == 0) {
            total += 0xFF;
            if (total > out_.size()) bad("a length beyond the page");
        }
        return total + byte;
    }
    // The low nibble covers 4 to 18 bytes; a zero nibble goes on from 19, so 00 01 gives 19.
    size_t literalLength(uint8_t op) {
        size_t low = op & 0x0F;
        if (low != 0) return low + 3;
        return longCount() + 0x0F + 3;
    }
    size_t twoByteOffset(size_t& trailing) {
        uint8_t first = next();
        uint8_t second = next();
        trailing = first & 0x03;
        return size_t(first) >> 2 | size_t(second) << 6;
    }
    void literals(size_t count) {
        literalRoom(count);
        std::copy_n(in_.data() + read_, count, out_.data() + written_);
        read_ += count;
        written_ += count;
    }
};

// The 2007 variant: literal runs stored in pieces (kLiteralPieces2007),
// copies coded in four forms told apart by the code's high nibble, and the
// stream ending with its input.
class Decompressor2007 : Stream {
public:
    Decompressor2007(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place)
        : Stream(input, output, place) {}

    size_t run() {
        if (in_.empty()) return 0;
        uint8_t op = next();
        // Zero means that the length is still to be decoded from op.
        size_t length = 0;
        // A stream may open with a literal length in its third byte.
        constexpr uint8_t kOpening = 0x20;
        if ((op & 0xF0) == kOpening) {
            next();
            next();
            length = next() & 0x07;
        }
        while (read_ < in_.size()) {
            if (length == 0) length = literalLength(op);
            literals(length);
            if (read_ >= in_.size()) break;
            op = next();
            size_t offset = 0;
            // Directly after literals, a high nibble of zero is a copy form, not a literal length.
            instruction(op, offset, length);
            for (;;) {
                copy(length, offset);
                // instruction leaves its last byte in op, and the low three bits of that byte
                // count the literals after the copy. When they are zero, another code follows at
                // once.
                length = op & 0x07;
                if (length != 0 || read_ >= in_.size()) break;
                op = next();
                if ((op >> 4) == 0) break;
                // After a copy, a high nibble of zero announces literals, so the copy form of that
                // number is written with 0xF here and mapped back for instruction.
                if ((op >> 4) == 0x0F) op &= 0x0F;
                instruction(op, offset, length);
            }
        }
        return written_;
    }

private:
    // Codes 0x00 to 0x0E give 8 to 22; 0x0F starts at 23 and adds a byte. If that byte is 0xFF,
    // little-endian words follow until one is not 0xFFFF: 0F FF 01 00 gives 23 + 255 + 1 = 279.
    size_t literalLength(uint8_t op) {
        size_t length = size_t(op) + 8;
        if (length == 0x17) {
            size_t more = next();
            length += more;
            if (more == 0xFF) {
                size_t word;
                do {
                    word = next();
                    word |= size_t(next()) << 8;
                    length += word;
                    if (length > out_.size()) bad("a literal run beyond the page");
                } while (word == 0xFFFF);
            }
        }
        return length;
    }
    // Decodes one copy and replaces op with the last byte read, whose low three bits the caller
    // still needs. The higher bits of that byte extend the offset or the length, depending on the
    // form.
    void instruction(uint8_t& op, size_t& offset, size_t& length) {
        switch (op >> 4) {
        case 0:
            length = (op & 0x0F) + 0x13;
            offset = next();
            op = next();
            // Bit 7 adds 16 to the length and bits 3 to 6 extend the offset: 05 10 89 copies 24 +
            // 16 = 40 bytes from 16 + 256 + 1 = 273 back.
            length += (op >> 3) & 0x10;
            offset += (size_t(op & 0x78) << 5) + 1;
            break;
        case 1:
            length = (op & 0x0F) + 3;
            offset = next();
            op = next();
            offset += (size_t(op & 0xF8) << 5) + 1;
            break;
        case 2:
            offset = next();
            offset |= size_t(next()) << 8;
            length = op & 0x07;
            // Bit 3 selects the length range: clear gives up to 255 bytes, set gives 256 and more.
            // Only the second adds 1 to the offset, so a stored offset of zero in the first is
            // refused by copy.
            if ((op & 0x08) == 0) {
                op = next();
                length += op & 0xF8;
            } else {
                ++offset;
                length += size_t(next()) << 3;
                op = next();
                length += (size_t(op & 0xF8) << 8) + 0x100;
            }
            break;
        default:
            // The shortest form, two bytes: 52 0B copies 5 bytes from 2 + 16 + 1 = 19 back, then 3
            // literals follow.
            length = op >> 4;
            offset = op & 0x0F;
            op = next();
            offset += (size_t(op & 0xF8) << 1) + 1;
            break;
        }
    }
    void literals(size_t count) {
        literalRoom(count);
        const uint8_t* src = in_.data() + read_;
        uint8_t* dst = out_.data() + written_;
        read_ += count;
        written_ += count;
        for (; count >= 32; count -= 32, src += 32, dst += 32)
            for (size_t piece = 0; piece < 4; ++piece) std::copy_n(src + 8 * (3 - piece), 8, dst + 8 * piece);
        // The rest: the pieces, written out in the table's order, are taken
        // from the end of the stored bytes backwards.
        size_t end = count;
        // For five stored bytes a b c d e the row is 1, 4: e is written first, then a b c d. A
        // zero ends the row.
        for (uint8_t piece : kLiteralPieces2007[count]) {
            if (piece == 0) break;
            end -= piece;
            std::copy_n(src + end, piece, dst);
            dst += piece;
        }
    }
};

}  // namespace

// clang-format off
const uint8_t kLiteralPieces2007[32][8] = {
    {},              {1},             {1, 1},          {1, 1, 1},          {4},                {1, 4},
    {1, 4, 1},       {1, 1, 4, 1},    {8},             {1, 8},             {1, 8, 1},          {1, 1, 8, 1},
    {4, 8},          {1, 4, 8},       {1, 4, 8, 1},    {1, 1, 4, 8, 1},    {8, 8},             {8, 1, 8},
    {1, 8, 8, 1},    {1, 1, 1, 8, 8}, {4, 8, 8},       {1, 4, 8, 8},       {1, 1, 4, 8, 8},    {1, 1, 1, 4, 8, 8},
    {8, 8, 8},       {8, 1, 8, 8},    {1, 8, 1, 8, 8}, {1, 1, 8, 1, 8, 8}, {4, 8, 8, 8},       {1, 4, 8, 8, 8},
    {1, 1, 4, 8, 8, 8}, {1, 4, 8, 8, 8, 1, 1},
};
// clang-format on

size_t decompress2007(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place) {
    return Decompressor2007(input, output, place).run();
}

// The result can be less than the output's size; the bytes after it are left as they were, so the
// caller has to trim or clear them.
size_t decompress2004(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place) {
    return Decompressor(input, output, place).run();
}

}  // namespace drawing::dwg
