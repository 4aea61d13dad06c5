#pragma once
#include <string>
#include <string_view>
#include <vector>

// ASCII-only text helpers: bytes above 127 pass through untouched.
namespace strings {

bool isSpace(char c); // space, tab, \r, \n
std::string trim(std::string_view text);
std::string trimLeft(std::string_view text);
std::string trimRight(std::string_view text);

// Every piece between delimiters, empty ones included ("" gives one empty piece).
// An empty delimiter splits into single characters.
std::vector<std::string> split(std::string_view text, std::string_view delimiter);
std::string join(const std::vector<std::string>& parts, std::string_view separator);

// Every occurrence, left to right, without rescanning the replacement; an empty `from` changes nothing.
std::string replace(std::string_view text, std::string_view from, std::string_view to);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

} // namespace strings
