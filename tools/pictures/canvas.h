// Drawing surface and anti-aliased shapes for the program's pictures.
//
// Every picture is drawn in floating point and only rounded to 8 bits at the
// end.  Only +, -, *, / and sqrt are used on the way, so the result is the same
// bit for bit with every IEEE compiler and optimisation level; no trigonometry
// from the C library, whose last bits may differ between builds.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tools::pictures {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A straight (not premultiplied) colour, channels 0..255, alpha 0..1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

Colour mix(const Colour& from, const Colour& to, double t);
Colour lighter(const Colour& c, double towardsWhite);
Colour darker(const Colour& c, double towardsBlack);
Colour withAlpha(Colour c, double a);

struct Point {
    double x = 0, y = 0;
};

// A region of the plane, given as an inside test.  Combining regions is then
// plain logic, which keeps the stencil letters (shapes with cuts) short.
using Shape = std::function<bool(double x, double y)>;

Shape rect(double x0, double y0, double x1, double y1);
Shape ellipse(double cx, double cy, double rx, double ry);
Shape roundedRect(double x0, double y0, double x1, double y1, double radius);
Shape polygon(std::vector<Point> points);  // non-zero winding
Shape unite(std::vector<Shape> parts);
Shape subtract(Shape from, Shape cut);
Shape intersect(Shape a, Shape b);
// The shape moved and scaled: the point (u, v) of `s` lands at
// (dx + u * sx, dy + v * sy).
Shape placed(Shape s, double dx, double dy, double sx, double sy);

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open pixel rectangle
};

// Fraction of each pixel of `box` that lies inside `s`, from a regular grid of
// samples x samples points per pixel.
class Coverage {
public:
    Coverage(const Shape& s, Box box, int samples = 8);
    double at(int x, int y) const;
    Box box() const { return box_; }

private:
    Box box_;
    std::vector<double> values_;
};

// Per-pixel premultiplied RGBA in 0..255 scale.
class Canvas {
public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }

    // Straight colour of a pixel (alpha 0..1).
    Colour get(int x, int y) const;
    void set(int x, int y, const Colour& c);
    // Source-over compositing of `c` with extra opacity `cover`.
    void blend(int x, int y, const Colour& c, double cover);

    void fill(const Coverage& cov, const Colour& c);
    void fill(const Coverage& cov, const std::function<Colour(int x, int y)>& paint);
    void fill(const Shape& s, const Colour& c, int samples = 8);
    // Draws `src` with its top-left corner at (x, y).
    void draw(const Canvas& src, int x, int y);

    // A thin line along `path` (a polyline), `width` pixels wide, coloured by its
    // position t in 0..1 along the path.  Coverage comes from the distance to the
    // path, which gives smooth edges to hairlines.
    void stroke(const std::vector<Point>& path, double width, const std::function<Colour(double t)>& paint);

    std::vector<Rgba8> pixels8() const;
    std::vector<Rgb8> pixelsOver(const Colour& background) const;

private:
    int width_, height_;
    std::vector<Colour> px_;  // premultiplied
};

// A cubic Bezier flattened into `segments` straight pieces.
std::vector<Point> bezier(Point p0, Point p1, Point p2, Point p3, int segments = 160);

// Round half up and clamp to 0..255.
std::uint8_t toByte(double v);

}  // namespace tools::pictures
