// Presses judged against what the player hears, through the real play screen on the headless backend.
// The device is modelled as a sound card: whole buffers of 0 (exact pulls), 1024 or 4096 frames, the
// next one taken while the last plays. For each case every note is pressed at strum + d (d spread over
// +-100 ms, fixed seed), at the clock time the song is heard there, and the largest
// |recorded timing - d| is printed with the presses judged and the ratings that differ from d's own.
// The heard song runs one ms a ms from the moment its 0 is heard (nothing stalls the device here), so
// that moment, read once when the song has begun, places every press.
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Conductor.h"
#include "PlayState.h"
#include "Ratings.h"
#include "TimingBench.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"

namespace {

constexpr double FIRST = 2000, SPACING = 300;
constexpr int NOTES = 90; // 29 s: within the instrumental and the chart's sections
const int laneKeys[4] = {FlxKey::LEFT, FlxKey::DOWN, FlxKey::UP, FlxKey::RIGHT};

struct Case {
    std::string name;
    int buffer = 0;
    double fps = 60;
    // The next frame's length in s, given the frame's index and the song position it starts at.
    std::function<double(int, double)> frameLength;
    bool atBoundaries = false; // presses 1 us before or after a frame's start
};

struct Result {
    double worst = 0;
    int judged = 0, pressed = 0, ratingsChanged = 0;
};

std::string rating(double d) { return Ratings::CalculateRating(d); }

Result run(const Case& c, const std::vector<int>& lanes, const std::vector<double>& offsets) {
    timingbench::HeadlessPlay play(timingbench::chart(lanes, FIRST, SPACING, 14, false), c.buffer);
    int frameIndex = 0;
    double nextLength = 1.0 / c.fps;
    auto step = [&] {
        play.step(nextLength);
        nextLength = c.frameLength ? c.frameLength(++frameIndex, Conductor::songPosition) : 1.0 / c.fps;
    };

    auto* ps = play.screen;
    for (int i = 0; i < 100000 && !ps->songStarted; ++i)
        step();
    for (int i = 0; i < 30; ++i)
        step();
    // The clock time at which the song's 0 is heard.
    const double zeroAt = play.nowMs() - FlxG::sound.music->time();

    Result r;
    int next = 0;
    bool pending = false;
    double d = 0;
    while (next < NOTES && play.nowMs() - zeroAt < FIRST + SPACING * NOTES + 1000) {
        const double strum = FIRST + SPACING * next;
        if (!pending) {
            double at = zeroAt + strum + offsets[static_cast<size_t>(next)];
            const double frameEnd = play.nowMs() + nextLength * 1000;
            if (at < frameEnd) {
                if (c.atBoundaries) at = (next % 2 ? frameEnd + 0.001 : frameEnd - 0.001);
                d = at - zeroAt - strum;
                play.press(laneKeys[lanes[static_cast<size_t>(next)]], at);
                pending = true;
                ++r.pressed;
            }
        }
        const size_t before = ps->saveNotes.size();
        step();
        if (pending && ps->saveNotes.size() > before) {
            const double recorded = ps->saveNotes.back()[3];
            r.worst = std::max(r.worst, std::abs(recorded - d));
            if (rating(recorded) != rating(d)) ++r.ratingsChanged;
            ++r.judged;
            ++next;
            pending = false;
        } else if (pending && play.nowMs() - zeroAt > strum + 400) {
            ++next; // not judged: the note went by
            pending = false;
        }
    }
    return r;
}

} // namespace

int main() {
    char saveDir[] = "/tmp/heardtiming-bench-XXXXXX";
    if (!timingbench::useFreshSaveFolder(saveDir)) return 1;
    timingbench::firstStartSettingsHeadless();

    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> spread(-100, 100);
    std::vector<int> lanes;
    std::vector<double> offsets;
    for (int i = 0; i < NOTES; ++i) {
        lanes.push_back(static_cast<int>(rng() % 4));
        offsets.push_back(spread(rng));
    }

    std::vector<Case> cases;
    for (int buffer : {0, 1024, 4096})
        for (double fps : {30.0, 60.0, 120.0, 240.0})
            cases.push_back(
                {"buffer " + std::to_string(buffer) + ", " + std::to_string(static_cast<int>(fps)) + " fps",
                 buffer, fps, nullptr, false});
    // A 21 ms frame wherever a frame would cross a step (150 ms at 100 bpm).
    auto busyAcrossSteps = [](int, double position) {
        const double stepMs = 150;
        return std::floor((position + 1000.0 / 60) / stepMs) != std::floor(position / stepMs) ? 0.021
                                                                                              : 1.0 / 60;
    };
    for (int buffer : {0, 1024})
        cases.push_back({"buffer " + std::to_string(buffer) + ", 60 fps, a 21 ms frame across each step",
                         buffer, 60, busyAcrossSteps, false});
    for (double hitch : {0.120, 0.250})
        for (int buffer : {0, 1024})
            cases.push_back({"buffer " + std::to_string(buffer) + ", 60 fps, a " +
                                 std::to_string(static_cast<int>(hitch * 1000)) + " ms hitch every 7th frame",
                             buffer, 60, [hitch](int i, double) { return i % 7 == 0 ? hitch : 1.0 / 60; },
                             false});
    for (int buffer : {0, 1024, 4096})
        for (double fps : {60.0, 120.0})
            cases.push_back({"buffer " + std::to_string(buffer) + ", " +
                                 std::to_string(static_cast<int>(fps)) +
                                 " fps, presses 1 us before/after a frame's start",
                             buffer, fps, nullptr, true});

    std::printf(
        "presses: %d per case at strum + d, d within +-100 ms; goal: largest |recorded - d| at most 1 ms, "
        "every press judged\n",
        NOTES);
    double overall = 0;
    for (const Case& c : cases) {
        const Result r = run(c, lanes, offsets);
        overall = std::max(overall, r.worst);
        std::printf("%-66s largest |recorded - d| %8.3f ms, judged %3d of %3d, ratings changed %3d\n",
                    c.name.c_str(), r.worst, r.judged, r.pressed, r.ratingsChanged);
    }
    std::printf("over every case: largest |recorded - d| %.3f ms (goal: at most 1 ms)\n", overall);
    return 0;
}
