/*
 * Records rectangles and lines as shapes, then replays the list in drawing order, either as pixels
 * blended into a bitmap or as quads for the window. Line and fill settings are copied into a shape
 * when it is recorded, so a later change affects only later shapes. A line reaches at least half a
 * pixel to either side of its segment in both outputs, and bounds() allows for the same.
 */
#include "openfl/display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "openfl/display/BitmapData.h"

namespace openfl {

namespace {

// Puts the alpha in the top byte, rounded and held to 0..255, and drops anything above the low 24
// bits of the colour. Alpha 0.5 gives 128, and alpha 2 gives 255.
uint32_t argbOf(uint32_t rgb, double alpha) {
    const uint32_t a = static_cast<uint32_t>(std::clamp(toInt32Safe(alpha * 255 + 0.5), 0, 255));
    return (a << 24) | (rgb & 0xFFFFFF);
}

// Projects the point onto the segment and holds t to 0..1, so past an end the distance is to that
// end, which rounds the ends of lines. From (0,0)-(10,0) to (13,4), t is 1.3, held to 1, and the
// distance is 5. A zero-length segment uses t = 0 instead of dividing by zero.
double segmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = x0 + t * dx - px, ey = y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

// Styles go as well as shapes: lineTo and drawRect record nothing until a style is set again.
void Graphics::clear() {
    list.clear();
    lining = filling = false;
    penX = penY = 0;
}

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha) {
    // NaN or infinity turns the line off, whereas zero or less leaves it on at thickness 0.
    if (!std::isfinite(thickness)) {
        lining = false;
        return;
    }
    lining = true;
    lineThickness = std::max(0.0, thickness);
    lineColor = argbOf(rgb, alpha);
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
    filling = true;
    fillColor = argbOf(rgb, alpha);
}

void Graphics::moveTo(double x, double y) {
    penX = x;
    penY = y;
}

// The pen moves even with no line style, so a line begun later starts from here.
void Graphics::lineTo(double x, double y) {
    if (lining) list.push_back({Shape::Kind::Line, penX, penY, x, y, lineColor, lineThickness});
    penX = x;
    penY = y;
}

void Graphics::drawRect(double x, double y, double w, double h) {
    // The fill is recorded before the outline, so the outline lands on top. A negative width or
    // height leaves the corners swapped, which is why the code that reads shapes takes the smaller
    // and larger of the two.
    if (filling) list.push_back({Shape::Kind::Rect, x, y, x + w, y + h, fillColor, 0});
    if (lining) {
        // The first corner is repeated at the end so that four segments close the outline.
        const double xs[5] = {x, x + w, x + w, x, x}, ys[5] = {y, y, y + h, y + h, y};
        for (int i = 0; i < 4; ++i)
            list.push_back({Shape::Kind::Line, xs[i], ys[i], xs[i + 1], ys[i + 1], lineColor, lineThickness});
    }
    penX = x;
    penY = y;
}

Rectangle Graphics::bounds() const {
    if (list.empty()) return {};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& s : list) {
        // A line of thickness 10 from (0,0) to (20,0) has half 5, giving a box from (-5,-5) that
        // is 30 by 10.
        const double half = s.kind == Shape::Kind::Line ? std::max(0.5, s.thickness / 2) : 0;
        x0 = std::min({x0, s.x0 - half, s.x1 - half});
        y0 = std::min({y0, s.y0 - half, s.y1 - half});
        x1 = std::max({x1, s.x0 + half, s.x1 + half});
        y1 = std::max({y1, s.y0 + half, s.y1 + half});
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Graphics::rasterize(BitmapData& target, const Matrix& m) const {
    // Scale and translation only; rotation is not needed by any caller.
    const double sx = m.a, sy = m.d;
    for (const auto& s : list) {
        const double ax = s.x0 * sx + m.tx, ay = s.y0 * sy + m.ty, bx = s.x1 * sx + m.tx,
                     by = s.y1 * sy + m.ty;
        if (s.kind == Shape::Kind::Rect) {
            // Edges are rounded and the far one is left out, so rectangles that share an edge
            // neither overlap nor leave a gap: 0 to 2.5 fills columns 0-2, and 2.5 to 5 fills 3-4.
            const int x0 = std::max(0, toInt32Safe(std::round(std::min(ax, bx))));
            const int x1 = std::min(target.width(), toInt32Safe(std::round(std::max(ax, bx))));
            const int y0 = std::max(0, toInt32Safe(std::round(std::min(ay, by))));
            const int y1 = std::min(target.height(), toInt32Safe(std::round(std::max(ay, by))));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    target.blendPixel(x, y, s.argb);
        } else {
            // Every pixel whose centre is within half the thickness of the segment, once.
            const double half = std::max(0.5, s.thickness * std::abs(sx) / 2);
            // Only bounds the search, since the distance test below picks the pixels. The far edge
            // is included here, hence width() - 1 and height() - 1.
            const int x0 = std::max(0, toInt32Safe(std::floor(std::min(ax, bx) - half)));
            const int x1 = std::min(target.width() - 1, toInt32Safe(std::ceil(std::max(ax, bx) + half)));
            const int y0 = std::max(0, toInt32Safe(std::floor(std::min(ay, by) - half)));
            const int y1 = std::min(target.height() - 1, toInt32Safe(std::ceil(std::max(ay, by) + half)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (segmentDistance(x + 0.5, y + 0.5, ax, ay, bx, by) <= half)
                        target.blendPixel(x, y, s.argb);
        }
    }
}

void Graphics::appendQuads(render::DrawList& out, double x, double y, double alpha) const {
    for (const auto& s : list) {
        // The caller's alpha multiplies the shape's own: 255 at 0.5 becomes 128.
        const uint32_t a =
            static_cast<uint32_t>(std::clamp(toInt32Safe((s.argb >> 24) * alpha + 0.5), 0, 255));
        const uint32_t c = (a << 24) | (s.argb & 0xFFFFFF);
        if (s.kind == Shape::Kind::Rect) {
            out.addFill(
                static_cast<float>(x + std::min(s.x0, s.x1)), static_cast<float>(y + std::min(s.y0, s.y1)),
                static_cast<float>(std::abs(s.x1 - s.x0)), static_cast<float>(std::abs(s.y1 - s.y0)), c);
            continue;
        }
        // A line is a thin quad along the segment.
        const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len = std::sqrt(dx * dx + dy * dy);
        // Without a length there is no direction, and the normal below would divide by zero.
        if (len <= 0) continue;
        const double half = std::max(0.5, s.thickness / 2);
        // The segment's direction turned a quarter and scaled to half the thickness. For
        // (0,0)-(10,0) at thickness 4 it is (0,2), so the corners run (0,2), (10,2), (10,-2),
        // (0,-2), going round the quad without crossing.
        const double nx = -dy / len * half, ny = dx / len * half;
        // Colour channels become 0..1 and are not multiplied by the alpha.
        const float r = static_cast<float>(((c >> 16) & 0xFF) / 255.0),
                    g = static_cast<float>(((c >> 8) & 0xFF) / 255.0),
                    b = static_cast<float>((c & 0xFF) / 255.0), al = static_cast<float>(a / 255.0);
        auto v = [&](double px, double py) {
            return render::Vertex{
                static_cast<float>(x + px), static_cast<float>(y + py), 0, 0, r, g, b, al, 0, 0, 0, 0};
        };
        const render::Vertex q[4] = {v(s.x0 + nx, s.y0 + ny), v(s.x1 + nx, s.y1 + ny),
                                     v(s.x1 - nx, s.y1 - ny), v(s.x0 - nx, s.y0 - ny)};
        if (a > 0) out.addQuad(render::BatchState{}, q);
    }
}

} // namespace openfl
