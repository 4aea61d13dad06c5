#include "flixel/animation/FlxAnimation.h"

#include <mutex>
#include <unordered_set>

const std::string& AnimationName::intern(std::string_view name) {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    static std::mutex mutex;
    // Nodes stay where they are, so every name handed out stays valid.
    static std::unordered_set<std::string, Hash, std::equal_to<>> names;
    std::lock_guard lock(mutex);
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return *it;
}
