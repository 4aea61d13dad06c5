/*
 * Measures, draws and flattens display objects that carry vector graphics. Bounds are worked out
 * anew at each call from the graphics and the children's positions and sizes. The window path
 * places its quads through stageTransform, while the bitmap path carries a matrix down the tree.
 * In both, a sprite's graphics come before its children, so the children lie on top.
 */
#include "openfl/display/Sprite.h"

#include <algorithm>

#include "render/Renderer.h"

namespace openfl {

namespace {
// Only a rectangle with both sides zero or less is left out, so a line of height 0 still counts.
// {0, 0, 10, 10} and {-5, 2, 10, 10} give {-5, 0, 15, 12}.
Rectangle unite(const Rectangle& a, const Rectangle& b) {
    if (a.width <= 0 && a.height <= 0) return b;
    if (b.width <= 0 && b.height <= 0) return a;
    const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rectangle contentBounds(const Sprite& s) {
    Rectangle r = s.graphics.bounds();
    for (int i = 0; i < s.numChildren(); ++i) {
        auto c = s.getChildAt(i);
        r = unite(r, {c->x, c->y, c->width(), c->height()});
    }
    return r;
}
} // namespace

double Sprite::width() const { return contentBounds(*this).width; }
double Sprite::height() const { return contentBounds(*this).height; }

void Sprite::render() {
    if (auto* r = render::Renderer::active(); r && !graphics.empty()) {
        double sx, sy, sa;
        stageTransform(sx, sy, sa);
        graphics.appendQuads(r->windowList(), sx, sy, sa);
    }
    DisplayObjectContainer::render();
}

void Sprite::rasterize(BitmapData& target, const Matrix& matrix) const {
    graphics.rasterize(target, matrix);
    for (int i = 0; i < numChildren(); ++i) {
        auto c = getChildAt(i);
        if (!c->visible) continue;
        Matrix m = matrix;
        // m already holds the parent's offset, so only the linear part is applied to the child's
        // position: with a = 2, c = 0 and tx = 10, a child at x = 5 lands at 20.
        m.tx += matrix.a * c->x + matrix.c * c->y;
        m.ty += matrix.b * c->x + matrix.d * c->y;
        c->rasterize(target, m);
    }
}

void Shape::render() {
    if (auto* r = render::Renderer::active(); r && !graphics.empty()) {
        double sx, sy, sa;
        stageTransform(sx, sy, sa);
        graphics.appendQuads(r->windowList(), sx, sy, sa);
    }
}

void Shape::rasterize(BitmapData& target, const Matrix& matrix) const { graphics.rasterize(target, matrix); }

} // namespace openfl
