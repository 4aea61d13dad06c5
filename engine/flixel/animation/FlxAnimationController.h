#pragma once
#include <forward_list>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LazyFunction.h"
#include "flixel/animation/FlxAnimation.h"
#include "flixel/animation/FlxAnimationSet.h"

class FlxSprite;

// A sprite's animations by name and the one playing.
class FlxAnimationController {
public:
    explicit FlxAnimationController(FlxSprite& sprite) : sprite(sprite) {}

    // Null until something plays.
    FlxAnimation* curAnim = nullptr;

private:
    // The animations this sprite has played or handed out, with their state; they override the set's.
    // Held in place (curAnim and getByName point at them). The first sits right here in the sprite, so
    // updating the animation playing touches no other memory.
    std::optional<FlxAnimation> firstOwn;
    // The rest, one small node each: most sprites only ever play one or two.
    std::forward_list<FlxAnimation> moreOwn;
    FlxSprite& sprite;
    // Every animation by name, fresh, often shared with other sprites on the atlas.
    FlxAnimationSet::Ptr set;

public:
    // Frames whose names start with prefix, ordered by the number that follows the prefix (ties keep
    // file order). No match: a log line and no animation.
    void addByPrefix(const std::string& name, const std::string& prefix, double frameRate = 30,
                     bool looped = true, bool flipX = false, bool flipY = false);
    // For each index, the frame named prefix + that number (leading zeros allowed) + postfix; missing
    // indices are skipped.
    void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int>& indices,
                      const std::string& postfix = "", double frameRate = 30, bool looped = true,
                      bool flipX = false, bool flipY = false);
    void add(const std::string& name, const std::vector<int>& frames, double frameRate = 30,
             bool looped = true, bool flipX = false, bool flipY = false);
    void appendByPrefix(const std::string& name, const std::string& prefix);
    void remove(const std::string& name);

    // A missing name does nothing. Not forced on the same unfinished animation: nothing. Otherwise it
    // starts at frame (counted from the end when reversed).
    void play(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
    // play(fresh.name) for an animation of the set this sprite holds (animationSet()->find(name)),
    // without finding it again: many sprites on one set can look it up once.
    void play(const FlxAnimation& fresh, bool force = false, bool reversed = false, int frame = 0);
    void pause();
    void resume();
    void stop();
    // Jumps to the last frame and finishes.
    void finish();
    void reset();

    FlxAnimation* getByName(const std::string& name);
    bool exists(const std::string& name) const { return set && set->find(name); }
    std::vector<std::string> getNameList() const;
    // The playing animation's name, or "".
    std::string name() const { return curAnim ? curAnim->name.str() : std::string(); }
    bool finished() const { return !curAnim || curAnim->finished; }

    // The sprite's frame index; setting it stops no animation.
    int frameIndex() const;
    void setFrameIndex(int index);
    // Sets the current animation's frame and shows it.
    void setCurFrame(int frame);
    int frames() const;

    // Called with the name when a non-looped animation finishes.
    LazyFunction<void(const std::string&)> finishCallback;
    // Called with (name, frame number, frame index) at each frame change.
    LazyFunction<void(const std::string&, int, int)> callback;

    // Most frames only move the timer: that part is here, where a walk over many sprites runs it
    // without a call.
    void update(double elapsed) {
        FlxAnimation* anim = curAnim;
        if (!anim || anim->paused || anim->finished || anim->frameRate <= 0 || anim->frames.empty()) return;
        anim->elapsed += elapsed;
        if (anim->elapsed >= 1.0 / anim->frameRate) advance(*anim);
    }
    // Copies another controller's animations (clone).
    void copyFrom(const FlxAnimationController& other);
    // Every animation, fresh, as one set: what a sprite built by adding animations one by one holds
    // before anything plays. Giving it to another sprite on the same atlas (useSet) replaces that
    // sprite's animations with the same ones in one step; the set is never edited through either.
    const FlxAnimationSet::Ptr& animationSet() const { return set; }
    void useSet(FlxAnimationSet::Ptr animations);
    // Forgets every animation (new frames).
    void clearAll();

private:
    FlxAnimation* own(std::string_view name);
    FlxAnimation* own(const AnimationName& name);
    // This sprite's copy of an animation of its set, made on the first ask.
    FlxAnimation* ownCopy(const FlxAnimation& fresh);
    void start(FlxAnimation* anim, bool force, bool reversed, int frame);
    // The frame steps due once the timer has passed a frame's length.
    void advance(FlxAnimation& anim);
    // Adds or replaces an animation whose frames are known to be valid.
    void store(FlxAnimation anim);
    void showCurrent();
};
