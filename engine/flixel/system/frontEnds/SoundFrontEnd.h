#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flixel/group/FlxGroup.h"
#include "flixel/sound/FlxSound.h"

// FlxG.sound: music, the sound list, global volume.
class SoundFrontEnd {
public:
    // Global 0..1 over every sound.
    double volume = 1;
    bool muted = false;
    // The current music; persists across state switches. Null when there is none.
    std::shared_ptr<FlxSound> music;
    // Updated every frame, paused with the game, stopped and destroyed with the state (unless persist).
    FlxTypedGroup<FlxSound> list;

    // Loads, adds to the list and plays. A missing key gives a log line and a silent sound that
    // completes at once.
    std::shared_ptr<FlxSound> play(const std::string& key, double volume = 1, bool looped = false,
                                   bool autoDestroy = true, std::function<void()> onComplete = {});
    // Loads and adds to the list without playing.
    std::shared_ptr<FlxSound> load(const std::string& key, double volume = 1, bool looped = false,
                                   bool autoDestroy = false, std::function<void()> onComplete = {});
    // Destroys the old music and plays this as the new one.
    void playMusic(const std::string& key, double volume = 1, bool looped = true);
    void playMusic(std::shared_ptr<FlxSound> sound, double volume = 1, bool looped = true);

    // Decodes a sound ahead of its first play, into the cache every sound plays from; false (logged) when
    // it cannot be decoded. Safe on a loader thread.
    bool cache(const std::string& key);

    // Every sound of the list and the music.
    void pause();
    void resume();

    // Frame step 4: sounds, music and fades.
    // elapsed is the frame's (capped) time for fades; clockElapsed, when given, is the real time that
    // passed, by which silent voices advance when there is no device, so a long frame loses no song time.
    void update(double elapsed, double clockElapsed = -1);
    // Unfocused with autoPause: playing sounds pause, and resume on focus.
    void onFocusLost();
    void onFocusGained();
    // A state switch: sounds that do not persist are destroyed.
    void onStateSwitch();
    // Game shutdown: everything stops and is released.
    void shutdown();

private:
    std::vector<std::weak_ptr<FlxSound>> pausedByFocus;
    void applyMasterVolume();
    void prune();
};
