/*
 * A plain value of a corner and a size, all zero by default.
 */
#pragma once

namespace openfl {

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;
    Rectangle() = default;
    Rectangle(double x, double y, double w, double h) : x(x), y(y), width(w), height(h) {}
};

} // namespace openfl
