/*
 * Builds new animation sets from old ones, handing back the set to use from then on. Adding tries
 * three ways in turn: editing a privately held set, reusing a result remembered in next, and
 * copying the base set. A copy made from the root or from a shared set is itself remembered while
 * the limits allow, so the shared sets form a tree below the root. Each list stays sorted by name,
 * which the binary search depends on.
 */
#include "flixel/animation/FlxAnimationSet.h"

#include <algorithm>

namespace {

// Enough for any character or note; past these a sprite keeps its set to itself.
constexpr size_t MOST_SHARED_ANIMATIONS = 64;
constexpr size_t MOST_BRANCHES = 16;
constexpr size_t MOST_REMEMBERED = 4096;

// Gives the first animation not below name: the match, or the place to insert it. With idle and
// run in the list, jump lands on run, so the name still has to be compared.
template <class List>
auto byName(List& list, std::string_view name) {
    return std::lower_bound(list.begin(), list.end(), name,
                            [](const FlxAnimation& a, std::string_view n) { return a.name.compare(n) < 0; });
}

} // namespace

const FlxAnimation* FlxAnimationSet::find(std::string_view name) const {
    auto it = byName(animations, name);
    return it != animations.end() && it->name == name ? &*it : nullptr;
}

bool FlxAnimationSet::same(const FlxAnimation& a, const FlxAnimation& b) {
    return a.name == b.name && a.frameRate == b.frameRate && a.looped == b.looped && a.flipX == b.flipX &&
           a.flipY == b.flipY && a.frames == b.frames;
}

void FlxAnimationSet::put(FlxAnimation anim) {
    auto it = byName(animations, anim.name);
    if (it != animations.end() && it->name == anim.name)
        *it = std::move(anim);
    else
        animations.insert(it, std::move(anim));
}

FlxAnimationSet::Ptr FlxAnimationSet::with(const Ptr& from, const Ptr& root, FlxAnimation anim) {
    const Ptr& base = from ? from : root;
    if (!base) {
        auto own = std::make_shared<FlxAnimationSet>();
        own->put(std::move(anim));
        return own;
    }
    // A set of the sprite's own, held by nothing else: edited in place.
    if (!base->shared && base != root && base.use_count() == 1) {
        base->put(std::move(anim));
        return base;
    }
    for (const auto& [added, result] : base->next)
        if (same(added, anim)) return result;
    auto made = std::make_shared<FlxAnimationSet>(*base);
    // The copied children and count describe sets built from base, not from this one.
    made->next.clear();
    made->remembered = 0;
    made->shared = false;
    // Copied before anim is moved away, as later calls compare against it.
    FlxAnimation key = anim;
    made->put(std::move(anim));
    // A 65th animation or a 17th branch gives a private set, and sets built from a private one
    // stay private.
    const bool canShare = root && (base->shared || base == root) && base->next.size() < MOST_BRANCHES &&
                          made->animations.size() <= MOST_SHARED_ANIMATIONS &&
                          root->remembered < MOST_REMEMBERED;
    if (canShare) {
        made->shared = true;
        ++root->remembered;
        base->next.emplace_back(std::move(key), made);
    }
    return made;
}

FlxAnimationSet::Ptr FlxAnimationSet::without(const Ptr& from, std::string_view name) {
    // Nothing to remove: the same set comes back, still shared if it was.
    if (!from || !from->find(name)) return from;
    Ptr own = from;
    if (from->shared || from.use_count() > 1) {
        own = std::make_shared<FlxAnimationSet>(*from);
        own->next.clear();
        own->remembered = 0;
        own->shared = false;
    }
    own->animations.erase(byName(own->animations, name));
    return own;
}
