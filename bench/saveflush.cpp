// Holding Right on the options screen's offset line changes the save slot every frame, and the screen
// flushes the slot every frame. The slot also holds the chart editor's autosave, the whole chart as text.
// With the autosave of a 20,000-note chart in it, this measures what one such frame costs the main
// thread: the flush handed to the slot's writer, against a flush that writes the file itself.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/Json.h"
#include "flixel/util/FlxSave.h"
#include "sys/FileSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// A chart of 20,000 notes in sections of 16, as the editor's autosave stores it (compact JSON).
std::string autosaveOf(int notes, std::mt19937& random) {
    std::uniform_int_distribution<int> lane(0, 7);
    std::uniform_int_distribution<int> hold(0, 9);
    json::Value sections = json::Value::array();
    double time = 0;
    for (int n = 0; n < notes; n += 16) {
        json::Value sectionNotes = json::Value::array();
        for (int i = 0; i < 16 && n + i < notes; ++i) {
            time += 150.123;
            sectionNotes.push_back(
                json::Value::array({time, lane(random), hold(random) == 0 ? 300.5 : 0.0, false}));
        }
        sections.push_back(json::Value::object({{"lengthInSteps", 16},
                                                {"typeOfSection", 0},
                                                {"mustHitSection", n % 32 == 0},
                                                {"bpm", 150},
                                                {"changeBPM", false},
                                                {"altAnim", false},
                                                {"p1AltAnim", false},
                                                {"p2AltAnim", false},
                                                {"startTime", time - 2400},
                                                {"endTime", time},
                                                {"sectionNotes", std::move(sectionNotes)}}));
    }
    json::Value song = json::Value::object({{"song", json::Value::object({{"song", "Bench"},
                                                                          {"notes", std::move(sections)},
                                                                          {"bpm", 150},
                                                                          {"needsVoices", true},
                                                                          {"speed", 2.2}})}});
    return json::write(song);
}

struct Figures {
    double mean = 0, worst = 0, p99 = 0;
    int worstFrame = 0;
};

template <class Flush>
Figures heldRight(FlxSave& save, int frames, Flush flush) {
    Figures f;
    std::vector<double> all;
    double offset = 0;
    for (int i = 0; i < frames; ++i) {
        offset += 0.1;
        save.set("offset", offset);
        const auto start = Clock::now();
        flush();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        f.mean += ms / frames;
        if (ms > f.worst) {
            f.worst = ms;
            f.worstFrame = i;
        }
        all.push_back(ms);
    }
    std::sort(all.begin(), all.end());
    f.p99 = all[all.size() * 99 / 100];
    return f;
}

} // namespace

int main() {
    char folder[] = "/tmp/mirefang-saveflush-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("MIREFANG_SAVE_DIR", folder, 1);

    std::mt19937 random(20261231);
    FlxSave save;
    save.bind("grooba", "wrenfield88");
    for (const char* key : {"downscroll", "ghost", "fps", "fpsRain", "watermark", "antialiasing"})
        save.set(key, true);
    save.set("fpsCap", 120);
    save.set("autosave", autosaveOf(20000, random));
    std::printf("slot with an autosave of %.2f MB\n", save.getString("autosave").size() / 1e6);
    save.flush();

    const int frames = 600; // ten seconds of a held key at 60 frames per second
    const Figures later = heldRight(save, frames, [&] { save.flushLater(); });
    save.waitForWrites();
    const Figures now = heldRight(save, 120, [&] { save.flush(); });

    std::printf("flushLater, main thread  mean %6.3f ms  99th %6.3f ms  worst %6.3f ms   goal mean <= 0.2 ms "
                "  %s  (worst at frame %d)\n",
                later.mean, later.p99, later.worst, later.mean <= 0.2 ? "met" : "MISSED", later.worstFrame);
    std::printf("flush (reference)        mean %6.3f ms  99th %6.3f ms  worst %6.3f ms\n", now.mean, now.p99,
                now.worst);

    save.erase();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
