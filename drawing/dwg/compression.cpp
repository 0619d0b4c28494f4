#include "drawing/dwg/compression.h"

#include <string>

namespace drawing::dwg {

namespace {

constexpr uint8_t kEndOfStream = 0x11;

class Decompressor {
public:
    Decompressor(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place)
        : in_(input), out_(output), place_(place) {}

    size_t run() {
        uint8_t op = next();
        if ((op & 0xF0) == 0) {
            literals(literalLength(op));
            op = next();
        }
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
                offset = twoByteOffset(trailing) + 0x3FFF;
            } else if (op < 0x40) {
                count = (op == 0x20) ? longCount() + 0x21 : op - 0x1E;
                offset = twoByteOffset(trailing);
            } else {
                count = ((op & 0xF0) >> 4) - 1;
                uint8_t second = next();
                offset = size_t(second) << 2 | (op & 0x0C) >> 2;
                trailing = op & 0x03;
            }
            copy(count, offset + 1);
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
    [[noreturn]] void bad(const std::string& what) const {
        fail(place_.text() + ": compressed data at byte " + std::to_string(read_) + ": " + what);
    }
    uint8_t next() {
        if (read_ >= in_.size()) bad("the data ends before its end code");
        return in_[read_++];
    }
    size_t longCount() {
        size_t total = 0;
        uint8_t byte;
        while ((byte = next()) == 0) {
            total += 0xFF;
            if (total > out_.size()) bad("a length beyond the page");
        }
        return total + byte;
    }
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
        if (count > in_.size() - read_) bad("literal bytes run past the data");
        if (count > out_.size() - written_) bad("it writes past the page's declared size");
        for (size_t i = 0; i < count; ++i) out_[written_++] = in_[read_++];
    }
    void copy(size_t count, size_t back) {
        if (back > written_) bad("a copy from before the page's start");
        if (count > out_.size() - written_) bad("it writes past the page's declared size");
        // Byte by byte: a copy may overlap what it writes.
        for (size_t i = 0; i < count; ++i, ++written_) out_[written_] = out_[written_ - back];
    }

    std::span<const uint8_t> in_;
    std::span<uint8_t> out_;
    const Place& place_;
    size_t read_ = 0;
    size_t written_ = 0;
};

}  // namespace

size_t decompress2004(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place) {
    return Decompressor(input, output, place).run();
}

}  // namespace drawing::dwg
