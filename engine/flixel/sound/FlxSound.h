#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/Mixer.h"
#include "flixel/FlxBasic.h"

// One playable sound: a voice of the mixer plus volume, looping, fades and a completion callback.
// A new FlxSound is empty: it plays, pauses and seeks, but its time never moves and it never completes.
// A sound whose asset is missing is silent and completes at the first update after play.
class FlxSound : public FlxBasic {
public:
    FlxSound() = default;
    ~FlxSound() override;

    // 0..1, applied (times the global volume) at each update and at play.
    double volume = 1;
    bool looped = false;
    // Destroyed right after onComplete.
    bool autoDestroy = false;
    // Survives state switches when it is in FlxG.sound.list.
    bool persist = false;
    // At the end, and at each loop wrap.
    std::function<void()> onComplete;

    // An asset id; a missing or unreadable one is logged and gives a silent sound.
    FlxSound& loadEmbedded(const std::string& id, bool looped = false, bool autoDestroy = false,
                           std::function<void()> onComplete = {});
    // Compressed bytes (Ogg Vorbis); anything else is logged and gives an empty sound.
    FlxSound& loadFromBytes(std::vector<uint8_t> bytes, bool looped = false, bool autoDestroy = false,
                            std::function<void()> onComplete = {});

    // Not forced: playing does nothing and paused resumes; otherwise (re)starts at startTime ms.
    FlxSound& play(bool forceRestart = false, double startTime = 0);
    void pause();
    void resume();
    // Stops and rewinds to 0.
    void stop();
    // Plays if needed and fades from `from` to `to`; a new fade replaces a running one.
    void fadeIn(double duration, double from = 0, double to = 1);
    void fadeOut(double duration, double to = 0);
    bool fading() const { return fade.active; }

    // Position in ms as heard: it moves smoothly with the game clock between device buffers and never
    // runs backwards while playing; exact to the sample when paused, stopped or just set. Settable
    // while playing, paused or stopped.
    double time();
    // The position at a given game-clock time (ms, as in backend event stamps): judges a key press at
    // the moment it happened rather than when the frame reads it.
    double timeAt(double clockMs);
    void setTime(double ms);
    // Length in ms; 0 for an empty or missing sound.
    double length();
    bool playing() const { return state == State::Playing; }
    bool paused() const { return state == State::Paused; }
    // The asset id last loaded ("" for bytes or an empty sound).
    const std::string& assetId() const { return id; }

    // Fades, volume and completion; FlxG.sound updates the music and every sound in its list.
    void update(double elapsed) override;
    void destroy() override;

    const PropertyTable& propertyTable() const override;
    static const PropertyTable& soundTable();

private:
    enum class State { Stopped, Playing, Paused };
    struct Fade {
        bool active = false;
        double from = 0, to = 0, duration = 0, elapsed = 0;
    };

    audio::Mixer::Voice voice;
    State state = State::Stopped;
    bool missing = false;
    bool missingDue = false;
    double heldMs = 0; // the time of a sound without a voice
    std::string id;
    Fade fade;

    void release();
    void attach(std::shared_ptr<const audio::PcmBuffer> pcm);
    void pushSettings();
    void complete(int times);
};
