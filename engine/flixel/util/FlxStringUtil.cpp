/*
 * Formats a time in seconds as text, working on the magnitude so that negative times truncate
 * towards zero too.
 */
#include "flixel/util/FlxStringUtil.h"

#include <cmath>

#include "core/Numbers.h"

namespace FlxStringUtil {
namespace {
std::string twoDigits(int64_t v) {
    std::string text = std::to_string(v);
    if (text.size() < 2) text.insert(text.begin(), '0');
    return text;
}
} // namespace

std::string formatTime(double seconds, bool showMS) {
    if (std::isnan(seconds)) seconds = 0;
    const bool negative = seconds < 0;
    const double magnitude = std::fabs(seconds);
    // A hair of slack so that 0.57 s (56.999... hundredths in binary) shows as .57.
    const int64_t hundredths = toInt64Safe(std::floor(magnitude * 100 + 1e-6));
    // With hundredths shown, seconds come from the same rounded-down count, so the two parts
    // agree: 59.9999999999 reads 1:00.00, not 0:59.00.
    const int64_t whole = showMS ? hundredths / 100 : toInt64Safe(std::floor(magnitude));
    std::string text;
    // No sign on a shown zero: -0.4 gives "0:00", but "-0:00.40" with hundredths.
    if (negative && (showMS ? hundredths : whole) > 0) text += '-';
    text += std::to_string(whole / 60);
    text += ':';
    text += twoDigits(whole % 60);
    if (showMS) {
        text += '.';
        text += twoDigits(hundredths % 100);
    }
    return text;
}

} // namespace FlxStringUtil
