#pragma once
#include <ctime>
#include <string>
#include <string_view>

namespace sys {

// A moment as ms since 1970-01-01 UTC, read in local time.
class Date {
public:
    // The backend's clock when one is installed (headless tests get their fake epoch), else the system's.
    static Date now();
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
