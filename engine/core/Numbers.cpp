/*
 * Turns numbers into display text and reads them from the start of a string. Both readers skip
 * leading space, take the sign by hand and then consume as many fitting characters as they can, so
 * "12px" reads as 12. Values too large for the type saturate: to infinity for a double, to the
 * 64-bit limits for an integer.
 */
#include "core/Numbers.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

size_t skipSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

} // namespace

std::string formatNumber(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (std::fabs(d) < 1e15 && d == std::floor(d)) {
        // Also turns -0 into "0".
        return std::to_string(static_cast<long long>(d));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", d);
    return buffer;
}

double parseFloat(std::string_view text) {
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign stays outside the range given to from_chars, which does not accept a leading plus.
    const size_t mantissaStart = i;
    size_t digits = 0;
    // Decimal magnitude of the leading significant digit: tells overflow from underflow.
    long long magnitude = 0;
    bool significant = false;
    while (i < text.size() && isDigit(text[i])) {
        significant = significant || text[i] != '0';
        // 123.4 ends with magnitude 3 and 0.05 with -1: the value lies below ten to that power.
        if (significant) ++magnitude;
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            if (!significant) {
                if (text[i] == '0')
                    --magnitude;
                else
                    significant = true;
            }
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    // The exponent joins the number only if it has a digit, so "2e+" reads as 2.
    size_t end = i;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                // Stops growing once it reaches a million, far outside a double's range, so a long
                // run of digits cannot overflow it.
                if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (negativeExponent) exponent = -exponent;
            end = j;
        }
    }
    double value = 0;
    const auto result =
        std::from_chars(text.data() + mantissaStart, text.data() + end, value, std::chars_format::general);
    // from_chars reports too large and too small alike. For 1e400 the sum is 401, giving infinity;
    // for 1e-400 it is -399, giving zero.
    if (result.ec == std::errc::result_out_of_range) {
        value = exponent + magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return negative ? -value : value;
}

std::optional<int64_t> parseInt(std::string_view text) {
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // "0x" counts as a prefix only when a hex digit follows; "0x" alone reads as the decimal 0.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexValue(text[i + 2]) >= 0) {
        base = 16;
        i += 2;
    }
    // Accumulate as a negative number so that the most negative value fits; saturate beyond 64 bits.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    size_t digits = 0;
    bool saturated = false;
    while (i < text.size()) {
        const int d = base == 16 ? hexValue(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0) break;
        if (!saturated) {
            // Asks whether value * base - d would pass the lowest value, without computing it.
            // With -922337203685477580 so far, a digit 8 lands exactly on the lowest value and a 9
            // saturates.
            if (value < (lowest + d) / base) {
                saturated = true;
            } else {
                value = value * base - d;
            }
        }
        ++digits;
        ++i;
    }
    if (digits == 0) return std::nullopt;
    if (saturated) return negative ? lowest : std::numeric_limits<int64_t>::max();
    if (negative) return value;
    // Reached by 9223372036854775808 without a minus; negating the lowest value would overflow.
    if (value == lowest) return std::numeric_limits<int64_t>::max();
    return -value;
}
