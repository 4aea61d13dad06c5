/*
 * Turns the song position into steps and beats on each update, and does the frame-rate and
 * counter-colour upkeep shared by the screens built on it. update works out a target step from a
 * tempo segment or from the plain tempo, then BeatClock::walkTo brings the counters there with
 * stepHit as its callback, and stepHit raises beatHit on every fourth step.
 */
#include "MusicBeatState.h"

#include <cmath>

#include "BeatClock.h"
#include "Conductor.h"
#include "Main.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "TimingStruct.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "services/Browser.h"

// Static, so the rainbow goes on from the same colour when the screen changes.
int MusicBeatState::currentColor = 0;

namespace {

// The saved cap when it is a usable frame rate; a missing or broken one leaves the cap as it is.
std::optional<double> savedCap() {
    auto cap = Settings::read(Setting::fpsCap);
    if (!cap || !std::isfinite(*cap) || *cap <= 0) return std::nullopt;
    return cap;
}

std::string regionText(const FlxRect& r) {
    return "(x: " + formatNumber(r.x) + " | y: " + formatNumber(r.y) + " | w: " + formatNumber(r.width) +
           " | h: " + formatNumber(r.height) + ")";
}

} // namespace

MusicBeatState::MusicBeatState(std::shared_ptr<TransitionData> transIn,
                               std::shared_ptr<TransitionData> transOut)
    : FlxUIState(std::move(transIn), std::move(transOut)) {}

void MusicBeatState::create() {
    // The segments are static and outlast a screen. A song with tempo changes must add its own
    // after this call, or they are wiped.
    TimingStruct::clearTimings();
    if (auto cap = savedCap(); cap && Main::get()) Main::get()->setFPSCap(*cap);
    if (transIn) TRACE("reg " + regionText(transIn->region));
    FlxUIState::create();
}

void MusicBeatState::update(double elapsed) {
    const double p = Conductor::songPosition;
    // Before the song starts no step is walked and no hit is raised; the step and beat counters
    // keep their values.
    if (p < 0) {
        curDecimalBeat = 0;
    } else {
        int target = 0;
        bool ruleA = false;
        if (TimingStruct::AllTimings.size() >= 2) {
            // A position no segment covers (gaps from out-of-order events) falls back to the plain tempo.
            if (const TimingStruct* seg = TimingStruct::getTimingAtTimestamp(p)) {
                ruleA = true;
                const double beatMs = (60 / seg->bpm) * 1000;
                Conductor::crochet = beatMs;
                // startTime is in seconds, the position in milliseconds. For a segment at 120 bpm
                // from 10 s, beat 20, step 80, position 10500 gives beat 20 + 0.5 * 2 = 21 and
                // step 500 / 125 + 80 = 84.
                curDecimalBeat = seg->startBeat + (p / 1000 - seg->startTime) * (seg->bpm / 60);
                target =
                    toInt32Safe(std::floor((p - seg->startTime * 1000) / (beatMs * 0.25) + seg->startStep));
            }
        }
        if (!ruleA) {
            curDecimalBeat = (Conductor::bpm / 60) * (p / 1000);
            target = toInt32Safe(std::floor(p / Conductor::stepCrochet));
        }
        bool wentBack = BeatClock::walkTo({curStep, curBeat, lastBeat}, target, [this] { stepHit(); });
        if (wentBack)
            TRACE(std::string(ruleA ? "" : "(no bpm change) ") + "reset steps for some reason?? at " +
                  formatNumber(p));
        // Undoes the beat length a tempo segment may have left behind. It runs after the walk, so
        // step handlers called in this update still see the earlier value.
        if (!ruleA) Conductor::crochet = (60 / Conductor::bpm) * 1000;
    }

    // Six updates are counted and the seventh changes the colour. The wrap at 7 matches the size
    // of array and must come before the indexing.
    if (Settings::read(Setting::fpsRain) && skippedFrames >= 6) {
        if (currentColor >= 7) currentColor = 0;
        if (Main* m = Main::get()) m->changeFPSColor(array[static_cast<size_t>(currentColor)]);
        currentColor += 1;
        skippedFrames = 0;
    } else {
        skippedFrames += 1;
    }

    // Picks up a changed setting while the screen runs. Comparing first avoids setting the same
    // cap on each update, and a saved cap above 290 is applied in create only.
    if (Main* m = Main::get())
        if (auto cap = savedCap(); cap && *cap != m->getFPSCap() && *cap <= 290) m->setFPSCap(*cap);

    FlxUIState::update(elapsed);
}

std::shared_ptr<Controls> MusicBeatState::controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
}

// An override has to call this version, or beatHit is no longer raised.
void MusicBeatState::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

void MusicBeatState::updateBeat() {
    lastBeat = curBeat;
    curBeat = BeatClock::beatOf(curStep);
}

int MusicBeatState::updateCurStep() { return BeatClock::stepByTempoMap(false); }

std::shared_ptr<FlxBasic> MusicBeatState::add(std::shared_ptr<FlxBasic> obj) {
    // The list takes its copy before obj is moved away in the next line.
    if (Settings::read(Setting::optimize)) assets.push_back(obj);
    return FlxUIState::add(std::move(obj));
}

void MusicBeatState::clean() {
    if (!Settings::read(Setting::optimize)) return;
    for (auto& a : assets)
        remove(a, true);
}

void MusicBeatState::fancyOpenURL(const std::string& url) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and it is case-sensitive.
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    services::openURL(web ? url : "http://" + url);
}
