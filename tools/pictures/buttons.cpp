// The small pictures: the close button (two states) and the search magnifier.
#include <algorithm>
#include <cmath>

#include "tools/pictures/artwork.h"

namespace tools::pictures {
namespace {

constexpr int kCloseSize = 28;
constexpr int kMagnifierSize = 24;

Shape bar(Point a, Point b, double halfWidth) {
    // A stroke with square ends along a diagonal, as a quadrilateral.
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::max(1e-9, dx * dx + dy * dy);
    double inv = 1.0 / std::max(1e-9, std::sqrt(len));
    double nx = -dy * inv * halfWidth, ny = dx * inv * halfWidth;
    return polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
}

}  // namespace

Picture drawCloseButton(bool hot) {
    const int n = kCloseSize;
    // Lit from above: a light orange top edge, the face shading slightly
    // towards the bottom, the sides in shadow.
    const Colour top = hot ? Colour{255, 150, 40} : Colour{255, 136, 26};
    const Colour bottom = hot ? Colour{255, 124, 20} : Colour{244, 108, 8};
    const Colour rim = hot ? Colour{255, 214, 150} : Colour{255, 200, 130};
    const Colour cross = hot ? Colour{222, 30, 18} : Colour{206, 22, 12};
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Colour p = mix(top, bottom, static_cast<double>(y) / (n - 1));
            if (y == 0)
                p = rim;
            else if (y == 1)
                p = mix(rim, p, 0.5);
            if (x == 0 || x == n - 1)
                p = darker(p, 0.16);
            else if (x == 1 || x == n - 2)
                p = darker(p, 0.07);
            c.set(x, y, p);
        }
    const Box all{0, 0, n, n};
    const double a = 8.5, b = n - 8.5, w = 1.7;
    Shape x = unite({bar({a, a}, {b, b}, w), bar({b, a}, {a, b}, w)});
    // A light under-edge lifts the cross off the face.
    c.fill(Coverage(placed(x, 0, 0.9, 1, 1), all, 16), Colour{255, 200, 150, 0.55});
    c.fill(Coverage(x, all, 16), cross);
    return {n, n, c.pixelsOver({255, 255, 255})};
}

Picture drawSearchMagnifier() {
    const int n = kMagnifierSize;
    Canvas c(n, n);
    const Box all{0, 0, n, n};
    const Point centre{9.5, 9.5};
    const double outer = 7.6, inner = 5.3;
    Shape lens = ellipse(centre.x, centre.y, inner, inner);
    Shape ring = subtract(ellipse(centre.x, centre.y, outer, outer), lens);
    Shape handle = unite({bar({14.6, 14.6}, {20.6, 20.6}, 2.1), ellipse(20.6, 20.6, 2.1, 2.1)});
    c.fill(Coverage(lens, all, 16), Colour{214, 236, 252});
    c.fill(Coverage(intersect(lens, ellipse(8.0, 7.6, 3.6, 2.6)), all, 16), Colour{255, 255, 255, 0.85});
    c.fill(Coverage(handle, all, 16), Colour{70, 132, 200});
    c.fill(Coverage(ring, all, 16), [](int, int y) {
        return mix(Colour{132, 196, 244}, Colour{78, 150, 222}, std::clamp((y - 2) / 15.0, 0.0, 1.0));
    });
    return {n, n, c.pixelsOver({255, 255, 255})};
}

}  // namespace tools::pictures
