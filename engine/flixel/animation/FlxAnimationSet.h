#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flixel/animation/FlxAnimation.h"

// The animations a sprite can play, as fresh (never played) copies, sorted by name. Sprites on one
// atlas that add the same animations in the same order end up holding the same set: each set remembers
// what adding one more animation to it gave, so building a thousand notes builds their animations once.
// Sets reached that way are never edited; a sprite's own set (past the sharing limits) is edited in place
// while nothing else holds it. Main thread only.
class FlxAnimationSet {
public:
    using Ptr = std::shared_ptr<FlxAnimationSet>;

    // Null when no animation has the name.
    const FlxAnimation* find(std::string_view name) const;
    const std::vector<FlxAnimation>& all() const { return animations; }

    // The set with anim added, replacing one of the same name. from may be null (no animations yet);
    // root is the atlas's empty set, which remembers the first steps.
    static Ptr with(const Ptr& from, const Ptr& root, FlxAnimation anim);
    // The set without the named animation (a set of the sprite's own).
    static Ptr without(const Ptr& from, std::string_view name);

private:
    std::vector<FlxAnimation> animations;
    // What adding one animation gave; shared sets are only ever reached through here.
    std::vector<std::pair<FlxAnimation, Ptr>> next;
    bool shared = false;
    // How many sets hang below this one (kept on the root, to bound what an atlas remembers).
    size_t remembered = 0;

    static bool same(const FlxAnimation& a, const FlxAnimation& b);
    void put(FlxAnimation anim);
};
