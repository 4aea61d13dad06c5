/*
 * Fills both maps from one entry list and answers lookups in either direction.
 */
#include "flixel/input/CodeNames.h"

#include "core/Strings.h"

CodeNames::CodeNames(std::span<const Entry> entries, int none) : none(none) {
    for (const auto& [n, c] : entries) {
        // emplace keeps the first entry when a code or a name repeats.
        codes.emplace(c, n);
        names.emplace(n, c);
    }
}

std::string CodeNames::name(int code) const {
    auto it = codes.find(code);
    return it == codes.end() ? "" : it->second;
}

int CodeNames::code(std::string_view name) const {
    auto it = names.find(strings::toUpper(name));
    return it == names.end() ? none : it->second;
}
