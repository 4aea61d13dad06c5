#pragma once
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// A two-way table between input codes and their upper-case names (keys, pad buttons).
class CodeNames {
public:
    using Entry = std::pair<const char*, int>;

    CodeNames(std::span<const Entry> entries, int none);

    // "" for a code without a name.
    std::string name(int code) const;
    // Ignores case; the none code for unknown names.
    int code(std::string_view name) const;
    const std::map<int, std::string>& byCode() const { return codes; }
    const std::map<std::string, int>& byName() const { return names; }

private:
    std::map<int, std::string> codes;
    std::map<std::string, int> names;
    int none;
};
