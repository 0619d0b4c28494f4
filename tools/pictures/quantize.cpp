/*
 * Reduces RGB pixels to a palette and an index per pixel. medianCut counts the distinct colours
 * and keeps splitting the cell with the largest error until the palette is full; each cell then
 * yields its mean. quantize sets reserved colours aside before that, puts them first in the
 * palette and maps the other pixels to the nearest of the remaining entries.
 */
#include "tools/pictures/quantize.h"

#include <algorithm>
#include <map>

namespace tools::pictures {
namespace {

struct Bin {
    Rgb8 colour;
    std::uint64_t count;
};

int channel(const Rgb8& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; }

// Packs a colour into one number that is unique to it, which serves as map key and as tie-break
// when sorting.
std::uint32_t key(const Rgb8& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

struct Cell {
    std::vector<Bin> bins;
    double error = 0;  // summed squared distance to the mean
    int widest = 0;    // channel with the largest variance

    // Needs at least one bin, as it divides by the pixel count. The squared error per channel is
    // the sum of squares minus the squared sum over n: for 10 and 20, once each, 500 - 900 / 2 =
    // 50, the same as 25 + 25.
    void measure() {
        double n = 0, sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
        for (const Bin& b : bins) {
            n += static_cast<double>(b.count);
            for (int k = 0; k < 3; ++k) {
                double v = channel(b.colour, k);
                sum[k] += v * static_cast<double>(b.count);
                sq[k] += v * v * static_cast<double>(b.count);
            }
        }
        error = 0;
        double best = -1;
        for (int k = 0; k < 3; ++k) {
            double e = sq[k] - sum[k] * sum[k] / n;
            error += e;
            if (e > best) {
                best = e;
                widest = k;
            }
        }
        // A single colour cannot be split; clearing the error keeps floating-point residue from
        // getting it picked.
        if (bins.size() < 2) error = 0;
    }

    Rgb8 mean() const {
        std::uint64_t n = 0, sum[3] = {0, 0, 0};
        for (const Bin& b : bins) {
            n += b.count;
            for (int k = 0; k < 3; ++k) sum[k] += static_cast<std::uint64_t>(channel(b.colour, k)) * b.count;
        }
        // Adding n / 2 rounds to nearest: 10 and 13 give (23 + 1) / 2 = 12.
        auto avg = [&](int k) { return static_cast<std::uint8_t>((sum[k] + n / 2) / n); };
        return {avg(0), avg(1), avg(2)};
    }
};

}  // namespace

std::vector<Rgb8> medianCut(const std::vector<Rgb8>& pixels, int count) {
    std::map<std::uint32_t, Bin> histogram;
    for (const Rgb8& p : pixels) {
        auto [it, fresh] = histogram.try_emplace(key(p), Bin{p, 0});
        ++it->second.count;
    }
    std::vector<Rgb8> out;
    if (histogram.empty() || count <= 0) return out;
    if (static_cast<int>(histogram.size()) <= count) {
        for (const auto& [k, bin] : histogram) out.push_back(bin.colour);
        return out;
    }
    std::vector<Cell> cells(1);
    for (const auto& [k, bin] : histogram) cells[0].bins.push_back(bin);
    cells[0].measure();
    while (static_cast<int>(cells.size()) < count) {
        std::size_t pick = 0;
        for (std::size_t i = 1; i < cells.size(); ++i)
            if (cells[i].error > cells[pick].error) pick = i;
        // Reached when no cell has any spread left. A picked cell therefore holds at least two
        // bins, which the cut below relies on.
        if (cells[pick].error <= 0) break;
        Cell& c = cells[pick];
        int k = c.widest;
        std::sort(c.bins.begin(), c.bins.end(), [k](const Bin& a, const Bin& b) {
            int va = channel(a.colour, k), vb = channel(b.colour, k);
            return va != vb ? va < vb : key(a.colour) < key(b.colour);
        });
        std::uint64_t total = 0;
        for (const Bin& b : c.bins) total += b.count;
        std::uint64_t run = 0;
        std::size_t cut = 1;
        // Cuts after the bin that brings the run to half the pixels, but never after the last bin,
        // so both sides get one. Counts 5, 1, 1 cut after the first; counts 1, 1, 5 never reach
        // half in time and cut after the second.
        for (std::size_t i = 0; i + 1 < c.bins.size(); ++i) {
            run += c.bins[i].count;
            cut = i + 1;
            if (2 * run >= total) break;
        }
        Cell upper;
        upper.bins.assign(c.bins.begin() + static_cast<std::ptrdiff_t>(cut), c.bins.end());
        c.bins.resize(cut);
        c.measure();
        upper.measure();
        // Has to stay last in the loop: c refers into cells, and growing the vector may move its
        // elements.
        cells.push_back(std::move(upper));
    }
    for (const Cell& c : cells) out.push_back(c.mean());
    return out;
}

// With no entries from first onwards, the result is first itself. A negative bestDistance means
// nothing has been compared yet.
int nearestEntry(const std::vector<Rgb8>& palette, Rgb8 c, int first) {
    int best = first;
    long bestDistance = -1;
    for (int i = first; i < static_cast<int>(palette.size()); ++i) {
        long dr = long{c.r} - palette[i].r, dg = long{c.g} - palette[i].g, db = long{c.b} - palette[i].b;
        // Green weighs most and blue least, roughly as the eye does.
        long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

Indexed quantize(int width, int height, const std::vector<Rgb8>& pixels, const std::vector<Rgb8>& reserved,
                 int paletteSize) {
    auto isReserved = [&](const Rgb8& p) { return std::find(reserved.begin(), reserved.end(), p) != reserved.end(); };
    std::vector<Rgb8> free;
    // Reserved pixels are left out so that they neither use up entries nor pull the means towards
    // their colour.
    free.reserve(pixels.size());
    for (const Rgb8& p : pixels)
        if (!isReserved(p)) free.push_back(p);

    Indexed out;
    out.width = width;
    out.height = height;
    out.palette = reserved;
    for (Rgb8 c : medianCut(free, paletteSize - static_cast<int>(reserved.size()))) {
        // A mean that happens to equal a reserved colour would let ordinary
        // pixels take on its meaning; move it by one step.
        while (isReserved(c)) c.g = c.g > 0 ? c.g - 1 : 1;
        out.palette.push_back(c);
    }
    const int first = static_cast<int>(reserved.size());
    // Searches the palette once per distinct colour. Indices are stored in a byte, so paletteSize
    // must not exceed 256.
    std::map<std::uint32_t, std::uint8_t> memo;
    out.index.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Rgb8& p = pixels[i];
        auto found = std::find(reserved.begin(), reserved.end(), p);
        if (found != reserved.end()) {
            out.index[i] = static_cast<std::uint8_t>(found - reserved.begin());
            continue;
        }
        auto [it, fresh] = memo.try_emplace(key(p), 0);
        if (fresh) it->second = static_cast<std::uint8_t>(nearestEntry(out.palette, p, first));
        out.index[i] = it->second;
    }
    // Padding comes after the mapping, otherwise dark pixels could be matched to the filler.
    out.palette.resize(static_cast<std::size_t>(paletteSize), Rgb8{0, 0, 0});
    return out;
}

}  // namespace tools::pictures
