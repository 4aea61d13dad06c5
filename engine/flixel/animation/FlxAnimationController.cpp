/*
 * Defines a sprite's animations, plays them and puts their frames on the sprite. Definitions go
 * into a set that may be shared, while playing or asking for an animation by name makes this
 * sprite's own copy, which carries the frame, timer and flags. curAnim points at one of those
 * copies, so code that drops copies must clear or reset it. Playback runs from start() through
 * advance(), and showCurrent() hands the frame index to the sprite and the callback.
 */
#include "flixel/animation/FlxAnimationController.h"

#include <algorithm>
#include <cctype>

#include "core/Log.h"
#include "flixel/FlxSprite.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"

namespace {

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool endsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}
bool allDigits(const std::string& s) {
    // The cast matters because isdigit is undefined for negative char values.
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

void FlxAnimationController::addByPrefix(const std::string& name, const std::string& prefix, double frameRate,
                                         bool looped, bool flipX, bool flipY) {
    const auto* atlas = sprite.frames.get();
    // Points into the atlas and is not a copy. Its indices come from the atlas itself, so they
    // skip the range check that add() makes.
    const FrameList* found = atlas ? &atlas->prefixList(prefix) : nullptr;
    if (!found || found->empty()) {
        TRACE("no frames start with \"" + prefix + "\" for the animation " + name);
        return;
    }
    // The atlas's own list, shared: a sprite that edits it gets a copy then.
    store(FlxAnimation(name, *found, frameRate, looped, flipX, flipY));
}

// The result follows the order of indices, and an index given twice appears twice. With prefix
// "hit" and no postfix, index 7 matches "hit7" or "hit0007", whichever comes first in the atlas.
void FlxAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                          const std::vector<int>& indices, const std::string& postfix,
                                          double frameRate, bool looped, bool flipX, bool flipY) {
    std::vector<int> frames;
    auto* atlas = sprite.frames.get();
    for (int wanted : indices) {
        if (!atlas) break;
        for (int i = 0; i < atlas->numFrames(); ++i) {
            const auto& n = atlas->frames[static_cast<size_t>(i)].name;
            // The length test keeps prefix and postfix from overlapping in a short name, and keeps
            // the length of the middle part from wrapping below zero.
            if (n.size() < prefix.size() + postfix.size() || !startsWith(n, prefix) || !endsWith(n, postfix))
                continue;
            std::string middle = n.substr(prefix.size(), n.size() - prefix.size() - postfix.size());
            // Nine digits always fit an int, so stoi cannot throw here.
            if (!allDigits(middle) || middle.size() > 9) continue;
            if (std::stoi(middle) == wanted) {
                frames.push_back(i);
                break;
            }
        }
    }
    if (frames.empty()) {
        TRACE("no frames match \"" + prefix + "\" with the given indices for the animation " + name);
        return;
    }
    add(name, frames, frameRate, looped, flipX, flipY);
}

// Indices outside the sprite's frames are dropped: with 10 frames, {8, 9, 10} becomes {8, 9}. If
// none remain, nothing is stored and an earlier animation of that name stays.
void FlxAnimationController::add(const std::string& name, const std::vector<int>& frames, double frameRate,
                                 bool looped, bool flipX, bool flipY) {
    const int count = sprite.frames ? sprite.frames->numFrames() : 0;
    std::vector<int> valid;
    valid.reserve(frames.size());
    for (int f : frames)
        if (f >= 0 && f < count) valid.push_back(f);
    if (valid.empty()) return;
    store(FlxAnimation(name, std::move(valid), frameRate, looped, flipX, flipY));
}

// Compares text, so this lookup does not add an unknown name to the permanent name table.
FlxAnimation* FlxAnimationController::own(std::string_view name) {
    if (firstOwn && firstOwn->name == name) return &*firstOwn;
    for (FlxAnimation& a : moreOwn)
        if (a.name == name) return &a;
    return nullptr;
}

FlxAnimation* FlxAnimationController::own(const AnimationName& name) {
    // Names are kept once: the same name is the same pointer.
    if (firstOwn && firstOwn->name == name) return &*firstOwn;
    for (FlxAnimation& a : moreOwn)
        if (a.name == name) return &a;
    return nullptr;
}

// The replaced copy keeps its address, so pointers from getByName() stay valid, but its frame and
// timer start afresh.
void FlxAnimationController::store(FlxAnimation anim) {
    const bool wasCurrent = curAnim && curAnim->name == anim.name;
    // One this sprite holds is replaced where it is.
    if (FlxAnimation* held = own(anim.name)) *held = anim;
    set =
        FlxAnimationSet::with(set, sprite.frames ? sprite.frames->animationRoot() : nullptr, std::move(anim));
    // A redefined animation stops being current and must be played again. The sprite keeps the
    // frame it shows until then.
    if (wasCurrent) curAnim = nullptr;
}

void FlxAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    // getByName() returns this sprite's own copy, so the added frames reach neither the set nor
    // other sprites that share it.
    auto* anim = getByName(name);
    if (!anim || !sprite.frames) return;
    for (int f : sprite.frames->framesWithPrefix(prefix))
        anim->frames.push_back(f);
}

void FlxAnimationController::remove(const std::string& name) {
    if (!exists(name)) return;
    FlxAnimation* held = own(std::string_view(name));
    // Must come before the copy is destroyed, or curAnim would dangle.
    if (held && curAnim == held) curAnim = nullptr;
    if (held && firstOwn && held == &*firstOwn)
        firstOwn.reset();
    else if (held)
        moreOwn.remove_if([held](const FlxAnimation& a) { return &a == held; });
    set = FlxAnimationSet::without(set, name);
}

// Ends the life of every copy, so pointers from getByName() must not be used afterwards. The two
// callbacks stay set.
void FlxAnimationController::clearAll() {
    curAnim = nullptr;
    set = nullptr;
    firstOwn.reset();
    moreOwn.clear();
}

void FlxAnimationController::play(const std::string& name, bool force, bool reversed, int frame) {
    start(getByName(name), force, reversed, frame);
}

void FlxAnimationController::play(const FlxAnimation& fresh, bool force, bool reversed, int frame) {
    // Only the name decides when this sprite already has a copy: that copy plays, not the frames
    // or rate in fresh.
    start(ownCopy(fresh), force, reversed, frame);
}

void FlxAnimationController::start(FlxAnimation* anim, bool force, bool reversed, int frame) {
    if (!anim) return;
    if (!force && curAnim == anim && !anim->finished) return;
    curAnim = anim;
    anim->reversed = reversed;
    anim->elapsed = 0;
    anim->paused = false;
    anim->finished = false;
    const int n = anim->numFrames();
    // The inner max keeps the upper bound at 0 for an empty list, since clamp needs its bounds in
    // order.
    frame = std::clamp(frame, 0, std::max(0, n - 1));
    // With 5 frames, reversed and frame 1, playback starts at 5 - 1 - 1 = 3 and runs down to 0.
    anim->curFrame = reversed ? n - 1 - frame : frame;
    showCurrent();
}

// The timer keeps its value, so resume() continues partway through the frame.
void FlxAnimationController::pause() {
    if (curAnim) curAnim->paused = true;
}

void FlxAnimationController::resume() {
    if (curAnim) curAnim->paused = false;
}

// curAnim stays set, so name() still answers. Being finished, the animation restarts on an
// unforced play().
void FlxAnimationController::stop() {
    if (curAnim) {
        curAnim->finished = true;
        curAnim->paused = true;
    }
}

// Does not call finishCallback, which only advance() does.
void FlxAnimationController::finish() {
    if (!curAnim) return;
    curAnim->curFrame = curAnim->reversed ? 0 : curAnim->numFrames() - 1;
    curAnim->finished = true;
    showCurrent();
}

// Leaves the paused flag alone, so a paused animation shows its first frame and waits there.
void FlxAnimationController::reset() {
    if (!curAnim) return;
    curAnim->curFrame = curAnim->reversed ? curAnim->numFrames() - 1 : 0;
    curAnim->finished = false;
    curAnim->elapsed = 0;
    showCurrent();
}

// The first request for a name creates the copy. Its address holds while others are added, because
// neither the optional nor the list nodes move.
FlxAnimation* FlxAnimationController::getByName(const std::string& name) {
    if (FlxAnimation* held = own(std::string_view(name))) return held;
    const FlxAnimation* fresh = set ? set->find(name) : nullptr;
    if (!fresh) return nullptr;
    return ownCopy(*fresh);
}

FlxAnimation* FlxAnimationController::ownCopy(const FlxAnimation& fresh) {
    if (FlxAnimation* held = own(fresh.name)) return held;
    if (!firstOwn) return &firstOwn.emplace(fresh);
    return &moreOwn.emplace_front(fresh);
}

std::vector<std::string> FlxAnimationController::getNameList() const {
    std::vector<std::string> out;
    if (set)
        for (const auto& a : set->all())
            out.push_back(a.name.str());
    return out;
}

int FlxAnimationController::frameIndex() const { return sprite.frameIndex(); }
void FlxAnimationController::setFrameIndex(int index) { sprite.setFrameIndex(index); }
int FlxAnimationController::frames() const { return sprite.frames ? sprite.frames->numFrames() : 0; }

void FlxAnimationController::setCurFrame(int frame) {
    if (!curAnim || curAnim->numFrames() == 0) return;
    curAnim->curFrame = std::clamp(frame, 0, curAnim->numFrames() - 1);
    showCurrent();
}

void FlxAnimationController::showCurrent() {
    if (!curAnim) return;
    // An animation without frames gives -1. The sprite then keeps its frame, though a listener is
    // still told.
    const int index = curAnim->frameIndex();
    // A one-frame loop wraps onto the frame already shown: nothing to do unless someone listens.
    if (index == sprite.frameIndex() && !callback) return;
    if (index >= 0) sprite.setFrameIndex(index);
    if (callback) callback(curAnim->name, curAnim->curFrame, index);
}

void FlxAnimationController::advance(FlxAnimation& animRef) {
    FlxAnimation* anim = &animRef;
    const double delay = 1.0 / anim->frameRate;
    // A long update can owe several steps: at 10 frames a second, 0.25 s elapsed takes two steps
    // and keeps about 0.05 s for the next. The conditions are tested again each time because a
    // callback may start another animation or finish this one.
    while (anim->elapsed >= delay && curAnim == anim && !anim->finished) {
        anim->elapsed -= delay;
        const int last = anim->reversed ? 0 : anim->numFrames() - 1;
        if (anim->curFrame == last) {
            if (anim->looped) {
                anim->curFrame = anim->reversed ? anim->numFrames() - 1 : 0;
                showCurrent();
            } else {
                // Set before the callback, so an unforced play() of the same name inside it
                // restarts the animation. start() zeroes the timer, which ends this loop.
                anim->finished = true;
                if (finishCallback) finishCallback(anim->name);
            }
        } else {
            anim->curFrame += anim->reversed ? -1 : 1;
            showCurrent();
        }
    }
}

void FlxAnimationController::useSet(FlxAnimationSet::Ptr animations) {
    clearAll();
    set = std::move(animations);
}

void FlxAnimationController::copyFrom(const FlxAnimationController& other) {
    curAnim = nullptr;
    set = other.set;
    firstOwn = other.firstOwn;
    moreOwn = other.moreOwn;
    // The other's curAnim points into its own storage, so the match is looked up by name among the
    // copies just taken. They carry the frame and timer, so playback continues from the same
    // point.
    if (other.curAnim) curAnim = getByName(other.curAnim->name);
}
