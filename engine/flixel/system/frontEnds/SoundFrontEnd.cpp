/*
 * Owns the music and the sound list and passes the global volume to the mixer. Each update
 * advances the mixer first, then lets the music and the listed sounds collect their ends and run
 * callbacks, and prunes destroyed sounds last. Calls into sounds may change the list, so the loops
 * here walk a copy of its members.
 */
#include "flixel/system/frontEnds/SoundFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "audio/Mixer.h"
#include "audio/SoundCache.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"

void SoundFrontEnd::applyMasterVolume() {
    // Muting leaves the volume field alone, so unmuting brings back the old level; a NaN volume
    // counts as silence.
    const double v = muted || !std::isfinite(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    audio::Mixer::instance().setMasterVolume(static_cast<float>(v));
}

void SoundFrontEnd::prune() {
    list.removeIf([](const std::shared_ptr<FlxSound>& m) { return !m || m->isDestroyed(); });
}

std::shared_ptr<FlxSound> SoundFrontEnd::load(const std::string& key, double vol, bool looped,
                                              bool autoDestroy, std::function<void()> onComplete) {
    auto sound = std::make_shared<FlxSound>();
    sound->loadEmbedded(key, looped, autoDestroy, std::move(onComplete));
    sound->volume = vol;
    list.add(sound);
    return sound;
}

std::shared_ptr<FlxSound> SoundFrontEnd::play(const std::string& key, double vol, bool looped,
                                              bool autoDestroy, std::function<void()> onComplete) {
    auto sound = load(key, vol, looped, autoDestroy, std::move(onComplete));
    // Pushed before the start, so a volume or mute changed since the last update holds from the
    // first sample.
    applyMasterVolume();
    sound->play();
    return sound;
}

void SoundFrontEnd::playMusic(const std::string& key, double vol, bool looped) {
    auto sound = std::make_shared<FlxSound>();
    sound->loadEmbedded(key, looped);
    playMusic(std::move(sound), vol, looped);
}

void SoundFrontEnd::playMusic(std::shared_ptr<FlxSound> sound, double vol, bool looped) {
    // Passing the current music again does not destroy it; play is not forced, so it carries on
    // from where it is if already playing.
    if (music && music != sound) music->destroy();
    music = std::move(sound);
    if (!music) return;
    music->volume = vol;
    music->looped = looped;
    music->persist = true;
    applyMasterVolume();
    music->play();
}

bool SoundFrontEnd::cache(const std::string& key) {
    return audio::SoundCache::instance().get(key) != nullptr;
}

void SoundFrontEnd::pause() {
    if (music) music->pause();
    for (auto& s : std::vector(list.members))
        if (s) s->pause();
}

void SoundFrontEnd::resume() {
    if (music) music->resume();
    for (auto& s : std::vector(list.members))
        if (s) s->resume();
}

void SoundFrontEnd::update(double elapsed, double clockElapsed) {
    applyMasterVolume();
    // A negative clockElapsed means none was given, and the mixer then advances by the frame's
    // elapsed time.
    if (clockElapsed >= 0 && FlxG::game)
        audio::Mixer::instance().advanceWithoutDevice(clockElapsed, FlxG::game->frameClockMs());
    else
        audio::Mixer::instance().advanceWithoutDevice(elapsed);
    if (music) {
        // A callback may replace or clear music during this update. The copy keeps the old sound
        // alive until its update returns, and music is tested again afterwards.
        auto m = music;
        if (m->exists && m->active) m->update(elapsed);
        // Destroyed music (an autoDestroy result, or destroyed by its owner) is no music.
        if (music && music->isDestroyed()) music = nullptr;
    }
    list.update(elapsed);
    prune();
}

void SoundFrontEnd::onFocusLost() {
    pausedByFocus.clear();
    auto hold = [this](const std::shared_ptr<FlxSound>& s) {
        // Only sounds playing now are remembered, so one the game had paused itself stays paused
        // when focus returns. The weak pointers do not keep a dropped sound alive.
        if (s && s->playing()) {
            s->pause();
            pausedByFocus.push_back(s);
        }
    };
    hold(music);
    for (auto& s : std::vector(list.members))
        hold(s);
}

void SoundFrontEnd::onFocusGained() {
    for (auto& w : pausedByFocus)
        if (auto s = w.lock()) s->resume();
    pausedByFocus.clear();
}

void SoundFrontEnd::onStateSwitch() {
    for (auto& s : std::vector(list.members)) {
        // The current music is spared even if it is also in the list and does not persist.
        if (!s || s->persist || s == music) continue;
        s->stop();
        s->destroy();
    }
    prune();
}

void SoundFrontEnd::shutdown() {
    for (auto& s : std::vector(list.members))
        if (s) s->destroy();
    list.clear();
    if (music) music->destroy();
    music = nullptr;
    pausedByFocus.clear();
    // The mixer goes last, because destroying a sound releases its voice there.
    audio::Mixer::instance().shutdown();
}
