/*
 * Checks that a digital action answers true when a key or pad button bound to it meets its
 * trigger. Events go into the global keyboard and gamepad managers, one update turns them into the
 * frame's state, and check() on an action reads that state back. The cases follow the four
 * triggers over several frames, codes of -1, bindings to pad ids, and inputs shared between
 * actions and sets. Because the managers are global, the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputTestSupport.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxInputState.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/actions/FlxActionDigital.h"
#include "flixel/input/actions/FlxActionInputDigitalKeyboard.h"
#include "flixel/input/actions/FlxActionManager.h"
#include "flixel/input/actions/FlxActionSet.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"

namespace {

using namespace inputtest;
namespace pad = FlxGamepadInputID;

// Drives the global managers as a frame of the game does.
struct Actions : ::testing::Test {
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    // A key left down or a pad left connected would otherwise carry over into the next test, or
    // into the next device of the trigger table.
    static void resetAll() {
        FlxG::keys.reset();
        FlxG::gamepads.reset();
        FlxG::keys.update();
        FlxG::gamepads.update();
    }
    // Hands over the whole list before the single update, so a down and an up in one list fall
    // within the same frame. An empty list is a frame in which nothing new arrives.
    void frame(const std::vector<backend::Event>& events) {
        for (const auto& e : events) {
            FlxG::keys.handleEvent(e);
            FlxG::gamepads.handleEvent(e);
        }
        FlxG::keys.update();
        FlxG::gamepads.update();
    }
};

TEST_F(Actions, TriggerTableAcrossFramesForKeysAndPadButtons) {
    // The order here must match the columns of Row::expect, since both are read with the same
    // index.
    const int triggers[] = {FlxInputState::PRESSED, FlxInputState::JUST_PRESSED, FlxInputState::JUST_RELEASED,
                            FlxInputState::RELEASED};
    struct Device {
        const char* name;
        std::function<void(FlxActionDigital&, int)> bind;
        backend::Event down, up;
    };
    const std::vector<Device> devices = {
        {"key", [](FlxActionDigital& a, int t) { a.addKey(FlxKey::LEFT, t); }, keyDown(FlxKey::LEFT),
         keyUp(FlxKey::LEFT)},
        {"pad", [](FlxActionDigital& a, int t) { a.addGamepad(pad::DPAD_LEFT, t, 0); },
         padDown(40, pad::DPAD_LEFT), padUp(40, pad::DPAD_LEFT)},
    };
    // Rows: frame events; columns: PRESSED, JUST_PRESSED, JUST_RELEASED, RELEASED.
    struct Row {
        const char* frame;
        std::vector<int> events; // 0 = down, 1 = up
        bool expect[4];
    };
    // Each row builds on the state the previous one left, so the order matters. In the last row
    // the button is already up again, yet PRESSED is true and RELEASED false: a tap shorter than a
    // frame still counts as held for that frame.
    const std::vector<Row> rows = {
        {"idle", {}, {false, false, false, true}},
        {"down", {0}, {true, true, false, false}},
        {"held", {}, {true, false, false, false}},
        {"up", {1}, {false, false, true, true}},
        {"idle again", {}, {false, false, false, true}},
        {"tap within a frame", {0, 1}, {true, true, true, false}},
    };
    for (const auto& d : devices) {
        resetAll();
        // On a freshly reset manager, device 40 takes id 0, which is the id the pad binding above
        // asks for.
        frame({padAdded(40)});
        std::vector<std::shared_ptr<FlxActionDigital>> actions;
        for (int t : triggers) {
            actions.push_back(std::make_shared<FlxActionDigital>("t" + std::to_string(t)));
            d.bind(*actions.back(), t);
        }
        for (const auto& row : rows) {
            std::vector<backend::Event> events;
            for (int k : row.events)
                events.push_back(k == 0 ? d.down : d.up);
            frame(events);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(actions[i]->check(), row.expect[i])
                    << d.name << ", " << row.frame << ", trigger " << triggers[i];
                // Reading must not use up a just-pressed state, so asking twice gives the same
                // answer.
                EXPECT_EQ(actions[i]->check(), row.expect[i]) << "a second check in the frame agrees";
            }
        }
    }
}

TEST_F(Actions, InputCodeMinusOneNeverTriggers) {
    FlxActionDigital action("none");
    // RELEASED is the telling trigger here: a plain "not pressed" test would be true for a code
    // that no key has.
    for (int t : {FlxInputState::PRESSED, FlxInputState::JUST_PRESSED, FlxInputState::JUST_RELEASED,
                  FlxInputState::RELEASED}) {
        action.addKey(FlxKey::NONE, t);
        action.addGamepad(pad::NONE, t, FlxInputDeviceID::ALL);
    }
    // A pad has to be connected first, or the ALL bindings would be false merely for want of a
    // pad.
    frame({padAdded(1)});
    frame({keyDown(FlxKey::NONE), padDown(1, pad::NONE)});
    EXPECT_FALSE(action.check());
    frame({keyUp(FlxKey::NONE), padUp(1, pad::NONE)});
    EXPECT_FALSE(action.check());
}

TEST_F(Actions, AnInputBoundToOnePadDoesNotAnswerAnother) {
    frame({padAdded(10), padAdded(11)}); // ids 0 and 1
    FlxActionDigital onOne("one"), onAll("all"), onFirst("first");
    onOne.addGamepad(pad::A, FlxInputState::JUST_PRESSED, 1);
    onAll.addGamepad(pad::A, FlxInputState::JUST_PRESSED, FlxInputDeviceID::ALL);
    onFirst.addGamepad(pad::A, FlxInputState::JUST_PRESSED, FlxInputDeviceID::FIRST_ACTIVE);

    frame({padDown(10, pad::A)}); // pad 0
    EXPECT_FALSE(onOne.check());
    EXPECT_TRUE(onAll.check());
    EXPECT_TRUE(onFirst.check());

    // Both pads change in one frame. FIRST_ACTIVE stays with pad 0, which is still connected, so a
    // press on pad 1 does not answer it.
    frame({padUp(10, pad::A), padDown(11, pad::A)}); // pad 1
    EXPECT_TRUE(onOne.check());
    EXPECT_TRUE(onAll.check());
    EXPECT_FALSE(onFirst.check());

    frame({padRemoved(11)});
    frame({padAdded(12), padDown(12, pad::A)}); // a new pad takes id 1
    EXPECT_TRUE(onOne.check()) << "the binding is to the id, whichever pad holds it";

    FlxActionDigital absent("absent");
    absent.addGamepad(pad::A, FlxInputState::RELEASED, 5);
    EXPECT_FALSE(absent.check()) << "no pad with that id: nothing is true about it";
}

TEST_F(Actions, SharedInputsOutliveRemovalAndSetsUpdateInOrderWhileActive) {
    auto left = std::make_shared<FlxActionInputDigitalKeyboard>(FlxKey::LEFT, FlxInputState::JUST_PRESSED);
    std::vector<std::string> fired;
    auto a =
        std::make_shared<FlxActionDigital>("a", [&](FlxActionDigital& self) { fired.push_back(self.name); });
    auto b =
        std::make_shared<FlxActionDigital>("b", [&](FlxActionDigital& self) { fired.push_back(self.name); });
    a->add(left);
    a->add(left); // already in
    b->add(left);
    EXPECT_EQ(a->inputs.size(), 1u);

    FlxActionSet menu("menu"), game("game");
    // b goes in before a, so the expected order b, a proves insertion order rather than order by
    // name.
    EXPECT_TRUE(menu.add(b));
    EXPECT_TRUE(menu.add(a));
    EXPECT_FALSE(menu.add(a));
    EXPECT_TRUE(game.add(a)); // actions and their inputs may sit in several sets
    ASSERT_EQ(menu.digitalActions.size(), 2u);
    EXPECT_EQ(menu.digitalActions[0]->name, "b");

    frame({keyDown(FlxKey::LEFT)});
    menu.update();
    game.update(); // a was checked this frame already: its callback does not run again
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "a"}));

    a->remove(left);
    EXPECT_TRUE(a->inputs.empty());
    // The two owners left are the local variable and b's list.
    EXPECT_EQ(left.use_count(), 2) << "removing does not destroy: b still holds it";
    // LEFT is still held from the earlier frame, so it must go up for a frame before a down counts
    // as JUST_PRESSED again.
    frame({keyUp(FlxKey::LEFT)});
    frame({keyDown(FlxKey::LEFT)});
    EXPECT_FALSE(a->check());
    EXPECT_TRUE(b->check());

    fired.clear();
    menu.active = false;
    // Makes a fresh press that would run b's callback if the set were active, so the empty list is
    // down to the flag alone.
    frame({keyUp(FlxKey::LEFT)});
    frame({keyDown(FlxKey::LEFT)});
    menu.update();
    EXPECT_TRUE(fired.empty()) << "an inactive set updates nothing";

    FlxActionManager manager;
    FlxG::inputs.add(manager); // accepted, does nothing
}

} // namespace
