/*
 * Reads JSON text into an ordered tree, prints such trees back, and gives lenient access to the
 * members of an object. Reading scans the raw text for nesting first and hands it to the library
 * only when it is shallow enough, turning the library's exceptions into an empty result. Both
 * writers share one recursive walk and differ only in how Floats are printed. The member readers
 * go through get, so a missing key, a null and a non-object look alike to them.
 */
#include "core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/Numbers.h"

namespace json {
namespace {

// The writer recurses, so refuse trees deeper than any content of ours before building them.
constexpr int maxDepth = 512;

// Counts open brackets in the raw text, so nothing is built for input that gets refused: 512
// nested arrays pass, and the 513th bracket ends the scan. Matching the kinds of bracket is left
// to the parser.
bool tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside a string are plain text. The character after a backslash is passed over,
        // so the middle quote in "a\"[" does not end the string and the bracket is not counted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// With exact off, a Float gets 15 significant digits; with it on, the shortest text that reads
// back as the same double. So 0.1 + 0.2 gives 0.3 in the first case and 0.30000000000000004 in the
// second.
void appendFloat(std::string& out, double d, bool exact) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buffer[64];
    if (!exact) {
        // Whole numbers (most chart times) print as "%.15g" prints them, by the faster integer path.
        if (d == std::trunc(d) && std::abs(d) < 1e15 && !(d == 0 && std::signbit(d))) {
            // The cast loses nothing below 1e15. Negative zero is kept off this path because an
            // integer would drop its sign.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(d));
            out.append(buffer, static_cast<size_t>(result.ptr - buffer));
            return;
        }
        // The same text as printf's "%.15g", without its locale and format parsing.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
        out.append(buffer, static_cast<size_t>(result.ptr - buffer));
        return;
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    out += text;
    // 5.0 comes out of to_chars as "5" and needs the suffix to read back as a Float; 1e+22 already
    // has its exponent.
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void appendText(std::string& out, const std::string& text) {
    // Plain printable ASCII needs no escapes: the common case, written as it is.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; })) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // Bad UTF-8 becomes U+FFFD, so the file always reads back.
    out += Value(text).dump(-1, ' ', false, Value::error_handler_t::replace);
}

void appendString(std::string& out, const Value& string) {
    appendText(out, string.get_ref<const std::string&>());
}

void appendKey(std::string& out, const std::string& key) { appendText(out, key); }

template <class T>
void appendInteger(std::string& out, T value) {
    // Room for the longest 64-bit values, which take 20 characters: a sign and 19 digits, or 20
    // unsigned digits.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<size_t>(result.ptr - buffer));
}

void newline(std::string& out, const Indent& indent, int depth) {
    out += '\n';
    for (int i = 0; i < depth; ++i)
        out += indent.unit;
}

// depth is the level of the value itself: members are indented one level deeper, and the closing
// bracket returns to depth. With a two-space unit, the 1 in {"a":[1]} is indented by four spaces
// and its ] by two.
void writeValue(std::string& out, const Value& value, const Indent& indent, bool exact, int depth) {
    switch (value.type()) {
    case Value::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ',';
            first = false;
            if (indent.multiline) newline(out, indent, depth + 1);
            appendKey(out, key);
            out += indent.multiline ? ": " : ":";
            writeValue(out, member, indent, exact, depth + 1);
        }
        if (indent.multiline) newline(out, indent, depth);
        out += '}';
        return;
    }
    case Value::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            if (indent.multiline) newline(out, indent, depth + 1);
            writeValue(out, element, indent, exact, depth + 1);
        }
        if (indent.multiline) newline(out, indent, depth);
        out += ']';
        return;
    }
    case Value::value_t::string:
        appendString(out, value);
        return;
    case Value::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Value::value_t::number_integer:
        appendInteger(out, value.get<int64_t>());
        return;
    // Split from the signed case so that values above INT64_MAX do not print as negative.
    case Value::value_t::number_unsigned:
        appendInteger(out, value.get<uint64_t>());
        return;
    case Value::value_t::number_float:
        appendFloat(out, value.get<double>(), exact);
        return;
    case Value::value_t::null:
    case Value::value_t::binary:
    case Value::value_t::discarded:
        out += "null";
        return;
    }
}

std::string writeWith(const Value& value, const Indent& indent, bool exact) {
    std::string out;
    writeValue(out, value, indent, exact, 0);
    return out;
}

} // namespace

// error is assigned only on failure, so after a success it still holds whatever the caller left in
// it.
std::optional<Value> parse(std::string_view text, std::string* error) {
    if (tooDeep(text)) {
        if (error) *error = "nesting deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string write(const Value& value, const Indent& indent) { return writeWith(value, indent, false); }

std::string writeExact(const Value& value, const Indent& indent) { return writeWith(value, indent, true); }

const Value& get(const Value& object, std::string_view key) {
    // Static, so the reference handed out for a missing member stays valid after the call; a found
    // member is returned in place, not copied.
    static const Value null;
    if (!object.is_object()) return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

bool has(const Value& object, std::string_view key) { return !get(object, key).is_null(); }

std::optional<double> asNumber(const Value& value) {
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

double getNumber(const Value& object, std::string_view key, double fallback) {
    return asNumber(get(object, key)).value_or(fallback);
}

int64_t getInt(const Value& object, std::string_view key, int64_t fallback) {
    const Value& value = get(object, key);
    if (value.is_number_integer()) {
        // Non-negative integers can be held unsigned. 18446744073709551615 would turn into -1 as a
        // signed value, so anything beyond the signed range stops at INT64_MAX.
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            return INT64_MAX;
        return value.get<int64_t>();
    }
    if (value.is_number_float()) return toInt64Safe(value.get<double>());
    return fallback;
}

bool getBool(const Value& object, std::string_view key) {
    const Value& value = get(object, key);
    return value.is_boolean() && value.get<bool>();
}

std::string getString(const Value& object, std::string_view key, std::string_view fallback) {
    const Value& value = get(object, key);
    return value.is_string() ? value.get<std::string>() : std::string(fallback);
}

bool sameValue(const Value& a, const Value& b) {
    // Ints parsed from text may be signed or unsigned; only Int against Float matters here.
    if (a.is_number_float() != b.is_number_float()) return false;
    if (a.is_number_float() && b.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // NaN counts as equal to itself here, which == alone denies.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    // Must come before the type check: 1 may be held signed on one side and unsigned on the other,
    // and those types differ.
    if (a.is_number() && b.is_number()) return a == b;
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        auto ia = a.begin();
        auto ib = b.begin();
        // Member order counts: {"a":1,"b":2} differs from {"b":2,"a":1}. The size check above
        // keeps ib from running past its end.
        for (; ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !sameValue(*ia, *ib)) return false;
        return true;
    }
    return a == b;
}

} // namespace json
