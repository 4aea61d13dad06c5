/*
 * Checks how the nine stored binds get their defaults, working directly on an empty or prepared
 * save slot. keyCheck() fills in what is missing, replaces numpad names on the keyboard lanes and
 * logs what it found, while resetBinds() overwrites all nine and reloads player one's Controls.
 * Both change the save in memory only, so the results are read back through save() and the
 * recorded log lines.
 */
#include "KeyBinds.h"

#include "Controls.h"
#include "PlayerSettings.h"
#include "flixel/input/FlxKey.h"

#include "SettingsSlot.h"

namespace {

using json::Value;

class KeyBindsTest : public SettingsSlot {};

// The order counts: it is the one in which resetBinds() creates the keys in an empty save, with
// killBind ahead of the gamepad lanes.
const std::vector<std::string> allBindKeys = {"upBind",     "downBind",   "leftBind",
                                              "rightBind",  "killBind",   "gpupBind",
                                              "gpdownBind", "gpleftBind", "gprightBind"};

TEST_F(KeyBindsTest, EmptySlotGetsEveryDefaultWithOneLinePerMissingBind) {
    KeyBinds::keyCheck();
    // A vector of pairs rather than a map, so the order of creation is compared as well. Here
    // killBind comes last, unlike after a reset.
    const std::vector<std::pair<std::string, std::string>> expected = {{"upBind", "W"},
                                                                       {"downBind", "S"},
                                                                       {"leftBind", "A"},
                                                                       {"rightBind", "D"},
                                                                       {"gpupBind", "DPAD_UP"},
                                                                       {"gpdownBind", "DPAD_DOWN"},
                                                                       {"gpleftBind", "DPAD_LEFT"},
                                                                       {"gprightBind", "DPAD_RIGHT"},
                                                                       {"killBind", "R"}};
    std::vector<std::pair<std::string, std::string>> stored;
    for (const auto& item : save().data().items())
        stored.emplace_back(item.key(), item.value().get<std::string>());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(linesFrom("source/KeyBinds"),
              (std::vector<std::string>{"No UP", "No DOWN", "No LEFT", "No RIGHT", "No GUP", "No GDOWN",
                                        "No GLEFT", "No GRIGHT", "No KILL", "A-S-W-D"}));
}

TEST_F(KeyBindsTest, NumpadNamesLeaveOnlyTheFourKeyboardLanes) {
    struct Case {
        const char* key;
        Value stored;
        Value after;
    };
    // NUMPAD is refused anywhere in the name, so XNUMPADX falls back to D, but only on the four
    // keyboard lanes: killBind and gpupBind keep theirs.
    const Case cases[] = {
        {"leftBind", "NUMPADFOUR", "A"},
        {"upBind", "NUMPAD", "W"},
        {"rightBind", "XNUMPADX", "D"},
        {"leftBind", "numpadfour", "numpadfour"}, // case-sensitive test
        {"killBind", "NUMPADZERO", "NUMPADZERO"},
        {"gpupBind", "NUMPAD", "NUMPAD"},
        {"upBind", "", ""}, // an empty name is not missing
        {"downBind", 5, 5}, // another kind stays as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + json::write(c.stored));
        // Starts from an empty save so that no value of the previous case remains, then fills all
        // nine keys before one is replaced by the case's value.
        save().erase();
        for (const std::string& key : allBindKeys)
            save().set(key, "Q");
        save().set(c.key, c.stored);
        logging::clearRecorded();
        KeyBinds::keyCheck();
        EXPECT_TRUE(json::sameValue(save().get(c.key), c.after));
        // Every key held a value, so only the joined line is written.
        EXPECT_EQ(linesFrom("source/KeyBinds").size(), 1u);
    }
}

TEST_F(KeyBindsTest, JoinedLineListsLeftDownUpRight) {
    save().set("leftBind", "J");
    save().set("downBind", "K");
    // An empty name is kept and still takes its place in the line, which gives the two dashes in a
    // row after K.
    save().set("upBind", "");
    save().set("rightBind", "SEMICOLON");
    KeyBinds::keyCheck();
    ASSERT_FALSE(linesFrom("source/KeyBinds").empty());
    EXPECT_EQ(linesFrom("source/KeyBinds").back(), "J-K--SEMICOLON");
}

TEST_F(KeyBindsTest, ResetOverwritesCustomBindsIncludingKill) {
    // The first reset runs on an empty save to show the order of the keys; the second, over nine Q
    // values, shows that existing binds are replaced.
    KeyBinds::resetBinds();
    std::vector<std::string> order;
    for (const auto& item : save().data().items())
        order.push_back(item.key());
    EXPECT_EQ(order, allBindKeys);

    for (const std::string& key : allBindKeys)
        save().set(key, "Q");
    KeyBinds::resetBinds();
    EXPECT_EQ(save().getString("upBind"), "W");
    EXPECT_EQ(save().getString("killBind"), "R");
    EXPECT_EQ(save().getString("gprightBind"), "DPAD_RIGHT");
}

TEST_F(KeyBindsTest, ResetRebuildsPlayerOnesBindings) {
    PlayerSettings::init();
    save().set("upBind", "I");
    PlayerSettings::player1->controls->loadKeyBinds();
    KeyBinds::resetBinds();
    EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::UP, Device::Keys()),
              (std::vector<int>{FlxKey::W, FlxKey::UP}));
    // player1 is static and this fixture has no teardown for it, so the test clears it itself.
    PlayerSettings::reset();
}

TEST_F(KeyBindsTest, NeitherCheckNorResetFlushes) {
    KeyBinds::keyCheck();
    KeyBinds::resetBinds();
    // No file exists after either call, so a caller that wants the binds to outlive the program
    // has to flush the save.
    EXPECT_FALSE(std::filesystem::exists(slotFile()));
}

} // namespace
