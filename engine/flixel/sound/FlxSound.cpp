/*
 * Drives one mixer voice through loading, playing, seeking, fading and completion. Both loaders go
 * through attach, which swaps the voice and resets the playback state. Volume and looping are
 * plain fields that reach the mixer only through pushSettings, at play, resume, fadeIn and update.
 * The mixer counts ends, and update collects them and hands them to complete, so onComplete runs
 * from update and not from the mixer.
 */
#include "flixel/sound/FlxSound.h"

#include <algorithm>
#include <cmath>

#include "audio/OggDecoder.h"
#include "audio/SoundCache.h"
#include "core/Log.h"

namespace {
audio::Mixer& mixer() { return audio::Mixer::instance(); }
} // namespace

FlxSound::~FlxSound() { release(); }

void FlxSound::release() {
    if (voice) mixer().release(voice);
    voice = {};
}

// The old voice goes first, so loading over a playing sound cuts it off and leaves it stopped at
// 0. A null pcm makes no voice and marks the sound missing.
void FlxSound::attach(std::shared_ptr<const audio::PcmBuffer> pcm) {
    release();
    state = State::Stopped;
    heldMs = 0;
    fade = {};
    missing = !pcm;
    missingDue = false;
    if (pcm) voice = mixer().create(std::move(pcm));
}

FlxSound& FlxSound::loadEmbedded(const std::string& assetId, bool loop, bool destroyAfter,
                                 std::function<void()> complete) {
    if (destroyed) return *this;
    attach(audio::SoundCache::instance().get(assetId));
    id = assetId;
    looped = loop;
    autoDestroy = destroyAfter;
    onComplete = std::move(complete);
    return *this;
}

FlxSound& FlxSound::loadFromBytes(std::vector<uint8_t> bytes, bool loop, bool destroyAfter,
                                  std::function<void()> complete) {
    if (destroyed) return *this;
    std::string error;
    auto pcm = audio::OggDecoder::decodeBytes(std::move(bytes), mixer().sampleRate(), &error);
    if (!pcm) TRACE("Could not decode sound bytes: " + error);
    attach(std::move(pcm));
    // Bytes that are not a sound give an empty sound, which never completes.
    missing = false;
    id.clear();
    looped = loop;
    autoDestroy = destroyAfter;
    onComplete = std::move(complete);
    return *this;
}

void FlxSound::pushSettings() {
    if (!voice) return;
    // The field keeps whatever was written and only the mixer gets a bounded value: 1.5 plays as
    // 1, NaN as 0.
    mixer().setVolume(voice, static_cast<float>(std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0)));
    mixer().setLooped(voice, looped);
}

FlxSound& FlxSound::play(bool forceRestart, double startTime) {
    if (destroyed) return *this;
    if (!forceRestart && state == State::Playing) return *this;
    if (!forceRestart && state == State::Paused) {
        resume();
        return *this;
    }
    setTime(startTime);
    if (voice) mixer().takeCompletions(voice); // an end from an earlier run is not this run's
    state = State::Playing;
    // Armed at each start, so a missing sound reports one completion per run, from update and not
    // from within play.
    missingDue = missing;
    pushSettings();
    if (voice) mixer().setPlaying(voice, true);
    return *this;
}

void FlxSound::pause() {
    if (destroyed || state != State::Playing) return;
    if (voice) mixer().setPlaying(voice, false);
    state = State::Paused;
}

void FlxSound::resume() {
    if (destroyed || state != State::Paused) return;
    state = State::Playing;
    pushSettings();
    if (voice) mixer().setPlaying(voice, true);
}

void FlxSound::stop() {
    if (destroyed) return;
    if (voice) {
        mixer().setPlaying(voice, false);
        mixer().takeCompletions(voice);
    }
    state = State::Stopped;
    missingDue = false;
    setTime(0);
}

void FlxSound::fadeIn(double duration, double from, double to) {
    if (destroyed) return;
    if (state != State::Playing) play();
    volume = from;
    fade = {true, from, to, duration, 0};
    // A zero, negative or NaN duration ends here: update(0) takes t as 1 and jumps to the target.
    if (!(duration > 0)) update(0);
    pushSettings();
}

void FlxSound::fadeOut(double duration, double to) {
    if (destroyed) return;
    // Starts from the current volume, so it can take over a fade in that has reached 0.4 without a
    // jump.
    fade = {true, volume, to, duration, 0};
    if (!(duration > 0)) update(0);
}

double FlxSound::time() {
    if (!voice) return heldMs;
    return mixer().time(voice);
}

double FlxSound::timeAt(double clockMs) {
    if (!voice) return heldMs;
    return mixer().timeAt(voice, clockMs);
}

void FlxSound::setTime(double ms) {
    if (destroyed) return;
    if (!std::isfinite(ms)) ms = 0;
    if (!voice) {
        // A missing sound stays at 0, while an empty one reports back the position it was given.
        heldMs = missing ? 0 : ms;
        return;
    }
    // The mixer seeks in whole sample frames: 1500 ms at 44100 Hz is frame 66150, and a negative
    // time goes to 0.
    const double frame = std::round(std::max(0.0, ms) * mixer().sampleRate() / 1000.0);
    mixer().setPosition(voice, toInt64Safe(frame));
}

double FlxSound::length() {
    if (!voice) return 0;
    return static_cast<double>(mixer().frames(voice)) * 1000.0 / mixer().sampleRate();
}

void FlxSound::complete(int times) {
    // The callback may destroy or replay this sound, or drop the last outside reference to it.
    auto keep = weak_from_this().lock();
    // Three wraps found in one update give three calls, unless a callback destroys the sound in
    // between.
    for (int i = 0; i < times && !destroyed; ++i) {
        // Stopped before the callback, so that a play() inside it starts a new run; the test after
        // the loop then sees Playing and spares the sound from autoDestroy.
        if (!looped) state = State::Stopped;
        if (onComplete) {
            // Called through a copy, because the callback may load or destroy this sound and so
            // replace onComplete while it is running.
            auto callback = onComplete;
            callback();
        }
        if (!looped) break;
    }
    if (!destroyed && !looped && state == State::Stopped && autoDestroy) destroy();
}

void FlxSound::update(double elapsed) {
    if (destroyed) return;
    if (fade.active) {
        fade.elapsed += std::max(0.0, elapsed);
        const double t = fade.duration > 0 ? std::min(1.0, fade.elapsed / fade.duration) : 1.0;
        // Going from 1 to 0.2 over 2, with 0.5 elapsed, t is 0.25 and the volume 0.8. The end
        // assigns the target itself, so no rounding error stays behind.
        volume = t >= 1.0 ? fade.to : fade.from + (fade.to - fade.from) * t;
        if (t >= 1.0) fade.active = false;
    }
    pushSettings();
    if (state != State::Playing) return;
    if (missingDue) {
        missingDue = false;
        complete(1);
        return;
    }
    if (!voice) return;
    const int ends = mixer().takeCompletions(voice);
    if (ends > 0) complete(looped ? ends : 1);
}

void FlxSound::destroy() {
    if (destroyed) return;
    release();
    state = State::Stopped;
    fade = {};
    onComplete = nullptr;
    FlxBasic::destroy();
}

const PropertyTable& FlxSound::soundTable() {
    static const PropertyTable table = [] {
        PropertyTable t(&FlxBasic::basicTable());
        t.number<FlxSound>("volume", &FlxSound::volume);
        t.number<FlxSound>(
            "time", [](FlxSound& s) { return s.time(); }, [](FlxSound& s, double v) { s.setTime(v); });
        t.number<FlxSound>("length", [](FlxSound& s) { return s.length(); });
        t.boolean<FlxSound>("looped", &FlxSound::looped);
        t.boolean<FlxSound>("persist", &FlxSound::persist);
        t.boolean<FlxSound>("autoDestroy", &FlxSound::autoDestroy);
        t.boolean<FlxSound>("playing", [](FlxSound& s) { return s.playing(); });
        return t;
    }();
    return table;
}

const PropertyTable& FlxSound::propertyTable() const { return soundTable(); }
