/*
 * Holds an axis-aligned rectangle as a corner plus a size; the right and bottom edges are computed
 * at each call, so they always follow the four fields.
 */
#pragma once
#include "flixel/math/FlxPoint.h"

struct FlxRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    FlxRect() = default;
    FlxRect(double x, double y, double w, double h) : x(x), y(y), width(w), height(h) {}

    FlxRect& set(double nx = 0, double ny = 0, double w = 0, double h = 0) {
        x = nx, y = ny, width = w, height = h;
        return *this;
    }
    double left() const { return x; }
    double right() const { return x + width; }
    double top() const { return y; }
    double bottom() const { return y + height; }

    // Edges count as inside.
    bool containsPoint(const FlxPoint& p) const {
        // With x = 10 and width = 5, p.x = 15 is still inside, so a point on a shared edge lies in
        // both neighbours.
        return p.x >= x && p.x <= right() && p.y >= y && p.y <= bottom();
    }
    // Strict: rectangles that only touch do not overlap.
    bool overlaps(const FlxRect& o) const {
        return o.x < right() && o.right() > x && o.y < bottom() && o.bottom() > y;
    }
    bool operator==(const FlxRect&) const = default;
};
