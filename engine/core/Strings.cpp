/*
 * Cuts, joins, searches and changes the case of text passed as views, returning new strings that
 * do not depend on the input's lifetime. split and replace share one scan: find the next match,
 * take what lies before it, step past it, and add the tail at the end. Case changes use fixed
 * letter ranges, so the locale has no effect.
 */
#include "core/Strings.h"

namespace strings {
namespace {
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
} // namespace

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimLeft(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    return std::string(text.substr(start));
}

std::string trimRight(std::string_view text) {
    size_t end = text.size();
    // end is one past the last kept character; testing end > 0 first keeps end - 1 from wrapping.
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

std::string trim(std::string_view text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && isSpace(text[start]))
        ++start;
    // Stops at start rather than 0, so text made only of spaces ends with start equal to end and
    // gives an empty string.
    while (end > start && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(start, end - start));
}

std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> parts;
    // An empty delimiter would match at start each time without moving it, and the loop below
    // would not end. Empty text gives no pieces here.
    if (delimiter.empty()) {
        for (char c : text)
            parts.emplace_back(1, c);
        return parts;
    }
    size_t start = 0;
    while (true) {
        const size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) break;
        // "a,,b" split on "," gives "a" from 0, an empty piece from 2, and the tail "b" from 3.
        parts.emplace_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    // After a trailing delimiter start equals the size, which substr accepts, so the last piece is
    // empty.
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Placed before each part but the first, so no separator trails.
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty match would not advance start, so the loop would not end.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (true) {
        const size_t at = text.find(from, start);
        if (at == std::string_view::npos) break;
        out += text.substr(start, at - start);
        out += to;
        // Matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
        start = at + from.size();
    }
    out += text.substr(start);
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so a text shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The size test must come first, or the subtraction wraps and substr throws.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upper(c);
    return out;
}

std::string toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The loop indexes b by a's length, so the lengths must match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace strings
