#pragma once
#include <string>

#include "flixel/math/FlxPoint.h"
#include "flixel/math/FlxRect.h"

// One image of an atlas: a region of the texture, possibly trimmed out of a larger source box and
// possibly stored turned 90° counter-clockwise.
struct FlxFrame {
    std::string name;
    // The region as stored in the texture, in texture pixels.
    FlxRect frame;
    bool rotated = false;
    // Where the upright region's top-left sits inside the source box.
    FlxPoint offset;
    // The untrimmed size: what frameWidth/frameHeight report.
    FlxPoint sourceSize;

    // The upright region's size.
    double regionWidth() const { return rotated ? frame.height : frame.width; }
    double regionHeight() const { return rotated ? frame.width : frame.height; }

    // Texture pixel of an upright region point (0..regionWidth, 0..regionHeight).
    FlxPoint texturePoint(double rx, double ry) const {
        if (!rotated) return {frame.x + rx, frame.y + ry};
        // Stored turned counter-clockwise: the upright top-right corner is the stored top-left.
        return {frame.x + ry, frame.y + regionWidth() - rx};
    }
};
