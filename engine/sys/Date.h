#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace sys {

// A moment as ms since 1970-01-01 UTC, read in local time.
class Date {
public:
    // The installed clock (the backend's: headless tests get their fake epoch), else the system's.
    static Date now();
    // Where now() reads ms since the epoch; null goes back to the system clock. The backend sets it when it
    // is installed and clears it when it goes.
    using EpochClock = int64_t (*)();
    static void setClock(EpochClock clock);
    static Date fromTime(double ms);

    double getTime() const { return ms_; }
    int getFullYear() const { return local_.tm_year + 1900; }
    int getMonth() const { return local_.tm_mon; } // 0 = January
    int getDate() const { return local_.tm_mday; }
    int getDay() const { return local_.tm_wday; } // 0 = Sunday
    int getHours() const { return local_.tm_hour; }
    int getMinutes() const { return local_.tm_min; }
    int getSeconds() const { return local_.tm_sec; }

    // strftime of the local time ("%Y-%m-%d %H:%M:%S").
    std::string format(std::string_view pattern) const;

private:
    explicit Date(double ms);
    double ms_ = 0;
    std::tm local_{};
};

} // namespace sys
