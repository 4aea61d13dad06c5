/*
 * Checks what each settings-menu option shows, what a press or a left or right step writes to the
 * save, and which shared state changes along with it. Most tests follow one path: write a save
 * key, build an option with makeOption, act on it, then compare the stored value with the label.
 * The first fixture gives them a save filled with defaults and puts the changed statics back
 * afterwards. The last two tests use a second fixture with a started main object, because they
 * look at the frame counter itself.
 */
#include "Options.h"

#include <functional>

#include "BrylEngineData.h"
#include "Conductor.h"
#include "Highscore.h"
#include "Main.h"
#include "MainSlot.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "StoryMenuState.h"
#include "flixel/FlxG.h"
#include "openfl/display/Stage.h"
#include "support/HeadlessScope.h"

namespace {

using json::Value;

// The settings at their first-start defaults, on a headless display of 60 Hz.
class OptionsTest : public SettingsSlot {
protected:
    // The base fixture goes first and the defaults are written on top of what it prepares. The
    // table test later takes its controls from player1, so the player settings have to be set up
    // here too.
    void SetUp() override {
        SettingsSlot::SetUp();
        PlayerSettings::init();
        BrylEngineData::initSave();
        Main::watermarks = true;
    }
    // Statics outlive a test, so the flag and the safe frames that tests here change are put back
    // before the base fixture is taken down.
    void TearDown() override {
        PlayerSettings::reset();
        Main::watermarks = true;
        Conductor::safeFrames = 10;
        Conductor::recalculateTimings();
        SettingsSlot::TearDown();
    }
    // Returns the raw value, not a converted one, so a test can check the stored type as well,
    // such as a real boolean or a float.
    const Value& stored(const char* key) { return save().get(key); }

    // As a member it exists before SetUp runs and outlasts TearDown. The refresh rate test changes
    // the reported rate through it.
    HeadlessScope headless;
};

// One row per on/off option. It holds a factory instead of a finished option because the test
// needs two objects per row: one to press, and a later one that meets an already changed key.
struct ToggleCase {
    std::function<std::shared_ptr<ToggleOption>()> make;
    const char* key;
    const char* whenOn;
    const char* whenOff;
};

// Wraps the option type in a function so that different types fit into one table column. It
// compiles only for types whose pointer converts to a ToggleOption pointer.
template <class T>
std::function<std::shared_ptr<ToggleOption>()> maker() {
    return [] { return makeOption<T>("help"); };
}

// Both labels are spelled out because they follow no common pattern: some end in "on" and "off",
// others change the whole wording. WatermarkOption is left to a test of its own, since its label
// follows a static flag and not its key.
const ToggleCase toggleCases[] = {
    {maker<DownscrollOption>(), "downscroll", "Downscroll", "Upscroll"},
    {maker<GhostTapOption>(), "ghost", "Ghost Tapping", "No Ghost Tapping"},
    {maker<ResetButtonOption>(), "resetButton", "Reset Button on", "Reset Button off"},
    {maker<InstantRespawn>(), "InstantRespawn", "Instant Respawn on", "Instant Respawn off"},
    {maker<EditorRes>(), "editorBG", "Show Editor Grid", "Do not Show Editor Grid"},
    {maker<DistractionsAndEffectsOption>(), "distractions", "Distractions on", "Distractions off"},
    {maker<CamZoomOption>(), "camzoom", "Camera Zoom on", "Camera Zoom off"},
    {maker<StepManiaOption>(), "stepMania", "Colors by quantization on", "Colors by quantization off"},
    {maker<AccuracyOption>(), "accuracyDisplay", "Accuracy on", "Accuracy off"},
    {maker<SongPositionOption>(), "songPosition", "Song Position on", "Song Position off"},
    {maker<NPSDisplayOption>(), "npsDisplay", "NPS Display on", "NPS Display off"},
    {maker<RainbowFPSOption>(), "fpsRain", "FPS Rainbow on", "FPS Rainbow off"},
    {maker<CpuStrums>(), "cpuStrums", "Light CPU Strums", "CPU Strums stay static"},
    {maker<FPSOption>(), "fps", "FPS Counter on", "FPS Counter off"},
    {maker<FlashingLightsOption>(), "flashing", "Flashing Lights on", "Flashing Lights off"},
    {maker<AntialiasingOption>(), "antialiasing", "Antialiasing on", "Antialiasing off"},
    {maker<MissSoundsOption>(), "missSounds", "Miss Sounds on", "Miss Sounds off"},
    {maker<ScoreScreen>(), "scoreScreen", "Show Score Screen", "No Score Screen"},
    {maker<ShowInput>(), "inputShow", "Extended Score Info", "Minimalized Info"},
    {maker<Optimization>(), "optimize", "Optimization ON", "Optimization OFF"},
    {maker<GraphicLoading>(), "cacheImages", "Preload Characters", "Do not Preload Characters"},
    {maker<BotPlay>(), "botplay", "BotPlay on", "BotPlay off"},
};

// Takes every row through null, true and false. For "ghost" that means "No Ghost Tapping" at
// first, "Ghost Tapping" with true stored after one press, and "No Ghost Tapping" with false
// stored after the second.
TEST_F(OptionsTest, EveryToggleShowsItsKeyFlipsItAndComesBackOnTheSecondPress) {
    for (const ToggleCase& c : toggleCases) {
        SCOPED_TRACE(c.key);
        // Null replaces the default that SetUp wrote. Without this, keys that default to true,
        // such as "ghost", would start out on.
        save().set(c.key, nullptr);
        auto option = c.make();
        EXPECT_EQ(option->getDisplay(), c.whenOff) << "a missing key reads as off";
        EXPECT_EQ(option->getDescription(), "help");
        EXPECT_FALSE(option->getAccept());

        EXPECT_TRUE(option->press());
        // The type is checked apart from the truth value, so a number stored in place of a boolean
        // fails here.
        EXPECT_TRUE(stored(c.key).is_boolean());
        EXPECT_TRUE(save().getBool(c.key));
        EXPECT_EQ(option->getDisplay(), c.whenOn);

        EXPECT_TRUE(option->press());
        EXPECT_TRUE(stored(c.key).is_boolean());
        EXPECT_FALSE(save().getBool(c.key));
        EXPECT_EQ(option->getDisplay(), c.whenOff);

        // The key is changed behind the existing option's back, and only a newly built one is
        // checked. Whether an older object notices such a change is left open.
        save().set(c.key, true);
        EXPECT_EQ(c.make()->getDisplay(), c.whenOn) << "a new option reads the key as it is now";
    }
}

// Key and flag start out opposed to show which one is flipped. The press turns the flag from false
// to true and copies that into the key; flipping the key itself would have stored false.
TEST_F(OptionsTest, WatermarksFollowTheSharedFlagEvenWhenTheKeyDisagrees) {
    save().set("watermark", true);
    Main::watermarks = false;
    auto option = makeOption<WatermarkOption>("");
    EXPECT_EQ(option->getDisplay(), "Watermarks off");
    option->press();
    EXPECT_TRUE(Main::watermarks);
    EXPECT_TRUE(save().getBool("watermark"));
    EXPECT_EQ(option->getDisplay(), "Watermarks on");
    option->press();
    EXPECT_FALSE(Main::watermarks);
    EXPECT_FALSE(save().getBool("watermark"));
}

// BotPlay starts off by default, so two presses log true and then false. Comparing the whole list
// also rules out extra lines from the same source.
TEST_F(OptionsTest, BotPlayLogsItsNewState) {
    auto option = makeOption<BotPlay>("");
    option->press();
    option->press();
    EXPECT_EQ(linesFrom("Options"), (std::vector<std::string>{"BotPlay : true", "BotPlay : false"}));
}

// The expected labels depend on the defaults written in SetUp, so changing a default changes a
// label here, such as "Upscroll" for a downscroll key that is off.
TEST_F(OptionsTest, TheTableHasFourCategoriesInOrderWithTheirLabelsAndHelp) {
    // This has to be a copy; a reference to the live data would be compared with itself and could
    // never differ.
    const Value before = save().data();
    const auto table = buildOptionTable(PlayerSettings::player1->controls);
    EXPECT_TRUE(json::sameValue(save().data(), before)) << "building the table changes no setting";

    struct Row {
        const char* label;
        const char* description;
        // The expected getAccept result, true for "FPS Cap" alone. That option answers getValue,
        // left and right, while the accuracy mode raises OptionStub on all three.
        bool values;
    };
    // Vectors keep the order of categories and rows, which is part of what is tested.
    const std::vector<std::pair<std::string, std::vector<Row>>> expected = {
        {"Gameplay",
         {{"Key Bindings", "", false},
          {"Upscroll", "Toggle making the notes scroll down rather than up.", false},
          {"Ghost Tapping", "Toggle counting pressing a directional input when no arrow is there as a miss.",
           false},
          {"FPS Cap", "Change your FPS Cap.", true},
          {"Accuracy Mode: Complex",
           "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)", false},
          {"Reset Button off", "Toggle pressing R to gameover.", false},
          {"Instant Respawn off", "Toggle if you instantly respawn after dying.", false}}},
        {"Appearance",
         {{"Do not Show Editor Grid", "Not showing the editor grid will greatly increase editor performance",
           false},
          {"Distractions on", "Toggle stage distractions that can hinder your gameplay.", false},
          {"Camera Zoom on", "Toggle the camera zoom in-game.", false},
          {"Colors by quantization off",
           "Sets the colors of the arrows depending on quantization instead of direction.", false},
          {"Accuracy on", "Display accuracy information on the info bar.", false},
          {"Song Position off", "Show the song's current position as a scrolling bar.", false},
          {"NPS Display off", "Shows your current Notes Per Second on the info bar.", false},
          {"FPS Rainbow off", "Make the FPS Counter flicker through rainbow colors.", false},
          {"CPU Strums stay static", "Toggle the CPU's strumline lighting up when it hits a note.", false}}},
        {"Misc",
         {{"FPS Counter off", "Toggle the FPS Counter", false},
          {"Flashing Lights on", "Toggle flashing lights that can cause epileptic seizures and strain.",
           false},
          {"Watermarks on", "Enable and disable all watermarks from the engine.", false},
          {"Antialiasing on",
           "Toggle antialiasing, improving graphics quality at a slight performance penalty.", false},
          {"Miss Sounds on", "Toggle miss sounds playing when you don't hit a note.", false},
          {"Show Score Screen", "Show the score screen after the end of a song", false},
          {"Minimalized Info", "Display every single input on the score screen.", false},
          {"Optimization OFF", "No characters or backgrounds. Just a usual rhythm game layout.", false},
          {"Do not Preload Characters",
           "On startup, cache every character. Significantly decrease load times. (HIGH MEMORY)", false}}},
        {"Saves and Data",
         {{"Load replays", "View saved song replays.", false},
          {"Reset Score", "Reset your score on all songs and weeks. This is irreversible!", false},
          {"Reset Story Progress", "Reset your story mode progress. This is irreversible!", false},
          {"Reset Settings", "Reset ALL your settings. This is irreversible!", false}}},
    };
    // The sizes are asserted, not just expected, because the loops use the table's indexes on the
    // expected rows and would read past their end if the table were longer.
    ASSERT_EQ(table.size(), expected.size());
    for (size_t c = 0; c < table.size(); ++c) {
        SCOPED_TRACE(expected[c].first);
        EXPECT_EQ(table[c]->getName(), expected[c].first);
        const auto& options = table[c]->getOptions();
        ASSERT_EQ(options.size(), expected[c].second.size());
        for (size_t i = 0; i < options.size(); ++i) {
            EXPECT_EQ(options[i]->getDisplay(), expected[c].second[i].label);
            EXPECT_EQ(options[i]->getDescription(), expected[c].second[i].description);
            EXPECT_EQ(options[i]->getAccept(), expected[c].second[i].values);
        }
    }
}

// Removal goes by object identity and takes one entry at a time: {a, b, a} without a becomes {b,
// a}, and adding a again puts it at the end.
TEST_F(OptionsTest, ACategoryGivesItsOwnListAndRemovesOnlyTheFirstCopy) {
    OptionCategory empty("Empty", {});
    EXPECT_TRUE(empty.getOptions().empty());

    auto a = makeOption<FPSCapOption>("");
    auto b = makeOption<ReplayOption>("");
    OptionCategory category("Mixed", {a, b, a});
    // This is another object of the same type and text as a, so a removal that compared contents
    // would wrongly shrink the list.
    category.removeOption(makeOption<FPSCapOption>(""));
    EXPECT_EQ(category.getOptions().size(), 3u) << "an option that is not in the list changes nothing";
    category.removeOption(a);
    EXPECT_EQ(category.getOptions(), (std::vector<std::shared_ptr<Option>>{b, a}));
    category.addOption(a);
    // Comparing addresses proves that the caller sees the category's own list, so later additions
    // and removals show through a reference taken earlier.
    EXPECT_EQ(&category.getOptions(), &category._options) << "the list itself, not a copy";
    EXPECT_EQ(category.getOptions().size(), 3u);
}

TEST_F(OptionsTest, OperationsAnOptionDoesNotHaveRaiseStub) {
    auto accept = makeOption<AccuracyDOption>("");
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { accept->getValue(); }, [&] { accept->left(); }, [&] { accept->right(); }}) {
        try {
            call();
            // Reached only when the call returns normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const OptionStub& e) {
            EXPECT_STREQ(e.what(), "stub!");
        }
    }
    auto cap = makeOption<FPSCapOption>("");
    EXPECT_FALSE(cap->press()) << "accept on the frame cap does nothing";
    EXPECT_EQ(cap->getDisplay(), "FPS Cap");
}

// Left and Right on the cap, and what the start-up repair makes of where they lead.
TEST_F(OptionsTest, TheFrameCapWalksAndTheNextStartRepairsWhatIsOutOfItsRange) {
    // The limits are checked against the value before the step, not after it. So 284 is still
    // allowed to go right and lands on 294, and the next step right brings it back to 290. In the
    // same way 60 goes left to 50, and only the step after that jumps to 60. From 300, both
    // directions give 290.
    struct Step {
        Value from;
        bool right;
        Value to;
    } steps[] = {
        {300, false, 290},  {300, true, 290},   {290, true, 290},  {290, false, 280.0}, {120, true, 130.0},
        {284, true, 294.0}, {294.0, true, 290}, {60, false, 50.0}, {50.0, false, 60},   {130.5, false, 120.5},
    };
    auto cap = makeOption<FPSCapOption>("");
    for (const Step& s : steps) {
        SCOPED_TRACE(json::write(s.from) + (s.right ? " right" : " left"));
        save().set("fpsCap", s.from);
        s.right ? cap->right() : cap->left();
        EXPECT_TRUE(json::sameValue(stored("fpsCap"), s.to)) << json::write(stored("fpsCap"));
        // The stored value may be an integer or a float, so it is read as a double to compare it
        // with the stage's frame rate.
        EXPECT_EQ(openfl::Lib::stage().frameRate(), s.to.get<double>()) << "applied at once";
    }

    // The option reaches 294 and 50; the start-up repair puts both back to 120.
    for (const Value& reached : {Value(294.0), Value(50.0)}) {
        save().set("fpsCap", reached);
        // The second call stands for the next start. The key already holds a number, so the range
        // repair has to act here and not the filling in of missing defaults.
        BrylEngineData::initSave();
        EXPECT_TRUE(json::sameValue(stored("fpsCap"), 120));
    }
}

// The suffix depends on the cap being equal to the rate in use. At 144 the step left from 50 gives
// 144 with the suffix, and the next one gives a plain 134.
TEST_F(OptionsTest, BelowSixtyTheCapTakesTheRefreshRateOrSixtyWhenTheDisplayReportsNone) {
    struct Case {
        int reported;
        int cap;
        std::string line;
    } cases[] = {
        {60, 60, "Current FPS Cap: 60Hz (Refresh Rate)"},
        {144, 144, "Current FPS Cap: 144Hz (Refresh Rate)"},
        {0, 60, "Current FPS Cap: 60Hz (Refresh Rate)"},
        {-1, 60, "Current FPS Cap: 60Hz (Refresh Rate)"},
    };
    auto cap = makeOption<FPSCapOption>("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        // The option was built before this change, so the test passes only if the rate is read
        // when it is needed and not kept from construction.
        headless->display.refreshRate = c.reported;
        // Starting below sixty makes the step left take the refresh rate instead of subtracting
        // ten. It is set anew for each case because the 144 case ends at 134.
        save().set("fpsCap", 50.0);
        cap->left();
        EXPECT_TRUE(json::sameValue(stored("fpsCap"), c.cap));
        EXPECT_EQ(cap->getValue(), c.line);
        cap->left();
        // In the 60 Hz cases this step stores 50, which has to be printed as "50", without
        // decimals.
        EXPECT_EQ(cap->getValue(), "Current FPS Cap: " + std::to_string(c.cap - 10));
    }
    save().set("fpsCap", nullptr);
    EXPECT_EQ(cap->getValue(), "Current FPS Cap: null") << "a missing cap never gets the suffix";
}

// Only an exact 1 is switched to 0; everything else becomes 1. A missing value or a 2 already
// reads as Complex, so the first press on it writes 1 and leaves the label as it was.
TEST_F(OptionsTest, TheAccuracyModeReadsMissingAndOddValuesAsComplex) {
    struct Case {
        Value stored;
        const char* before;
        int written;
        const char* after;
    } cases[] = {
        {Value(), "Accuracy Mode: Complex", 1, "Accuracy Mode: Complex"},
        {1, "Accuracy Mode: Complex", 0, "Accuracy Mode: Accurate"},
        {0, "Accuracy Mode: Accurate", 1, "Accuracy Mode: Complex"},
        {2, "Accuracy Mode: Complex", 1, "Accuracy Mode: Complex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json::write(c.stored));
        save().set("accuracyMod", c.stored);
        auto option = makeOption<AccuracyDOption>("");
        EXPECT_EQ(option->getDisplay(), c.before);
        EXPECT_TRUE(option->press());
        EXPECT_TRUE(json::sameValue(stored("accuracyMod"), c.written));
        EXPECT_EQ(option->getDisplay(), c.after);
    }
}

// Here the limit applies to the result of a 0.1 step, unlike on the frame cap: 3.95 would reach
// 4.05 and is held at 4, and 1.05 would reach 0.95 and is held at 1.
TEST_F(OptionsTest, ScrollSpeedStaysBetweenOneAndFourAndShowsOneDecimal) {
    auto speed = makeOption<ScrollSpeedOption>();
    EXPECT_EQ(speed->getDisplay(), "Scroll Speed");
    EXPECT_FALSE(speed->press());
    save().set("scrollSpeed", 3.95);
    speed->right();
    EXPECT_TRUE(json::sameValue(stored("scrollSpeed"), 4));
    save().set("scrollSpeed", 1.05);
    speed->left();
    EXPECT_TRUE(json::sameValue(stored("scrollSpeed"), 1));
    speed->right();
    speed->right();
    EXPECT_TRUE(stored("scrollSpeed").is_number_float());
    // Adding 0.1 twice to 1 need not give exactly 1.2 in binary floating point, so the text has to
    // be rounded to one decimal.
    EXPECT_EQ(speed->getValue(), "Current Scroll Speed: 1.2");
}

TEST_F(OptionsTest, SafeFramesShowTheirHitWindowsAndStopAtOneAndTwenty) {
    auto judgement = makeOption<option::Judgement>();
    EXPECT_EQ(judgement->getDisplay(), "Safe Frames");
    EXPECT_TRUE(judgement->press()) << "re-typed, unchanged";
    // The totals fit frames times 1000/60 cut to whole milliseconds: 16.67 gives 16, 166.67 gives
    // 166 and 333.33 gives 333. The other windows fit 45, 90 and 135 scaled by total/166 and
    // rounded: at 20 frames GD is 90 * 333 / 166 = 180.5, shown as 181.
    struct Case {
        int frames;
        const char* line;
    } cases[] = {
        {1, "Safe Frames: 1 - SIK: 4ms GD: 9ms BD: 13ms SHT: 16ms TOTAL: 16ms"},
        {10, "Safe Frames: 10 - SIK: 45ms GD: 90ms BD: 135ms SHT: 166ms TOTAL: 166ms"},
        {20, "Safe Frames: 20 - SIK: 90ms GD: 181ms BD: 271ms SHT: 333ms TOTAL: 333ms"},
    };
    for (const Case& c : cases) {
        save().set("frames", c.frames);
        // Brings the hit windows in line with the key just written, before getValue prints them.
        Conductor::recalculateTimings();
        EXPECT_EQ(judgement->getValue(), c.line);
    }
    // The last case left the frames at 20, so this step meets the upper limit and must change
    // nothing.
    judgement->right();
    EXPECT_EQ(Conductor::safeFrames, 20);
    save().set("frames", 1);
    Conductor::recalculateTimings();
    judgement->left();
    EXPECT_EQ(Conductor::safeFrames, 1);
    judgement->right();
    EXPECT_EQ(Conductor::safeFrames, 2);
    EXPECT_TRUE(json::sameValue(stored("frames"), 2));
    // Two frames are 2 * 1000 / 60 = 33.33 ms, cut to 33. No recalculation is called by the test
    // here, so the step itself has to do it.
    EXPECT_EQ(Conductor::safeZoneOffset, 33) << "the hit windows follow at once";
}

TEST_F(OptionsTest, ResettingSettingsAsksFirstThenClearsThirtyThreeKeysAndWritesTheDefaults) {
    // Pins the size of the list, so adding or dropping a cleared key has to be a deliberate change
    // in this test too.
    EXPECT_EQ(ResetSettings::clearedKeys().size(), 33u);
    save().set("offset", 5.5);
    save().set("downscroll", true);
    save().set("changedHit", true);
    save().set("changedHitX", 400.0);
    save().set("InstantRespawn", true);
    save().set("zoom", 1.1);
    save().set("upBind", "J");
    save().set("songScores", Value::object({{"tutorial", 100}}));
    save().set("autosave", "{}");
    // These keys are outside the cleared list and must come through both the clearing and the
    // writing of defaults with their values intact.
    const Value untouched = Value::object({{"InstantRespawn", true},
                                           {"zoom", 1.1},
                                           {"upBind", "J"},
                                           {"songScores", Value::object({{"tutorial", 100}})},
                                           {"autosave", "{}"}});

    auto reset = makeOption<ResetSettings>("");
    EXPECT_TRUE(reset->press());
    EXPECT_EQ(reset->getDisplay(), "Confirm Settings Reset");
    EXPECT_TRUE(json::sameValue(stored("offset"), 5.5)) << "the first press only asks";

    EXPECT_TRUE(reset->press());
    EXPECT_EQ(reset->getDisplay(), "Reset Settings");
    // A key that was only cleared would read as null, so the 0 shows that the defaults were
    // written after the clearing.
    EXPECT_TRUE(json::sameValue(stored("offset"), 0));
    EXPECT_TRUE(json::sameValue(stored("downscroll"), false));
    EXPECT_TRUE(json::sameValue(stored("changedHit"), false));
    EXPECT_TRUE(json::sameValue(stored("changedHitX"), -1)) << "given its default again with changedHit";
    for (const auto& [key, value] : untouched.items())
        EXPECT_TRUE(json::sameValue(save().get(key), value)) << key;
    EXPECT_EQ(linesFrom("Options").back(), "All settings have been reset");
}

// Memory and save are treated differently: the maps keep their songs with blank values, while the
// save loses both keys. A song with a score but no combo, such as "quenfunk-hard", gains no combo
// entry.
TEST_F(OptionsTest, WipingScoresKeepsEverySongKeyWithZeroAndEmptyText) {
    Highscore::songScores = {{"tutorial", 5000}, {"quenfunk-hard", 12}};
    Highscore::songCombos = {{"tutorial", "FC"}};
    save().set("songScores", Value(Highscore::songScores));
    save().set("songCombos", Value(Highscore::songCombos));
    auto wipe = makeOption<ResetScoreOption>("");
    wipe->press();
    EXPECT_EQ(wipe->getDisplay(), "Confirm Score Reset");
    EXPECT_EQ(Highscore::songScores.at("tutorial"), 5000);
    wipe->press();
    EXPECT_EQ(wipe->getDisplay(), "Reset Score");
    EXPECT_EQ(Highscore::songScores, (std::map<std::string, int>{{"tutorial", 0}, {"quenfunk-hard", 0}}));
    EXPECT_EQ(Highscore::songCombos, (std::map<std::string, std::string>{{"tutorial", ""}}));
    EXPECT_FALSE(save().has("songScores"));
    EXPECT_FALSE(save().has("songCombos"));
    EXPECT_EQ(linesFrom("Options").back(), "Highscores Wiped");
    // The maps are static and the fixture's TearDown does not touch them, so they are emptied here
    // for later tests.
    Highscore::songScores.clear();
    Highscore::songCombos.clear();
}

// The stored 1 goes with two open entries, indexes 0 and 1, so the list of four is cut to two and
// not filled with false.
TEST_F(OptionsTest, ResettingTheStoryLeavesTheFirstTwoWeeks) {
    StoryMenuState::weekUnlocked = {true, true, true, true};
    auto lock = makeOption<LockWeeksOption>("");
    lock->press();
    EXPECT_EQ(lock->getDisplay(), "Confirm Story Reset");
    EXPECT_EQ(StoryMenuState::weekUnlocked.size(), 4u);
    lock->press();
    EXPECT_TRUE(json::sameValue(stored("weekUnlocked"), 1));
    EXPECT_EQ(StoryMenuState::weekUnlocked, (std::vector<bool>{true, true}));
    EXPECT_EQ(lock->getDisplay(), "Reset Story Progress");
    EXPECT_EQ(linesFrom("Options").back(), "Weeks Locked");
    // Static as well, and not covered by TearDown, so a short list is left behind by hand.
    StoryMenuState::weekUnlocked = {true};
}

// The counter's toggles act on the running main object at once.
class OptionEffects : public MainSlot {
protected:
    // The base fixture has to be ready before the main object starts. Only the address of the
    // object that start returns is kept.
    void SetUp() override {
        MainSlot::SetUp();
        main = &start(1280, 720);
    }
    // Borrowed, so the fixture never deletes it; null until SetUp has run.
    Main* main = nullptr;
};

TEST_F(OptionEffects, TheCounterShowsAndHidesAndTheRainbowGoesWhiteAtOnce) {
    auto counter = makeOption<FPSOption>("");
    counter->press();
    EXPECT_TRUE(main->fpsCounter->visible);
    counter->press();
    EXPECT_FALSE(main->fpsCounter->visible);

    auto rainbow = makeOption<RainbowFPSOption>("");
    for (bool on : {true, false}) {
        // A colour other than white is painted before each press, so the white found afterwards
        // must come from the press, whether it turns the rainbow on or off.
        main->changeFPSColor(0xFF9400D3);
        rainbow->press();
        EXPECT_EQ(FlxG::save.getBool("fpsRain"), on);
        // The text colour is given without an alpha byte, unlike the value passed to
        // changeFPSColor.
        EXPECT_EQ(main->fpsCounter->textColor(), 0xFFFFFFu);
    }
}

// Resetting the settings turns "fps" and "fpsRain" off; the counter follows them at once.
TEST_F(OptionEffects, AResetOfTheSettingsHidesTheCounterAndEndsItsRainbow) {
    FlxG::save.set("fps", true);
    FlxG::save.set("fpsRain", true);
    // Key and counter are separate state: writing "fps" straight to the save does not go through
    // the option, so the counter is shown by hand to match.
    main->toggleFPS(true);
    main->changeFPSColor(0xFF9400D3);
    auto reset = makeOption<ResetSettings>("");
    reset->press();
    EXPECT_TRUE(main->fpsCounter->visible) << "the first press only asks";
    reset->press();
    // Asserted first, because a hidden, white counter says something about the reset only if both
    // keys really went off.
    ASSERT_FALSE(FlxG::save.getBool("fps"));
    ASSERT_FALSE(FlxG::save.getBool("fpsRain"));
    EXPECT_FALSE(main->fpsCounter->visible);
    EXPECT_EQ(main->fpsCounter->textColor(), 0xFFFFFFu);
}

} // namespace
