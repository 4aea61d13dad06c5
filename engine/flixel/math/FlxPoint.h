/*
 * A pair of doubles, compared exactly, whose set returns the point for chaining.
 */
#pragma once

struct FlxPoint {
    double x = 0;
    double y = 0;

    FlxPoint() = default;
    FlxPoint(double x, double y) : x(x), y(y) {}

    FlxPoint& set(double nx = 0, double ny = 0) {
        x = nx;
        y = ny;
        return *this;
    }
    bool operator==(const FlxPoint&) const = default;
};
