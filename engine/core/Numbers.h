#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Every double-to-int conversion goes through here: NaN gives 0, out-of-range saturates, the rest truncates.
inline int toInt32Safe(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

inline int64_t toInt64Safe(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// The one rule for numbers shown in texts: whole numbers (|d| < 1e15) as integers, otherwise up to
// 15 significant digits with no trailing zeros or point. NaN gives "NaN", infinities "Infinity"/"-Infinity".
std::string formatNumber(double d);
inline std::string formatNumber(int v) { return std::to_string(v); }
inline std::string formatNumber(int64_t v) { return std::to_string(v); }
inline std::string formatBool(bool b) { return b ? "true" : "false"; }

// Leading whitespace skipped, the longest decimal prefix taken (exponent allowed), the rest ignored;
// NaN when there is no number at all.
double parseFloat(std::string_view text);

// Decimal digits or a 0x prefix (optional sign and leading whitespace); nothing without digits.
std::optional<int64_t> parseInt(std::string_view text);
