/*
 * Keeps a moment as milliseconds and splits it into local calendar fields once, in the
 * constructor, so the getters and format only read. The clock pointer behind now() is atomic and
 * may be swapped while other threads ask for the time.
 */
#include "sys/Date.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

#include "core/Numbers.h"

namespace sys {
namespace {
std::atomic<Date::EpochClock> installedClock{nullptr};
}

void Date::setClock(EpochClock clock) { installedClock.store(clock); }

Date::Date(double ms) : ms_(std::isfinite(ms) ? ms : 0) {
    // Rounds down, so that -500 ms falls in second -1, not 0.
    const auto seconds = static_cast<std::time_t>(toInt64Safe(std::floor(ms_ / 1000)));
#ifdef _WIN32
    localtime_s(&local_, &seconds);
#else
    localtime_r(&seconds, &local_);
#endif
}

Date Date::now() {
    // Loaded once, so the pointer tested is the one called.
    if (EpochClock clock = installedClock.load()) return Date(static_cast<double>(clock()));
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date(static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

Date Date::fromTime(double ms) { return Date(ms); }

std::string Date::format(std::string_view pattern) const {
    if (pattern.empty()) return {};
    // strftime needs a terminated string, which a string_view doesn't promise.
    const std::string fmt(pattern);
    // strftime gives 0 both for "too small" and for an empty result, so grow a few times, then give up.
    for (size_t size = 128; size <= 16384; size *= 4) {
        std::vector<char> buffer(size);
        const size_t written = std::strftime(buffer.data(), buffer.size(), fmt.c_str(), &local_);
        if (written > 0) return std::string(buffer.data(), written);
    }
    return {};
}

} // namespace sys
