#include "SongClock.h"

#include <algorithm>
#include <cmath>

#include "Conductor.h"
#include "audio/Mixer.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/sound/FlxSound.h"

namespace {
// How far the clock has gone on since a frame's clock time (never less than nothing).
double since(double frameMs) { return std::max(0.0, FlxG::clockMs() - frameMs); }
} // namespace

void SongClock::setSource(std::shared_ptr<FlxSound> source) { src = std::move(source); }

void SongClock::set(double position, double clockMs) {
    pos = std::isfinite(position) ? position : 0;
    frameMs = clockMs;
    publish();
}

void SongClock::setRunning(bool on) { runs = on; }

bool SongClock::followingSource() const {
    // An empty or missing sound has no voice to follow: its time never moves.
    return src && !src->isDestroyed() && src->playing() && src->length() > 0;
}

void SongClock::frame(double clockMs) {
    if (followingSource()) {
        pos = src->timeAt(clockMs);
    } else {
        // A position written from outside (a modchart, the editor's start) is where it goes on from.
        pos = Conductor::songPosition;
        if (runs && clockMs > frameMs) pos += clockMs - frameMs;
    }
    frameMs = clockMs;
    publish();
}

void SongClock::frame() { frame(frameClockNow()); }

double SongClock::frameClockNow() {
    if (FlxG::game) return FlxG::game->frameClockMs();
    return FlxG::clockMs();
}

double SongClock::timeAt(double clockMs) const {
    if (followingSource()) return src->timeAt(clockMs);
    if (runs) return pos + (clockMs - frameMs);
    return pos;
}

void SongClock::startSource(double position, FlxSound* voices) {
    // The source is heard from `position` at this frame's clock; it can only start now, so it starts as
    // far in as the clock has gone on since.
    const double heardNow = position + since(frameMs);
    {
        audio::Mixer::Batch together;
        for (FlxSound* s : {src.get(), voices}) {
            if (!s) continue;
            s->play();
            s->setTime(heardNow);
        }
    }
    runs = true;
    pos = position;
    publish();
}

bool SongClock::drifted(FlxSound* voice) const {
    if (!voice || !voice->playing() || voice->length() <= 0) return false;
    const double t = voice->timeAt(frameMs);
    return t > pos + kResyncMs || t < pos - kResyncMs;
}

void SongClock::resync(FlxSound* voices) {
    audio::Mixer::Batch together;
    if (voices) voices->pause();
    if (src) {
        src->play();
        if (followingSource()) pos = src->timeAt(frameMs);
    }
    if (!voices) {
        publish();
        return;
    }
    // Aligned from now on: the voices pick up where the source is heard now.
    voices->setTime(src && followingSource() ? src->time() : pos + since(frameMs));
    voices->play();
    publish();
}

void SongClock::publish() const { Conductor::songPosition = pos; }
