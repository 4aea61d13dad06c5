#pragma once
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/display/Graphics.h"

namespace openfl {

// A container that can also carry vector graphics.
class Sprite : public DisplayObjectContainer {
public:
    Graphics graphics;

    // The current bounds of the graphics and the children.
    double width() const override;
    double height() const override;

    void render() override;
    void rasterize(BitmapData& target, const Matrix& matrix) const override;
};

// Vector graphics without children.
class Shape : public DisplayObject {
public:
    Graphics graphics;
    double width() const override { return graphics.bounds().width; }
    double height() const override { return graphics.bounds().height; }
    void render() override;
    void rasterize(BitmapData& target, const Matrix& matrix) const override;
};

} // namespace openfl
