// Plays a generated chart on the headless play screen at 60, 120 and 240 frames a second, pressing each
// note at its strum time + d for known offsets d over ±130 ms, and prints the largest difference between
// the recorded timing and d at each rate. Presses land between frames; a reading bound to the frame would
// be off by up to one frame. Fixed random seed.
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Conductor.h"
#include "PlayState.h"
#include "TimingBench.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"

namespace {

constexpr int NOTES = 40;
constexpr double FIRST = 2000, SPACING = 450;
const int laneKeys[4] = {FlxKey::LEFT, FlxKey::DOWN, FlxKey::UP, FlxKey::RIGHT};

// Largest |recorded timing - d| over the chart at one frame rate.
double run(double fps, const std::vector<int>& lanes, const std::vector<double>& offsets, int& judged,
           double& frameBound) {
    timingbench::HeadlessPlay play(timingbench::chart(lanes, FIRST, SPACING, 12, false));
    auto step = [&] { play.step(1.0 / fps); };
    auto* ps = play.screen;
    play.playToStart(1.0 / fps);
    int next = 0;
    bool pending = false;
    double worst = 0;
    while (next < NOTES && Conductor::songPosition < FIRST + SPACING * NOTES + 1000) {
        if (!pending) {
            // The music's own position is the truth: it runs at one ms a ms from its last reading.
            const double musicNow = FlxG::sound.music->time();
            const double target = FIRST + SPACING * next + offsets[static_cast<size_t>(next)];
            const double atClock = play.nowMs() + (target - musicNow);
            if (atClock < play.nowMs() + 1000.0 / fps) {
                play.press(laneKeys[lanes[static_cast<size_t>(next)]], atClock);
                pending = true;
            }
        }
        const size_t before = ps->saveNotes.size();
        const double framePosition = Conductor::songPosition;
        step();
        if (pending && ps->saveNotes.size() > before) {
            const double recorded = ps->saveNotes.back()[3];
            const double d = offsets[static_cast<size_t>(next)];
            worst = std::max(worst, std::abs(recorded - d));
            // What the press would read from the position of the frame that delivered it.
            frameBound = std::max(frameBound, std::abs(framePosition - (FIRST + SPACING * next) - d));
            ++judged;
            ++next;
            pending = false;
        } else if (pending && Conductor::songPosition > FIRST + SPACING * next + 200) {
            ++next; // not judged (the note went by)
            pending = false;
        }
    }
    return worst;
}

} // namespace

int main() {
    char saveDir[] = "/tmp/presstiming-bench-XXXXXX";
    if (!timingbench::useFreshSaveFolder(saveDir)) return 1;
    timingbench::firstStartSettingsHeadless();

    std::mt19937 rng(2026);
    std::vector<int> lanes;
    std::vector<double> offsets;
    for (int i = 0; i < NOTES; ++i) {
        lanes.push_back(static_cast<int>(rng() % 4));
        offsets.push_back(-130 + 260.0 * i / (NOTES - 1));
    }
    std::printf("presses: %d, offsets d from -130 to +130 ms\n", NOTES);
    for (double fps : {60.0, 120.0, 240.0}) {
        int judged = 0;
        double frameBound = 0;
        const double worst = run(fps, lanes, offsets, judged, frameBound);
        std::printf("%3.0f fps: largest |recorded - d| %.3f ms over %d judged presses (goal: at most 1 ms); "
                    "frame-bound reading %.3f ms\n",
                    fps, worst, judged, frameBound);
    }
    return 0;
}
