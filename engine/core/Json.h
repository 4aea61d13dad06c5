#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/JsonObject.h"

// JSON over an ordered tree: member order, unknown members and Int vs Float survive a read and a write.
// Objects keep a hash index beside their member list, so reading an object of n keys costs O(n).
namespace json {

using Value = nlohmann::basic_json<JsonObject>;

// Never throws: bad text gives nothing, with the reason in `error` when given.
std::optional<Value> parse(std::string_view text, std::string* error = nullptr);

// How a writer lays the text out.
struct Indent {
    bool multiline = false;
    std::string unit; // repeated once per level; empty: one member per line, no indentation

    static Indent compact() { return {}; }
    static Indent text(std::string unit) { return {true, std::move(unit)}; }
};

// Numbers as "%.15g" (a whole Float loses its point, so it reads back as an Int); non-finite numbers as null.
std::string write(const Value& value, const Indent& indent = Indent::compact());

// For stored data: Floats keep every digit and a point ("1.0"), so Int vs Float and the exact value
// survive a reload; non-finite numbers still become null.
std::string writeExact(const Value& value, const Indent& indent = Indent::compact());

// Readers of an object's members: a missing member, a null, a non-object or a value of the wrong kind
// all read as the default.
const Value& get(const Value& object, std::string_view key);
bool has(const Value& object, std::string_view key); // present and not null
double getNumber(const Value& object, std::string_view key, double fallback = 0);
int64_t getInt(const Value& object, std::string_view key, int64_t fallback = 0); // a Float truncates
bool getBool(const Value& object, std::string_view key);                         // only true is true
std::string getString(const Value& object, std::string_view key, std::string_view fallback = "");

// Any number (Int or Float) as a double; nothing for other kinds.
std::optional<double> asNumber(const Value& value);

// Same kind and same value, with Int 1 and Float 1.0 told apart (the library's == compares numbers by value).
bool sameValue(const Value& a, const Value& b);

} // namespace json
