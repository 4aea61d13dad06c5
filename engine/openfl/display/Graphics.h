#pragma once
#include <cstdint>
#include <vector>

#include "openfl/geom/Matrix.h"
#include "openfl/geom/Rectangle.h"
#include "render/DrawList.h"

namespace openfl {

class BitmapData;

// Vector drawing of a Sprite or Shape: filled rectangles and lines, kept as a list of shapes.
class Graphics {
public:
    void clear();
    // Thickness 0 is a one-pixel line; colours are RGB with a separate alpha.
    void lineStyle(double thickness, uint32_t rgb = 0, double alpha = 1);
    void noLineStyle() { lining = false; }
    void beginFill(uint32_t rgb, double alpha = 1);
    void endFill() { filling = false; }
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Filled when a fill is on; outlined when a line style is on.
    void drawRect(double x, double y, double width, double height);

    struct Shape {
        enum class Kind { Rect, Line } kind;
        double x0, y0, x1, y1;
        uint32_t argb;
        double thickness;
    };
    const std::vector<Shape>& shapes() const { return list; }
    bool empty() const { return list.empty(); }
    // The box around everything drawn (0 when nothing is).
    Rectangle bounds() const;

    // Paints into a bitmap through the transform, over what is there, clipped at the edge.
    void rasterize(BitmapData& target, const Matrix& matrix) const;
    // Quads for the window at the given stage position.
    void appendQuads(render::DrawList& list, double x, double y, double alpha) const;

private:
    std::vector<Shape> list;
    bool lining = false, filling = false;
    double lineThickness = 0;
    uint32_t lineColor = 0, fillColor = 0;
    double penX = 0, penY = 0;
};

} // namespace openfl
