/*
 * Checks that initSave fills an empty slot with typed defaults, keeps stored values except a frame
 * cap out of range, and applies the settings to the running game: frame rate, watermark flag, hit
 * window and player one's bindings. startUp() runs PlayerSettings::init before it, and that order
 * shows in the log and in the bindings. Tests that look only at settings call initSave alone.
 * Values are compared through writeExact or sameValue, so a number stored where a boolean belongs
 * would not pass.
 */
#include "BrylEngineData.h"

#include <filesystem>

#include "Conductor.h"
#include "KeyBinds.h"
#include "Main.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "backend/headless/HeadlessBackend.h"
#include "flixel/input/FlxKey.h"

namespace {

using json::Value;

// The start-up order: player one first, then the settings.
class BrylEngineDataTest : public SettingsSlot {
protected:
    // Player one is reached through a static member, so without this reset it would carry over
    // into the next test.
    void TearDown() override {
        PlayerSettings::reset();
        SettingsSlot::TearDown();
    }
    void startUp() {
        PlayerSettings::init();
        BrylEngineData::initSave();
    }
};

// Every setting with the kind and value of a first start, in write order.
Value firstStartSettings() {
    // The result is compared as written text, so order counts as well as kind. A new setting needs
    // its row at the same place as in the slot, and the expected count of 37 has to follow.
    Value v = Value::object();
    const std::vector<std::pair<const char*, Value>> rows = {{"weekUnlocked", 7},
                                                             {"newInput", true},
                                                             {"downscroll", false},
                                                             {"antialiasing", true},
                                                             {"missSounds", true},
                                                             {"dfjk", false},
                                                             {"accuracyDisplay", true},
                                                             {"offset", 0},
                                                             {"songPosition", false},
                                                             {"fps", false},
                                                             {"changedHitX", -1},
                                                             {"changedHitY", -1},
                                                             {"changedHit", false},
                                                             {"fpsRain", false},
                                                             {"fpsCap", 120},
                                                             {"scrollSpeed", 1},
                                                             {"npsDisplay", false},
                                                             {"frames", 10},
                                                             {"accuracyMod", 1},
                                                             {"watermark", true},
                                                             {"ghost", true},
                                                             {"distractions", true},
                                                             {"stepMania", false},
                                                             {"flashing", true},
                                                             {"resetButton", false},
                                                             {"InstantRespawn", false},
                                                             {"botplay", false},
                                                             {"cpuStrums", false},
                                                             {"strumline", false},
                                                             {"customStrumLine", 0},
                                                             {"camzoom", true},
                                                             {"scoreScreen", true},
                                                             {"inputShow", false},
                                                             {"optimize", false},
                                                             {"cacheImages", false},
                                                             {"editorBG", false},
                                                             {"zoom", 1}};
    for (const auto& [key, value] : rows)
        v[key] = value;
    return v;
}

// True for names such as upBind. The size test comes first because size() - 4 would wrap around
// for a shorter key; it also rules out the bare word "Bind".
bool isBindKey(const std::string& key) { return key.size() > 4 && key.substr(key.size() - 4) == "Bind"; }

// The settings part of the slot, in stored order, kinds kept apart by the exact writer.
std::string settingsOf(const Value& data) {
    Value v = Value::object();
    // Key binds share the slot with the settings, so they are left out before the comparison.
    for (const auto& item : data.items())
        if (!isBindKey(item.key())) v[item.key()] = item.value();
    return json::writeExact(v);
}

TEST_F(BrylEngineDataTest, FirstStartWritesTheTypedDefaultsInTableOrder) {
    startUp();
    EXPECT_EQ(settingsOf(save().data()), json::writeExact(firstStartSettings()));
    EXPECT_EQ(firstStartSettings().size(), 37u);
    // From here on the defaults must be applied, not just stored. Ten frames at 60 per second last
    // 166.67 ms, cut to 166, and that window gives a time scale of 1.
    EXPECT_EQ(openfl::Lib::stage().frameRate(), 120);
    EXPECT_TRUE(Main::watermarks);
    EXPECT_EQ(Conductor::safeFrames, 10);
    EXPECT_EQ(Conductor::safeZoneOffset, 166);
    EXPECT_EQ(Conductor::timeScale, 1);
}

// The nine "No" lines appear once because the first check stores the missing binds; the later
// checks find them and log just the line of keys.
TEST_F(BrylEngineDataTest, FirstStartLogsTheMissingBindsOnceThenEachCheck) {
    startUp();
    // Player one's set is built first and fills the binds; the settings start-up checks twice more.
    EXPECT_EQ(linesFrom("source/"), (std::vector<std::string>{"No UP", "No DOWN", "No LEFT", "No RIGHT",
                                                              "No GUP", "No GDOWN", "No GLEFT", "No GRIGHT",
                                                              "No KILL", "A-S-W-D", "A-S-W-D", "A-S-W-D"}));
}

TEST_F(BrylEngineDataTest, StartUpReloadsPlayerOnesBindings) {
    PlayerSettings::init();
    // Changed after player one was built, so the new key can reach the controls only if initSave
    // reloads them. The UP key stays bound beside it.
    save().set("upBind", "I");
    BrylEngineData::initSave();
    EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::UP, Device::Keys()),
              (std::vector<int>{FlxKey::I, FlxKey::UP}));
}

TEST_F(BrylEngineDataTest, FrameCapOutsideSixtyToTwoEightyFiveBecomesOneTwenty) {
    struct Case {
        Value stored;
        Value after;
    };
    // Both limits are inside the range: 60 and 285 stay, 59.9 and 285.1 become 120, and a fraction
    // such as 284.5 is kept. Text is left as stored, and the frame rate is then not checked.
    const Case cases[] = {{285, 285}, {60, 60},       {286, 120},  {300, 120},   {59, 120},       {0, 120},
                          {-5, 120},  {284.5, 284.5}, {59.9, 120}, {285.1, 120}, {"fast", "fast"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("fpsCap = " + json::writeExact(c.stored));
        // Each case needs an empty slot and a reset stage, or the cap and frame rate of the case
        // before would still be there.
        save().erase();
        openfl::Lib::reset();
        save().set("fpsCap", c.stored);
        BrylEngineData::initSave();
        EXPECT_TRUE(json::sameValue(save().get("fpsCap"), c.after)) << json::writeExact(save().get("fpsCap"));
        if (c.after.is_number()) {
            EXPECT_EQ(openfl::Lib::stage().frameRate(), c.after.get<double>());
        }
    }
}

TEST_F(BrylEngineDataTest, StoredValuesAreNeverReplaced) {
    save().set("downscroll", false);
    save().set("offset", 0);
    // The default is true, so this row shows that a stored false counts as present. A check for
    // truth instead of presence would overwrite it.
    save().set("ghost", false);
    save().set("editorBG", true);
    // Stored without its two coordinates, to show that they are not filled in on their own.
    save().set("changedHit", true);
    // The text stays in the slot untouched, though the hit window is worked out as if it were 0.
    save().set("frames", "ten");
    save().set("watermark", false);
    save().set("scrollSpeed", 1.5);
    BrylEngineData::initSave();
    EXPECT_TRUE(json::sameValue(save().get("downscroll"), false));
    EXPECT_TRUE(json::sameValue(save().get("offset"), 0));
    EXPECT_TRUE(json::sameValue(save().get("ghost"), false));
    EXPECT_TRUE(json::sameValue(save().get("editorBG"), true));
    EXPECT_TRUE(json::sameValue(save().get("frames"), "ten"));
    EXPECT_TRUE(json::sameValue(save().get("scrollSpeed"), 1.5));
    // Only "changedHit" decides whether the position is written.
    EXPECT_FALSE(save().has("changedHitX"));
    EXPECT_FALSE(save().has("changedHitY"));
    EXPECT_FALSE(Main::watermarks);
    // A non-number of safe frames counts as none.
    EXPECT_EQ(Conductor::safeFrames, 0);
    EXPECT_EQ(Conductor::safeZoneOffset, 0);
}

TEST_F(BrylEngineDataTest, SafeFramesSetTheHitWindow) {
    // The fraction is cut, not rounded, so 5.9 gives 5 frames. They last 83.3 ms, cut to 83, and
    // the time scale is that window over the 166 of the default ten frames.
    save().set("frames", 5.9);
    BrylEngineData::initSave();
    EXPECT_EQ(Conductor::safeFrames, 5);
    EXPECT_EQ(Conductor::safeZoneOffset, 83);
    EXPECT_DOUBLE_EQ(Conductor::timeScale, 83.0 / 166);
}

TEST_F(BrylEngineDataTest, SecondCallChangesNothing) {
    startUp();
    const std::string first = json::writeExact(save().data());
    // Clears the log of the first start, so the check below sees the second call alone: two lines
    // of keys and no missing binds, since these are stored by now.
    logging::clearRecorded();
    BrylEngineData::initSave();
    EXPECT_EQ(json::writeExact(save().data()), first);
    EXPECT_EQ(linesFrom("source/"), (std::vector<std::string>{"A-S-W-D", "A-S-W-D"}));
}

TEST_F(BrylEngineDataTest, DefaultsReachTheFileOnlyAtTheNextFlushAndSurviveAReload) {
    startUp();
    EXPECT_FALSE(std::filesystem::exists(slotFile()));
    const std::string written = json::writeExact(save().data());
    ASSERT_TRUE(save().flush());
    ASSERT_TRUE(std::filesystem::exists(slotFile()));

    // A second FlxSave bound to the same slot has to read the file, so the comparison covers what
    // reached the disk, with its order and kinds, and not what save() holds in memory.
    FlxSave reloaded;
    ASSERT_TRUE(reloaded.bind("grooba", "wrenfield88"));
    EXPECT_EQ(json::writeExact(reloaded.data()), written);
}

TEST_F(BrylEngineDataTest, FrameCapGoesThroughTheMainObject) {
    // This test runs Main::main on a backend of its own, so that the cap can be read back from the
    // Main object. The 200 is stored before startUp() and lies in the allowed range, so it must
    // arrive unchanged.
    backend::install(std::make_unique<backend::HeadlessBackend>());
    Main::main();
    ASSERT_TRUE(Main::get());
    save().set("fpsCap", 200);
    startUp();
    EXPECT_EQ(Main::get()->getFPSCap(), 200);
    // Lib is reset while the backend is still installed, the reverse of the set-up order, so that
    // neither is left for later tests.
    openfl::Lib::reset();
    backend::uninstall();
}

} // namespace
