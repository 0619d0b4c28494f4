/*
 * Shapes are inside tests that combine by plain logic. Coverage samples a shape into a fraction
 * per pixel, and Canvas composites colours weighted by those fractions. Pixels are held
 * premultiplied, so set and the constructor multiply by alpha on the way in, while get and pixels8
 * divide it out again. Rounding to bytes happens only in pixels8 and pixelsOver, so drawing steps
 * can be stacked without adding up rounding errors. Lines take a separate path: bezier yields a
 * polyline, and stroke finds its coverage from distance instead of sampling.
 */
#include "tools/pictures/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tools::pictures {

Colour mix(const Colour& from, const Colour& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// The white target borrows the alpha of c, so only the channels move and the opacity stays as it
// was; darker does the same.
Colour lighter(const Colour& c, double t) { return mix(c, {255, 255, 255, c.a}, t); }
Colour darker(const Colour& c, double t) { return mix(c, {0, 0, 0, c.a}, t); }

Colour withAlpha(Colour c, double a) {
    c.a = a;
    return c;
}

// Half-open like Box, so two rectangles that share an edge never both claim a point on it.
Shape rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v < 1.0;
    };
}

// Needs r above 0 and at most half of each side, because std::clamp requires ordered bounds.
Shape roundedRect(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        // (cx, cy) is the nearest point of the rectangle shrunk by r, so only the corners feel the
        // distance test. With a box from 0 to 10 and r = 3, the point (1, 1) clamps to (3, 3): 4 +
        // 4 = 8 is below 9, hence inside.
        double cx = std::clamp(x, x0 + r, x1 - r);
        double cy = std::clamp(y, y0 + r, y1 - r);
        double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy < r * r;
    };
}

// Needs at least one point. The bounds are taken before the points are moved into the closure, and
// serve as a cheap rejection test ahead of the edge loop.
Shape polygon(std::vector<Point> pts) {
    double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Point& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return [pts = std::move(pts), minX, maxX, minY, maxY](double x, double y) {
        if (x < minX || x > maxX || y < minY || y > maxY) return false;
        int winding = 0;
        std::size_t n = pts.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = pts[j];
            const Point& b = pts[i];
            // Counting one end as "at or above" and the other as strictly below makes a vertex
            // shared by two edges count once, and skips horizontal edges.
            if ((a.y <= y) != (b.y <= y)) {
                // The sign of cross tells the side of the edge. Only edges lying towards larger x
                // count, +1 when y rises along them and -1 when it falls, so a point within a
                // simple outline ends at 1 or -1.
                double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
                if (b.y > a.y) {
                    if (cross > 0) ++winding;
                } else if (cross < 0) {
                    --winding;
                }
            }
        }
        return winding != 0;
    };
}

// An empty list gives a shape that contains nothing.
Shape unite(std::vector<Shape> parts) {
    return [parts = std::move(parts)](double x, double y) {
        for (const Shape& p : parts)
            if (p(x, y)) return true;
        return false;
    };
}

Shape subtract(Shape from, Shape cut) {
    return [=](double x, double y) { return from(x, y) && !cut(x, y); };
}

Shape intersect(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

// Works backwards: the queried point is mapped into the shape's own coordinates, so neither scale
// may be 0. With dx = 281 and sx = 0.28, x = 295 asks the shape about 14 / 0.28 = 50.
Shape placed(Shape s, double dx, double dy, double sx, double sy) {
    return [=](double x, double y) { return s((x - dx) / sx, (y - dy) / sy); };
}

// Sample points sit at the centres of a samples x samples grid, so samples must be at least 1.
// With 8 there are 64 points per pixel, and 32 hits give 0.5. A reversed box counts as empty.
Coverage::Coverage(const Shape& s, Box box, int samples) : box_(box) {
    int w = std::max(0, box.x1 - box.x0), h = std::max(0, box.y1 - box.y0);
    values_.assign(static_cast<std::size_t>(w) * h, 0.0);
    double step = 1.0 / samples;
    double weight = 1.0 / (samples * samples);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int inside = 0;
            for (int j = 0; j < samples; ++j) {
                double sy = box.y0 + y + (j + 0.5) * step;
                for (int i = 0; i < samples; ++i)
                    if (s(box.x0 + x + (i + 0.5) * step, sy)) ++inside;
            }
            values_[static_cast<std::size_t>(y) * w + x] = inside * weight;
        }
    }
}

// Coordinates are those of the canvas, not relative to the box; outside the box the coverage is 0.
double Coverage::at(int x, int y) const {
    if (x < box_.x0 || x >= box_.x1 || y < box_.y0 || y >= box_.y1) return 0.0;
    return values_[static_cast<std::size_t>(y - box_.y0) * (box_.x1 - box_.x0) + (x - box_.x0)];
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width),
      height_(height),
      px_(static_cast<std::size_t>(width) * height, Colour{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a}) {
}

// Fully transparent pixels return early because there is no alpha to divide by. Coordinates must
// lie on the canvas, as for set.
Colour Canvas::get(int x, int y) const {
    const Colour& p = px_[static_cast<std::size_t>(y) * width_ + x];
    if (p.a <= 0) return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// Replaces the pixel, alpha included, instead of compositing over it.
void Canvas::set(int x, int y, const Colour& c) {
    px_[static_cast<std::size_t>(y) * width_ + x] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Positions off the canvas are ignored, which lets draw place a picture that overhangs an edge.
// Half-covered opaque white over opaque black gives 255 * 0.5 + 0 = 127.5 with alpha 1.
void Canvas::blend(int x, int y, const Colour& c, double cover) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    double a = std::clamp(c.a * cover, 0.0, 1.0);
    if (a <= 0) return;
    Colour& p = px_[static_cast<std::size_t>(y) * width_ + x];
    double keep = 1.0 - a;
    p.r = c.r * a + p.r * keep;
    p.g = c.g * a + p.g * keep;
    p.b = c.b * a + p.b * keep;
    p.a = a + p.a * keep;
}

void Canvas::fill(const Coverage& cov, const Colour& c) {
    fill(cov, [&c](int, int) { return c; });
}

void Canvas::fill(const Coverage& cov, const std::function<Colour(int, int)>& paint) {
    Box b = cov.box();
    for (int y = std::max(0, b.y0); y < std::min(height_, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(width_, b.x1); ++x) {
            double v = cov.at(x, y);
            if (v > 0) blend(x, y, paint(x, y), v);
        }
}

// Samples the whole canvas whatever the size of the shape; a Coverage with a tight box costs less.
void Canvas::fill(const Shape& s, const Colour& c, int samples) {
    fill(Coverage(s, {0, 0, width_, height_}, samples), c);
}

void Canvas::draw(const Canvas& src, int ox, int oy) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            Colour c = src.get(x, y);
            if (c.a > 0) blend(ox + x, oy + y, c, 1.0);
        }
}

// Each pixel finds its nearest point on the whole path and is blended once, so joints and
// overlapping segments do not build up opacity.
void Canvas::stroke(const std::vector<Point>& path, double width, const std::function<Colour(double)>& paint) {
    if (path.size() < 2) return;
    double half = width / 2;
    double minX = path[0].x, maxX = minX, minY = path[0].y, maxY = minY;
    std::vector<double> along(path.size(), 0.0);
    for (std::size_t i = 1; i < path.size(); ++i) {
        double dx = path[i].x - path[i - 1].x, dy = path[i].y - path[i - 1].y;
        along[i] = along[i - 1] + std::sqrt(dx * dx + dy * dy);
        minX = std::min(minX, path[i].x);
        maxX = std::max(maxX, path[i].x);
        minY = std::min(minY, path[i].y);
        maxY = std::max(maxY, path[i].y);
    }
    // A path whose points all coincide has length 0; dividing by 1 instead keeps t at 0.
    double total = along.back() > 0 ? along.back() : 1.0;
    int x0 = std::max(0, static_cast<int>(std::floor(minX - half - 2)));
    int x1 = std::min(width_, static_cast<int>(std::ceil(maxX + half + 2)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY - half - 2)));
    int y1 = std::min(height_, static_cast<int>(std::ceil(maxY + half + 2)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double best = 1e30, bestT = 0;
            for (std::size_t i = 1; i < path.size(); ++i) {
                const Point& a = path[i - 1];
                const Point& b = path[i];
                double vx = b.x - a.x, vy = b.y - a.y;
                double len2 = vx * vx + vy * vy;
                double u = len2 > 0 ? ((px - a.x) * vx + (py - a.y) * vy) / len2 : 0;
                // Clamping to the segment measures beyond its ends from the end point, which
                // rounds the line ends.
                u = std::clamp(u, 0.0, 1.0);
                double qx = a.x + u * vx - px, qy = a.y + u * vy - py;
                double d2 = qx * qx + qy * qy;
                if (d2 < best) {
                    best = d2;
                    bestT = (along[i - 1] + u * (along[i] - along[i - 1])) / total;
                }
            }
            double d = std::sqrt(best);
            // Overlap of a one-pixel box filter centred at distance d with the line.
            double cover = std::min(d + 0.5, half) - std::max(d - 0.5, -half);
            // With width 1.3 (half 0.65), a pixel at distance 0 gets 0.5 + 0.5 = 1, and one at
            // distance 1 gets 0.65 - 0.5 = 0.15.
            if (cover > 0) blend(x, y, paint(bestT), std::min(cover, 1.0));
        }
}

// The clamp comes before the cast because converting an out-of-range double to a byte is
// undefined.
std::uint8_t toByte(double v) {
    double r = std::floor(v + 0.5);
    return static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
}

std::vector<Rgba8> Canvas::pixels8() const {
    std::vector<Rgba8> out(px_.size());
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Colour& p = px_[i];
        std::uint8_t a = toByte(p.a * 255);
        // Pixels whose alpha rounds to 0 stay all zero, which also keeps the divisions below away
        // from alpha 0.
        if (a == 0) continue;
        out[i] = {toByte(p.r / p.a), toByte(p.g / p.a), toByte(p.b / p.a), a};
    }
    return out;
}

// The background counts as opaque; its own alpha is not read.
std::vector<Rgb8> Canvas::pixelsOver(const Colour& bg) const {
    std::vector<Rgb8> out(px_.size());
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Colour& p = px_[i];
        double keep = 1.0 - p.a;
        out[i] = {toByte(p.r + bg.r * keep), toByte(p.g + bg.g * keep), toByte(p.b + bg.b * keep)};
    }
    return out;
}

// Returns segments + 1 points including both ends, so segments must be at least 1. The steps are
// even in t, not in length, which is why stroke measures the path itself.
std::vector<Point> bezier(Point p0, Point p1, Point p2, Point p3, int segments) {
    std::vector<Point> out;
    out.reserve(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        double t = static_cast<double>(i) / segments, s = 1 - t;
        double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    return out;
}

}  // namespace tools::pictures
