// Loading and upgrading a large chart, and reading and converting a long StepMania file.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "Song.h"
#include "TimingStruct.h"
#include "core/Json.h"
#include "openfl/utils/Assets.h"
#include "smTools/SMFile.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// Calls body runs times and keeps the shortest time, because scheduling and cold caches can only
// lengthen a run. All that body does is inside the measure, including any setup or copy it makes.
// With runs at 0 the result stays at the 1e300 starting value.
double millisecondsOf(const std::function<void()>& body, int runs) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

// 20,000 notes in 1,250 sections of 16, an old chart with a tempo change every 50 sections.
std::string bigChart() {
    json::Value song = {{"song", "Bench"},
                        {"bpm", 150},
                        {"needsVoices", true},
                        {"speed", 2.2},
                        {"notes", json::Value::array()}};
    for (int s = 0; s < 1250; ++s) {
        // The tempo alternates at the marked sections: section 49 switches to 180, section 99 back
        // to 150, section 149 to 180 again.
        json::Value section = {{"lengthInSteps", 16},
                               {"mustHitSection", s % 2 == 0},
                               {"changeBPM", s % 50 == 49},
                               {"bpm", s % 100 == 49 ? 180 : 150},
                               {"sectionNotes", json::Value::array()}};
        // Times are spaced for 150 bpm throughout, where a step lasts 60000 / 150 / 4 = 100 ms and
        // a section 1,600 ms: note 3 of section 2 falls at 3,500. Notes 0, 5, 10 and 15 of each
        // section get the length 200.
        for (int n = 0; n < 16; ++n)
            section["sectionNotes"].push_back(
                json::Value::array({s * 1600.0 + n * 100, n % 8, n % 5 == 0 ? 200 : 0}));
        song["notes"].push_back(section);
    }
    return json::writeExact(json::Value{{"song", song}}, json::Indent::text("\t"));
}

// 1,000 measures of 16 rows with taps, holds, rolls and mines, and a tempo change every 100 measures.
std::string longStepManiaFile() {
    // The keys of this list are beats, four to a measure, so m = 100 gives "400.000=130.000" and
    // the last entry, m = 900, "3600.000=210.000".
    std::string bpms = "0.000=120.000";
    for (int m = 100; m < 1000; m += 100)
        bpms.append(",")
            .append(std::to_string(m * 4))
            .append(".000=")
            .append(std::to_string(120 + m / 10))
            .append(".000");
    std::string text =
        "#TITLE:Bench;\n#MUSIC:bench.ogg;\n#OFFSET:0.010;\n#BPMS:" + bpms +
        ";\n\n//---------------dance-single - ----------------\n#NOTES:\n     dance-single:\n     :\n"
        "     Hard:\n     9:\n     0.000,0.000,0.000,0.000,0.000:\n";
    // 2 opens a hold, 4 a roll, and 3 closes either in the same column; M is a mine. Both pairs
    // close within these 16 rows, so the measure can be repeated without leaving a hold open.
    const char* rows[16] = {"1000", "0100", "0020", "0001", "1000", "0M00", "0030", "0001",
                            "4000", "0100", "0010", "0001", "3000", "0100", "0010", "1001"};
    for (int m = 0; m < 1000; ++m) {
        for (const char* row : rows)
            text += std::string(row) + "\n";
        // A comma separates measures and the semicolon ends the note data, so only the last
        // measure gets it.
        text += m == 999 ? ";\n" : ",\n";
    }
    return text;
}

// Sections that each change the tempo, with as many tempo segments in force: the upgrade looks a segment
// up for every section, which must not cost the whole list each time.
double upgradeWithTempoEventsMs(int count) {
    json::Value events = json::Value::array();
    json::Value song = {{"song", "Tempi"}, {"bpm", 120}, {"notes", json::Value::array()}};
    for (int i = 0; i < count; ++i) {
        // The tempo runs 120 to 126 and then starts over, so no two neighbouring sections share
        // one.
        const double bpm = 120 + i % 7;
        events.push_back(Event("t", 4.0 * i, bpm, "BPM Change").toJson());
        song["notes"].push_back(
            {{"lengthInSteps", 16},
             {"changeBPM", false},
             {"bpm", bpm},
             {"sectionNotes", json::Value::array({json::Value::array({i * 100.0, 1, 0})})}});
    }
    // The segments stay in TimingStruct for the conversion below to use; building them here keeps
    // their cost out of the figure.
    TimingStruct::buildFromEvents(events);
    return millisecondsOf(
        [&] {
            // The conversion works on the chart it is given, so each run needs a fresh copy;
            // otherwise later runs would time a chart already upgraded. The copy is timed too, and
            // grows with count as well.
            json::Value copy = song;
            Song::conversionChecks(copy);
        },
        3);
}

} // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / "mirefang-bench-chartload";
    // Clears what an interrupted earlier run may have left under this fixed name.
    fs::remove_all(root);
    sys::FileSystem::createDirectory((root / "assets/data/bench").generic_string());
    sys::FileSystem::createDirectory((root / "assets/sm/bench").generic_string());
    sys::File::saveContent((root / "assets/data/bench/bench.json").generic_string(), bigChart());
    const std::string smPath = (root / "assets/sm/bench/Bench.sm").generic_string();
    sys::File::saveContent(smPath, longStepManiaFile());
    // Has to come before the first load, which finds the chart written above by its song name
    // under this root.
    openfl::Assets::setRoot(root.generic_string());

    size_t notes = 0;
    const double chartMs = millisecondsOf(
        [&] {
            // Timing segments outlive a single load, so each run starts again from one segment at
            // 150.
            TimingStruct::clearTimings();
            TimingStruct::addTiming(0, 150, -1, 0);
            json::Value song = Song::loadFromJson("bench", "bench");
            Song::conversionChecks(song);
            // Restarted in each run, so the total printed is one chart's 1,250 * 16 = 20,000 notes
            // and not the sum of five runs.
            notes = 0;
            for (const auto& section : song["notes"])
                notes += section["sectionNotes"].size();
        },
        5);

    std::string text;
    const std::string converted = (root / "assets/sm/bench/converted.json").generic_string();
    const double smMs = millisecondsOf(
        [&] {
            smTools::SMFile file = smTools::SMFile::loadFile(smPath);
            text = file.convertToGRB(converted);
        },
        5);

    // Parses the text kept from the last run, outside the timing, to show that the conversion
    // produced sections.
    const size_t sections = Song::loadFromJsonRAW(text)["notes"].size();
    std::printf("chart: %zu notes, Song::loadFromJson + conversionChecks: %.1f ms (best of 5)\n", notes,
                chartMs);
    std::printf("StepMania: 1000 measures -> %zu sections, loadFile + convertToGRB: %.1f ms "
                "(best of 5)\n",
                sections, smMs);

    // Doubling the count tells the growth apart: linear work gives a ratio near 2, a full scan of
    // the segments for every section one near 4.
    const double upgrade20k = upgradeWithTempoEventsMs(20000);
    const double upgrade40k = upgradeWithTempoEventsMs(40000);
    std::printf("conversionChecks, 20,000 sections and tempo segments: %.1f ms; 40,000: %.1f ms "
                "(goal: linear, ratio %.2f against 2)\n",
                upgrade20k, upgrade40k, upgrade40k / upgrade20k);
    fs::remove_all(root);
    return 0;
}
