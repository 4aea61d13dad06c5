/*
 * Keeps its text as a bitmap that is drawn only when needed. The setters merely mark it stale;
 * measuring and both ways of drawing go through picture(), which redraws it first if it must. The
 * window path then adds one textured quad, while the bitmap path draws the picture through a
 * matrix.
 */
#include "openfl/display/TextField.h"

#include "openfl/display/DisplayObjectContainer.h"
#include "render/Renderer.h"

namespace openfl {

TextField::TextField() {
    format.size = 12;
    format.color = 0;
}

void TextField::setText(const std::string& text) {
    if (text == content) return;
    content = text;
    stale = true;
}

void TextField::setTextColor(uint32_t rgb) {
    // Both sides are masked, so 0xFF112233 equals 0x112233 and does not cause a redraw.
    if ((rgb & 0xFFFFFF) == (format.color & 0xFFFFFF)) return;
    format.color = rgb & 0xFFFFFF;
    stale = true;
}

void TextField::setTextFormat(const std::string& font, int size, uint32_t rgb) {
    format.font = font;
    format.size = size;
    format.color = rgb & 0xFFFFFF;
    stale = true;
}

std::shared_ptr<BitmapData> TextField::drawText(const std::string& text, const render::TextFormat& format) {
    auto bmp = std::make_shared<BitmapData>(1, 1, true, 0);
    drawTextInto(*bmp, text, format);
    return bmp;
}

void TextField::drawTextInto(BitmapData& into, const std::string& text, const render::TextFormat& format) {
    if (into.disposed()) return; // it has no pixels to draw into
    // The rasterizer calls back with the size it needs. The pixel pointer is taken after the
    // resize, since one taken before could point to old storage.
    render::rasterizeTextInto(text, format, [&into](int w, int h) {
        into.resize(w, h);
        return into.editPixels().data();
    });
}

const std::shared_ptr<BitmapData>& TextField::picture() const {
    // A redraw makes a new bitmap rather than changing the old one, so whoever copied the earlier
    // pointer keeps the earlier text.
    if (stale || !image) {
        image = drawText(content, format);
        stale = false;
    }
    return image;
}

double TextField::width() const { return picture()->width(); }
double TextField::height() const { return picture()->height(); }

void TextField::render() {
    auto* r = render::Renderer::active();
    if (!r || content.empty()) return;
    const auto& bmp = picture();
    double sx, sy, sa;
    stageTransform(sx, sy, sa);
    const float x0 = static_cast<float>(sx), y0 = static_cast<float>(sy);
    const float x1 = x0 + static_cast<float>(bmp->width()), y1 = y0 + static_cast<float>(bmp->height());
    const float a = static_cast<float>(sa);
    const render::Vertex q[4] = {{x0, y0, 0, 0, 1, 1, 1, a, 0, 0, 0, 0},
                                 {x1, y0, 1, 0, 1, 1, 1, a, 0, 0, 0, 0},
                                 {x1, y1, 1, 1, 1, 1, 1, a, 0, 0, 0, 0},
                                 {x0, y1, 0, 1, 1, 1, 1, a, 0, 0, 0, 0}};
    r->windowList().addQuad({bmp->texture(), nullptr, render::BlendMode::Normal, false}, q);
}

void TextField::rasterize(BitmapData& target, const Matrix& matrix) const {
    if (content.empty()) return;
    const auto& bmp = picture();
    if (alpha >= 1) {
        target.draw(*bmp, matrix);
        return;
    }
    // The field's alpha scales the text when drawn into a bitmap.
    auto faded = bmp->clone();
    // The fading is done on a clone, because the cached picture must keep its full alpha for later
    // draws.
    for (auto& p : faded->editPixels()) {
        // The product is cut, not rounded: 255 at alpha 0.5 is 127.5 and becomes 127. A negative
        // alpha counts as 0.
        const uint32_t a = static_cast<uint32_t>((p >> 24) * std::max(0.0, alpha));
        p = (a << 24) | (p & 0xFFFFFF);
    }
    target.draw(*faded, matrix);
}

} // namespace openfl
