#pragma once
#include <cstdint>
#include <string_view>

// Colours are 0xAARRGGBB in a uint32_t.
namespace FlxColor {

constexpr uint32_t TRANSPARENT = 0x00000000;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t GRAY = 0xFF808080;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t RED = 0xFFFF0000;
constexpr uint32_t GREEN = 0xFF008000;
constexpr uint32_t LIME = 0xFF00FF00;
constexpr uint32_t BLUE = 0xFF0000FF;
constexpr uint32_t YELLOW = 0xFFFFFF00;
constexpr uint32_t CYAN = 0xFF00FFFF;
constexpr uint32_t MAGENTA = 0xFFFF00FF;
constexpr uint32_t ORANGE = 0xFFFFA500;
constexpr uint32_t PINK = 0xFFFFC0CB;
constexpr uint32_t PURPLE = 0xFF800080;

// Components outside 0..255 (or 0..1) are clamped.
uint32_t fromRGB(int red, int green, int blue, int alpha = 255);
uint32_t fromRGBFloat(double red, double green, double blue, double alpha = 1);

// Channel by channel, factor 0 giving `from` and 1 giving `to`.
uint32_t interpolate(uint32_t from, uint32_t to, double factor = 0.5);

// "#RRGGBB" or "0xRRGGBB" (alpha FF), "#AARRGGBB" or "0xAARRGGBB"; anything else gives 0.
uint32_t fromString(std::string_view text);

constexpr int getAlpha(uint32_t c) { return static_cast<int>((c >> 24) & 0xFF); }
constexpr int getRed(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int getGreen(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int getBlue(uint32_t c) { return static_cast<int>(c & 0xFF); }
constexpr double getAlphaFloat(uint32_t c) { return getAlpha(c) / 255.0; }
constexpr uint32_t getRGB(uint32_t c) { return c & 0x00FFFFFF; }

} // namespace FlxColor
