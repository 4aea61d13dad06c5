#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace openfl {
class BitmapData;
}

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

// Text into a bitmap with SDL_ttf: lines (wrapped to the field width), aligned, with an outline or
// shadow. The bitmap has a 2-pixel gutter around the text.
std::shared_ptr<openfl::BitmapData> rasterizeText(const std::string& text, const TextFormat& format);
// The same into an existing bitmap, resized to fit, so its texture is reused. Main thread only.
void rasterizeTextInto(openfl::BitmapData& into, const std::string& text, const TextFormat& format);

} // namespace render
