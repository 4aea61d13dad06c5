#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render {

enum class TextAlign { Left, Center, Right, Justify };
enum class TextBorder { None, Shadow, Outline, OutlineFast };

struct TextFormat {
    std::string font; // path or family name; empty = the default
    int size = 8;
    uint32_t color = 0xFFFFFFFF; // RGB; the top byte is ignored
    TextAlign align = TextAlign::Left;
    TextBorder border = TextBorder::None;
    uint32_t borderColor = 0;
    double borderSize = 1;
    double borderQuality = 1;
    // 0 = as wide as the longest line; otherwise lines wrap at this width.
    int fieldWidth = 0;
    bool wordWrap = true;
    bool operator==(const TextFormat&) const = default;
};

// Plain pixels: 0xAARRGGBB, straight alpha, rows top-down.
struct TextPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    uint32_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height
                   ? 0
                   : argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Blank pixels around the text on every side of a rasterised image.
constexpr int TEXT_GUTTER = 2;

// The advance width of one line of text in pixels (no gutter, no border): carets and selections sit at
// measureLine of the text before them. 0 when no font can be opened. Main thread only.
int measureLine(const std::string& text, const TextFormat& format);
// The height of one line of the format's font (its line skip).
int lineHeight(const TextFormat& format);

// Text into pixels with SDL_ttf: lines (wrapped to the field width), aligned, with an outline or shadow,
// with a 2-pixel gutter around the text.
TextPixels rasterizeText(const std::string& text, const TextFormat& format);
// The same into a buffer the caller keeps (a bitmap's own pixels, so its texture is reused): room is
// asked once for a buffer of width x height pixels, and every one of them is written. Main thread only.
using PixelRoom = std::function<uint32_t*(int width, int height)>;
void rasterizeTextInto(const std::string& text, const TextFormat& format, const PixelRoom& room);

} // namespace render
