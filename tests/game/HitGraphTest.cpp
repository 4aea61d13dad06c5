/*
 * Checks the hit graph by building it from a replay, painting it into a bitmap and reading pixels
 * back. The replay's safe frames set the vertical scale, and from it follow the labels, the timing
 * bands and the rows of the points. rowOf repeats that mapping so the tests can tell where a
 * timing should land. The horizontal axis depends on the music in FlxG::sound, so most tests run
 * without any.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "HitGraph.h"
#include "Replay.h"
#include "SettingsSlot.h"
#include "audio/SoundCache.h"
#include "flixel/FlxG.h"
#include "openfl/display/BitmapData.h"
#include "support/HeadlessScope.h"

namespace {

class HitGraphTest : public SettingsSlot {
protected:
    // The last test leaves a track loaded, so the sound system is shut down before the sound cache
    // is emptied.
    void TearDown() override {
        FlxG::sound.shutdown();
        audio::SoundCache::instance().clear();
        SettingsSlot::TearDown();
    }

    // No replay file is read; the graph needs just the safe frames from it.
    static Replay replayAt(int sf) {
        Replay rep("na");
        rep.replay["sf"] = sf;
        return rep;
    }

    // The graph painted into an empty transparent bitmap.
    static std::shared_ptr<openfl::BitmapData> render(const HitGraph& graph) {
        // The bitmap starts fully transparent, so a pixel with any colour in it was drawn by the
        // graph.
        auto target = std::make_shared<openfl::BitmapData>(graph._width, graph._height, true, 0);
        target->draw(graph);
        return target;
    }

    // Where a timing value lands, at the scale of the given safe frames.
    static double rowOf(double value, double safeZone, int height) {
        // The range is the safe zone plus 95 ms on both sides, and larger values land higher up.
        // With a safe zone of 166 and a height of 240, 0 ms gives 240 - 120 - 1 = 119 and -200 ms
        // gives about 211.
        const double min = -(safeZone + 95), max = safeZone + 95;
        return height - (value - min) / (max - min) * height - 1;
    }

    // As a member it outlives TearDown, so the sound shutdown still runs inside the headless
    // setup.
    HeadlessScope headless;
};

TEST_F(HitGraphTest, TheScaleAndLabelsFollowTheReplaysSafeFrames) {
    struct Case {
        int sf;
        double min, max;
        const char* early;
        const char* late;
    };
    // Ten frames are 10 / 60 s, cut down to 166 ms, and 166 + 95 = 261. Five frames are cut to 83
    // ms, which gives 178.
    for (const Case& c : {Case{10, -261, 261, "Early (-166ms)", "Late (166ms)"},
                          Case{5, -178, 178, "Early (-83ms)", "Late (83ms)"}}) {
        const HitGraph graph(780, 45, 495, 240, replayAt(c.sf));
        EXPECT_EQ(graph.minValue, c.min);
        EXPECT_EQ(graph.maxValue, c.max);
        EXPECT_EQ(graph.x, 780);
        EXPECT_EQ(graph._axis->x, 10);
        // The count and order of the children matter, because the checks below fetch the labels
        // and the axis by index.
        ASSERT_EQ(graph.numChildren(), 3);
        EXPECT_EQ(std::dynamic_pointer_cast<openfl::TextField>(graph.getChildAt(0))->text(), c.early);
        EXPECT_EQ(std::dynamic_pointer_cast<openfl::TextField>(graph.getChildAt(1))->text(), c.late);
        EXPECT_EQ(graph.getChildAt(0)->y, 220) << "early hits (negative) are drawn low";
        EXPECT_EQ(graph.getChildAt(1)->y, 10) << "late hits (positive) are drawn high";
        EXPECT_EQ(graph.getChildAt(2), graph._axis);
    }
}

TEST_F(HitGraphTest, BandsSitAtTheWindowsTimesTheSafeFrameScale) {
    // Column 200 crosses every band and nothing else; green is the sick window, red tones the rest.
    for (const int sf : {10, 5}) {
        HitGraph graph(0, 0, 495, 240, replayAt(sf));
        graph.update();
        const auto pixels = render(graph);
        const double safeZone = std::floor(sf / 60.0 * 1000);
        // The bands shrink with the safe zone: at 5 frames the scale is 83 / 166 = 0.5 and the
        // sick band moves from 45 to 22.5 ms.
        const double ts = safeZone / 166;
        std::set<int> green, red;
        for (int y = 0; y < 240; ++y) {
            const uint32_t p = pixels->getPixel32(200, y);
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // A row counts as soon as one channel alone is lit, at any strength, so the faded
            // edges of a line count too. The 1.5 row allowance below makes up for that.
            if (g > 0 && r == 0 && b == 0) green.insert(y);
            if (r > 0 && g == 0 && b == 0) red.insert(y);
        }
        auto near = [](const std::set<int>& rows, double y) {
            for (int row : rows)
                if (std::abs(row - y) <= 1.5) return true;
            return false;
        };
        for (double ms : {45.0, -45.0})
            EXPECT_TRUE(near(green, rowOf(ts * ms, safeZone, 240))) << sf << " frames, " << ms;
        for (double ms : {90.0, 135.0, 166.0, -90.0, -135.0, -166.0})
            EXPECT_TRUE(near(red, rowOf(ts * ms, safeZone, 240))) << sf << " frames, " << ms;
        // Nothing green away from the two sick bands.
        for (int row : green)
            EXPECT_TRUE(std::abs(row - rowOf(ts * 45, safeZone, 240)) <= 1.5 ||
                        std::abs(row - rowOf(ts * -45, safeZone, 240)) <= 1.5)
                << sf << " frames, row " << row;
    }
}

TEST_F(HitGraphTest, PointsTakeTheirJudgementsColour) {
    HitGraph graph(0, 0, 495, 240, replayAt(10));
    struct Case {
        const char* judge;
        double diff;
        uint32_t color;
    };
    // The timings do not fit their judgements on purpose: the colour has to come from the name.
    // They lie 80 ms apart, about 37 rows, so the squares cannot overlap. "Sick" with a capital is
    // an unknown name and turns white.
    const Case cases[] = {{"sick", -200, 0x00FFFF}, {"good", -120, 0x00FF00}, {"bad", -40, 0xFF0000},
                          {"shit", 40, 0x8B0000},   {"miss", 120, 0x580000},  {"Sick", 200, 0xFFFFFF}};
    for (const Case& c : cases)
        graph.addToHistory(c.diff, c.judge, 1000);
    graph.update();
    const auto pixels = render(graph);
    for (const Case& c : cases) {
        // No music: every point stands at x 0; the middle of the 4 x 4 square shows the fill.
        const int y = static_cast<int>(std::round(rowOf(c.diff, 166, 240))) + 2;
        // The top byte is alpha, so the fill must also be fully opaque.
        EXPECT_EQ(pixels->getPixel32(2, y), 0xFF000000 | c.color) << c.judge;
    }
    // The snapshot holds the same picture.
    ASSERT_TRUE(graph.bitmap && graph.bitmap->bitmapData);
    // For -200 ms the row is 211, and two more reach the middle of the square at 213.
    const int sickRow = static_cast<int>(std::round(rowOf(-200, 166, 240))) + 2;
    EXPECT_EQ(graph.bitmap->bitmapData->getPixel32(2, sickRow), 0xFF00FFFF);
}

TEST_F(HitGraphTest, TimeMapsAcrossTheWidthByTheMusicLength) {
    HitGraph graph(0, 0, 495, 240, replayAt(10));
    graph.update();
    EXPECT_EQ(graph.fitX(5000), 0); // no music
    FlxG::sound.playMusic("tests/fixtures/sound/blip-100ms.ogg");
    // Without the track the length call below would go through a null pointer, and a length of 0
    // would make the halfway check pointless.
    ASSERT_TRUE(FlxG::sound.music);
    const double length = FlxG::sound.music->length();
    ASSERT_GT(length, 0);
    // The mapping is linear, so half the track falls on half the width, whatever the decoded
    // length of the fixture is.
    EXPECT_DOUBLE_EQ(graph.fitX(length / 2), graph.width() / 2);
    EXPECT_DOUBLE_EQ(graph.fitX(0), 0);
}

} // namespace
