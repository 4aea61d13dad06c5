/*
 * Draws a BitmapData either as a textured quad in the renderer's window list or, through
 * rasterize, into another bitmap's pixels. Both ways stretch the picture to the shown size.
 */
#include "openfl/display/Bitmap.h"

#include "openfl/display/DisplayObjectContainer.h"
#include "render/Renderer.h"

namespace openfl {

// A negative shown size means none was set, so the picture's own counts; an explicit 0 stays 0.
double Bitmap::width() const { return shownWidth >= 0 ? shownWidth : (bitmapData ? bitmapData->width() : 0); }
double Bitmap::height() const {
    return shownHeight >= 0 ? shownHeight : (bitmapData ? bitmapData->height() : 0);
}

void Bitmap::render() {
    auto* r = render::Renderer::active();
    if (!r || !bitmapData || bitmapData->disposed()) return;
    double sx, sy, sa;
    stageTransform(sx, sy, sa);
    const float x0 = static_cast<float>(sx), y0 = static_cast<float>(sy);
    const float x1 = static_cast<float>(sx + width()), y1 = static_cast<float>(sy + height());
    const float a = static_cast<float>(sa);
    const render::Vertex q[4] = {{x0, y0, 0, 0, 1, 1, 1, a, 0, 0, 0, 0},
                                 {x1, y0, 1, 0, 1, 1, 1, a, 0, 0, 0, 0},
                                 {x1, y1, 1, 1, 1, 1, 1, a, 0, 0, 0, 0},
                                 {x0, y1, 0, 1, 1, 1, 1, a, 0, 0, 0, 0}};
    r->windowList().addQuad({bitmapData->texture(), nullptr, render::BlendMode::Normal, smoothing}, q);
}

void Bitmap::rasterize(BitmapData& target, const Matrix& matrix) const {
    if (!bitmapData || bitmapData->width() <= 0 || bitmapData->height() <= 0) return;
    // The stretch applies before the caller's matrix, so it multiplies that matrix's columns and
    // leaves its translation alone. A picture 100 wide shown at 50 halves a and b. The size check
    // above prevents a division by zero.
    Matrix m(width() / bitmapData->width(), 0, 0, height() / bitmapData->height(), 0, 0);
    Matrix outer = matrix;
    m = Matrix(outer.a * m.a, outer.b * m.a, outer.c * m.d, outer.d * m.d, outer.tx, outer.ty);
    target.draw(*bitmapData, m, smoothing);
}

} // namespace openfl
