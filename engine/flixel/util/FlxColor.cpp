/*
 * Packs, blends and parses colours. The float and blending routes both end in fromRGB, whose
 * clamping keeps each component inside its own byte.
 */
#include "flixel/util/FlxColor.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "core/Strings.h"

namespace FlxColor {
namespace {

uint32_t channel(int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }
// Clamped before scaling, so the result stays in 0..255; 0.5 becomes 127.5 and rounds to 128.
int channelFromFloat(double v) { return toInt32Safe(std::round(std::clamp(v, 0.0, 1.0) * 255)); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

uint32_t fromRGB(int red, int green, int blue, int alpha) {
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

uint32_t fromRGBFloat(double red, double green, double blue, double alpha) {
    return fromRGB(channelFromFloat(red), channelFromFloat(green), channelFromFloat(blue),
                   channelFromFloat(alpha));
}

uint32_t interpolate(uint32_t from, uint32_t to, double factor) {
    // A factor outside 0..1 overshoots here and is clamped by fromRGB: 100 to 200 at factor 2
    // gives 300, stored as 255.
    auto mix = [factor](int a, int b) { return toInt32Safe((b - a) * factor + a); };
    return fromRGB(mix(getRed(from), getRed(to)), mix(getGreen(from), getGreen(to)),
                   mix(getBlue(from), getBlue(to)), mix(getAlpha(from), getAlpha(to)));
}

uint32_t fromString(std::string_view text) {
    const std::string trimmed = strings::trim(text);
    std::string_view digits = trimmed;
    if (strings::startsWith(digits, "#"))
        digits.remove_prefix(1);
    else if (strings::startsWith(digits, "0x") || strings::startsWith(digits, "0X"))
        digits.remove_prefix(2);
    else
        return 0;
    // Eight digits fill the 32 bits exactly, so the shifts below never push a digit out.
    if (digits.size() != 6 && digits.size() != 8) return 0;
    uint32_t value = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0) return 0;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    // Six digits leave the top byte empty, so opaque alpha is put there: "#FFA500" gives
    // 0xFFFFA500. A valid "#00000000" also returns 0, so callers cannot tell it from a refused
    // text.
    return digits.size() == 6 ? (0xFF000000 | value) : value;
}

} // namespace FlxColor
