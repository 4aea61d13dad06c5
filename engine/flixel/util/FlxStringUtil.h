#pragma once
#include <string>

namespace FlxStringUtil {

// "m:ss" (minutes not padded), with ".cc" hundredths when showMS; parts are truncated, not rounded.
// A negative time gets a leading "-"; NaN reads as 0.
std::string formatTime(double seconds, bool showMS = false);

} // namespace FlxStringUtil
