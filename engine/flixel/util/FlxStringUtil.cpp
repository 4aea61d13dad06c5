#include "flixel/util/FlxStringUtil.h"

#include <cmath>

#include "core/Numbers.h"

namespace FlxStringUtil {
namespace {
std::string twoDigits(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }
} // namespace

std::string formatTime(double seconds, bool showMS) {
    if (std::isnan(seconds)) seconds = 0;
    const bool negative = seconds < 0;
    const double magnitude = std::fabs(seconds);
    // A hair of slack so that 0.57 s (56.999... hundredths in binary) shows as .57.
    const int64_t hundredths = toInt64Safe(std::floor(magnitude * 100 + 1e-6));
    const int64_t whole = showMS ? hundredths / 100 : toInt64Safe(std::floor(magnitude));
    std::string text = (negative && (showMS ? hundredths : whole) > 0) ? "-" : "";
    text += std::to_string(whole / 60) + ":" + twoDigits(whole % 60);
    if (showMS) text += "." + twoDigits(hundredths % 100);
    return text;
}

} // namespace FlxStringUtil
