/*
 * Runs the started application frame by frame and checks what a screen and an overlay derive from
 * the song position, the saved settings and the player's controls. The usual path is startProbe,
 * then a change to Conductor, TimingStruct or FlxG::save, then frame(), after which the probe's
 * counters and recorded hits are read. Much of that state is static and shared between tests, so
 * the fixture resets part of it around each test and the tests set the tempo they need.
 */
#include <gtest/gtest.h>

#include "BlankState.h"
#include "Event.h"
#include "Main.h"
#include "MusicBeatState.h"
#include "MusicBeatSubstate.h"
#include "PlayerSettings.h"
#include "engine/TempFolder.h"
#include "flixel/FlxG.h"
#include "game/ConductorScope.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"
#include "openfl/utils/Assets.h"
#include "services/Browser.h"
#include "support/HeadlessScope.h"

namespace {

struct Probe : MusicBeatState {
    std::vector<std::string> hits;
    // The step is recorded before the base method runs, so a beat reported from there lands after
    // its step, as in s4, b1.
    void stepHit() override {
        hits.push_back("s" + std::to_string(curStep));
        MusicBeatState::stepHit();
    }
    void beatHit() override { hits.push_back("b" + std::to_string(curBeat)); }
};

// The real start-up (Main at child 0) on the headless backend, with a probe screen switched in.
struct BeatScreens : ::testing::Test {
    // Members are built in declaration order, so saves has to stand above saveDir, whose
    // initialiser calls saves.str().
    TempFolder saves;
    TempFolder emptyAssets;
    ScopedEnv saveDir{"MIREFANG_SAVE_DIR", saves.str()};
    ConductorScope clock;
    HeadlessScope be;
    std::shared_ptr<Probe> probe;

    void SetUp() override {
        openfl::Lib::reset();
        openfl::Assets::setRoot(emptyAssets.str());
        Main::main();
    }
    void TearDown() override {
        openfl::Lib::reset();
        openfl::Assets::setRoot("");
        // The colour index is static and outlives the screen, so without this the rainbow test's
        // colours would depend on the tests run before it.
        MusicBeatState::currentColor = 0;
    }
    void frame(double seconds = 1.0 / 60) {
        // The clock moves first, so the frame that follows sees the elapsed time.
        be->advance(seconds);
        lime::Application::current().frame();
    }
    void startProbe() {
        probe = std::make_shared<Probe>();
        FlxG::switchState(probe);
        frame();
        // The switching frame may already report steps; dropping them leaves just the hits a test
        // causes itself.
        probe->hits.clear();
    }
};

TEST_F(BeatScreens, AJumpCallsStepHitForEveryStepAndBeatHitOnEveryFourth) {
    Conductor::changeBPM(120);
    startProbe();
    // At 120 BPM a beat is 500 ms and a step 125 ms, so this single frame jumps 8 steps, or 2
    // beats.
    Conductor::songPosition = 1000;
    frame();
    EXPECT_EQ(probe->hits,
              (std::vector<std::string>{"s1", "s2", "s3", "s4", "b1", "s5", "s6", "s7", "s8", "b2"}));
    EXPECT_EQ(probe->curBeat, 2);
    EXPECT_DOUBLE_EQ(probe->curDecimalBeat, 2);
}

TEST_F(BeatScreens, GoingBackLogsOnceAndCallsOneStepHit) {
    Conductor::changeBPM(120);
    startProbe();
    Conductor::songPosition = 40 * 125;
    frame();
    probe->hits.clear();
    // From step 40 back to step 10: the steps between are not replayed, and beat 2 comes from 10 /
    // 4 rounded down.
    Conductor::songPosition = 10 * 125;
    frame();
    EXPECT_EQ(probe->hits, (std::vector<std::string>{"s10"}));
    EXPECT_EQ(probe->curBeat, 2);
    EXPECT_EQ(ConductorScope::countLogged("(no bpm change) reset steps for some reason?? at 1250"), 1u);

    // A negative position leaves curStep at its last value, while the decimal beat is held at 0.
    Conductor::songPosition = -500;
    frame();
    EXPECT_EQ(probe->curStep, 10);
    EXPECT_EQ(probe->curDecimalBeat, 0);
}

TEST_F(BeatScreens, TwoSegmentsUseTheSegmentAtThePosition) {
    startProbe();
    TimingStruct::buildFromEvents(
        std::vector<Event>{Event("Init BPM", 0, 100, "BPM Change"), Event("faster", 16, 200, "BPM Change")});
    ASSERT_DOUBLE_EQ(TimingStruct::AllTimings[1].startTime, 9.6);
    // The first 16 beats at 100 BPM last 9.6 s, which leaves 0.4 s at 200 BPM, or 1.33 beats. The
    // total of 17.33 beats times 4 gives 69.33, hence step 69.
    Conductor::songPosition = 10000;
    frame();
    EXPECT_EQ(probe->curStep, 69);
    EXPECT_NEAR(probe->curDecimalBeat, 16 + 0.4 * 200 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(Conductor::crochet, 300);
}

TEST_F(BeatScreens, TheOverlayCountsATempoEntryOnlyAfterItsOwnTime) {
    Conductor::changeBPM(200); // 75 ms steps
    Conductor::bpmChangeMap = {{32, 200, 3200}};
    Conductor::songPosition = 3200;
    MusicBeatSubstate overlay;
    // Exactly on the entry's time the two differ: the screen already counts from step 32, while
    // the overlay still divides the whole position, 3200 / 75 = 42.67. At 3275 the overlay uses
    // the entry too: 32 + 75 / 75 = 33.
    EXPECT_EQ(std::make_shared<Probe>()->updateCurStep(), 32);
    EXPECT_EQ(overlay.updateCurStep(), 42);
    Conductor::songPosition = 3275;
    EXPECT_EQ(overlay.updateCurStep(), 33);
}

TEST_F(BeatScreens, TheSavedCapIsAppliedUpTo290AndBrokenCapsAreIgnored) {
    struct Case {
        json::Value saved;
        double before, after;
    } cases[] = {{120, 120, 120}, {144, 120, 144},    {300, 120, 120},
                 {0, 120, 120},   {"fast", 120, 120}, {json::Value(), 120, 120}};
    startProbe();
    Main* m = Main::get();
    for (auto& c : cases) {
        // Each case starts from its own cap, so the 144 applied by the second case can't leak into
        // the third.
        m->setFPSCap(c.before);
        FlxG::save.set("fpsCap", c.saved);
        frame();
        EXPECT_EQ(m->getFPSCap(), c.after) << c.saved.dump();
    }
    FlxG::save.set("fpsCap", 300);
    // A new screen is needed because the running one ignores 300 on its frames; only creation
    // accepts a cap above 290.
    FlxG::switchState(std::make_shared<Probe>());
    frame();
    EXPECT_EQ(m->getFPSCap(), 300) << "create applies any usable cap";
}

TEST_F(BeatScreens, TheRainbowChangesEverySeventhFrameAndCarriesOverScreens) {
    FlxG::save.set("fpsRain", true);
    startProbe(); // one frame already counted
    Main* m = Main::get();
    std::vector<uint32_t> seen;
    // With the frame spent in startProbe, seen[i] belongs to frame i + 2: seen[4] is frame 6, just
    // before the first change, and seen[5] is frame 7.
    for (int i = 0; i < 13; ++i) {
        frame();
        seen.push_back(m->fpsCounter->textColor());
    }
    EXPECT_EQ(seen[4], 0xFFFFFFu);
    EXPECT_EQ(seen[5], 0x9400D3u) << "frame 7 of the screen";
    EXPECT_EQ(seen[12], 0x4B0082u) << "frame 14";
    startProbe();
    // Two changes have moved the index to 2, and the new screen goes on from there instead of
    // starting at 0.
    EXPECT_EQ(MusicBeatState::currentColor, 2);
}

TEST_F(BeatScreens, BrowserAddressesGetASchemeAndOnlyWebAddressesOpen) {
    std::vector<std::string> opened;
    services::setURLOpener([&](const std::string& u) { opened.push_back(u); });
    startProbe();
    probe->fancyOpenURL("example.org/game");
    probe->fancyOpenURL("https://example.org");
    EXPECT_FALSE(services::openURL("file:///etc/passwd"));
    EXPECT_FALSE(services::openURL("https://a.example\n--help"));
    // The opener refers to the local vector, so it has to be replaced before the test returns.
    services::setURLOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/game", "https://example.org"}));
}

TEST_F(BeatScreens, WithNoSegmentAtThePositionOrOnlyOneSegmentThePlainTempoCounts) {
    Conductor::changeBPM(120); // 125 ms steps
    startProbe();
    struct Case {
        const char* what;
        std::vector<Event> events;
        double firstStart; // seconds
    } cases[] = {
        // A chart whose beat 0 comes 2 s into the music (a StepMania offset): 1000 ms lies in no segment.
        {"before the first segment",
         {Event("a", 0, 300, "BPM Change"), Event("b", 16, 150, "BPM Change")},
         2},
        {"one segment", {Event("Init BPM", 0, 300, "BPM Change")}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // If the lone 300 BPM segment were used, its 50 ms steps would give step 20 at 1000 ms
        // instead of 8.
        TimingStruct::buildFromEvents(c.events, c.firstStart);
        ASSERT_EQ(TimingStruct::AllTimings.size(), c.events.size());
        if (c.events.size() > 1) {
            ASSERT_EQ(TimingStruct::getTimingAtTimestamp(1000), nullptr);
        }
        probe->curStep = 0;
        probe->curBeat = 0;
        // A deliberately wrong value, so the 500 expected below can only come from the frame
        // setting it again.
        Conductor::crochet = 1;
        Conductor::songPosition = 1000;
        frame();
        EXPECT_EQ(probe->curStep, 8) << "1000 ms of 125 ms steps";
        EXPECT_DOUBLE_EQ(probe->curDecimalBeat, 2);
        EXPECT_DOUBLE_EQ(Conductor::crochet, 500);
    }
}

TEST_F(BeatScreens, UnderOptimizeAddedObjectsAreKeptAndCleanRemovesThemClosingTheGaps) {
    startProbe();
    auto before = std::make_shared<FlxBasic>();
    // Added while optimize is off, so it never enters assets; that is why the later clean, which
    // goes by that list, leaves it in members.
    probe->add(before);
    EXPECT_TRUE(probe->assets.empty()) << "optimize off";
    probe->clean();
    EXPECT_EQ(probe->members.size(), 1u) << "clean does nothing with optimize off";

    FlxG::save.set("optimize", true);
    auto a = std::make_shared<FlxBasic>();
    auto b = std::make_shared<FlxBasic>();
    EXPECT_EQ(probe->add(a), a);
    probe->add(b);
    EXPECT_EQ(probe->assets, (std::vector<std::shared_ptr<FlxBasic>>{a, b}));
    probe->clean();
    EXPECT_EQ(probe->members, (std::vector<std::shared_ptr<FlxBasic>>{before})) << "removed, gaps closed";
    EXPECT_EQ(probe->assets.size(), 2u) << "the list itself is kept";
    FlxG::save.set("optimize", json::Value());
}

TEST_F(BeatScreens, ScreensAndOverlaysReachPlayerOnesControls) {
    startProbe();
    MusicBeatSubstate overlay;
    PlayerSettings::reset();
    EXPECT_EQ(probe->controls(), nullptr);
    // Both screens existed before this call and still return the new controls, so controls() has
    // to look up player1 on each call rather than keep a pointer from construction.
    PlayerSettings::init();
    ASSERT_TRUE(PlayerSettings::player1);
    EXPECT_EQ(probe->controls(), PlayerSettings::player1->controls);
    EXPECT_EQ(overlay.controls(), PlayerSettings::player1->controls);
    PlayerSettings::reset();
}

} // namespace
