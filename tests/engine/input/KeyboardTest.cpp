/*
 * Checks the keyboard state that is polled once per frame, the table of key names and codes, and
 * the way key events reach listeners. The first cases drive a keyboard of their own: events are
 * handled, one update builds the frame's state, and the queries read it. The later ones run a
 * small headless game, where injected events also reach stage listeners and the keyboard's own
 * signals, each with its own time stamp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputTestSupport.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxInputState.h"
#include "flixel/input/FlxKey.h"
#include "openfl/Lib.h"
#include "openfl/display/Stage.h"
#include "support/TestGame.h"

namespace {

using namespace inputtest;

struct Keys : ::testing::Test {
    FlxKeyboard keys;
    // Events alone do not show in the queries; the update after them makes the new frame, and also
    // ends the "just" states of the frame before.
    void frame(const std::vector<backend::Event>& events) {
        for (const auto& e : events)
            keys.handleEvent(e);
        keys.update();
    }
};

struct Expect {
    bool pressed, justPressed, justReleased;
};

// One scripted run: frames and expect have the same length, and entry f of expect is what must
// hold after entry f of frames.
struct KeyCase {
    const char* name;
    std::vector<std::vector<backend::Event>> frames;
    std::vector<Expect> expect; // LEFT after each frame
};

TEST_F(Keys, StatesChangeOncePerFrameAndNoTapIsLost) {
    const int L = FlxKey::LEFT;
    // In the third case LEFT is held, then goes up and down within frame 1. It ends held, and both
    // justReleased and justPressed are true, so a quick second hit is not taken for one long hold.
    // In the second case the key ends up, but counts as pressed until the next frame.
    const std::vector<KeyCase> cases = {
        {"down, held, up, idle",
         {{keyDown(L)}, {}, {keyUp(L)}, {}},
         {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
        {"down and up within one frame",
         {{keyDown(L), keyUp(L)}, {}},
         {{true, true, true}, {false, false, false}}},
        {"released and pressed again within one frame",
         {{keyDown(L)}, {keyUp(L), keyDown(L)}, {}},
         {{true, true, false}, {true, true, true}, {true, false, false}}},
        {"a repeated down while held is not a new press",
         {{keyDown(L)}, {keyDown(L)}, {}},
         {{true, true, false}, {true, false, false}, {true, false, false}}},
        {"an up without a down changes nothing",
         {{keyUp(L)}, {}},
         {{false, false, false}, {false, false, false}}},
    };
    for (const auto& c : cases) {
        // The cases share one keyboard, and some of them end with LEFT still held.
        keys.reset();
        for (size_t f = 0; f < c.frames.size(); ++f) {
            frame(c.frames[f]);
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(f));
            EXPECT_EQ(keys.pressed(L), c.expect[f].pressed);
            EXPECT_EQ(keys.justPressed(L), c.expect[f].justPressed);
            EXPECT_EQ(keys.justReleased(L), c.expect[f].justReleased);
            // RELEASED means "not pressed" and lasts as long as the key is up, unlike
            // justReleased, which holds for one frame.
            EXPECT_EQ(keys.checkStatus(L, FlxInputState::RELEASED), !c.expect[f].pressed);
        }
    }
}

TEST_F(Keys, NamesAnyAndFirstQueries) {
    // ENTER is 13 and Z is 90, so ENTER comes first in the queries although Z went down first.
    frame({keyDown(FlxKey::Z), keyDown(FlxKey::ENTER)});
    EXPECT_TRUE(keys.pressed("z"));
    EXPECT_TRUE(keys.justPressed("Enter"));
    EXPECT_TRUE(keys.justPressed("ANY"));
    EXPECT_TRUE(keys.justPressed(FlxKey::ANY));
    EXPECT_FALSE(keys.justReleased(FlxKey::ANY));
    EXPECT_EQ(keys.firstJustPressed(), "ENTER") << "lowest code first";
    EXPECT_TRUE(keys.anyJustPressed({FlxKey::SPACE, FlxKey::Z}));
    EXPECT_FALSE(keys.anyJustPressed({FlxKey::SPACE, FlxKey::ESCAPE}));
    // Z gets no event here and so stays held, which leaves it as the first pressed key but not a
    // just pressed one.
    frame({keyUp(FlxKey::ENTER)});
    EXPECT_EQ(keys.firstPressed(), "Z");
    EXPECT_EQ(keys.firstJustPressed(), "");
    EXPECT_EQ(keys.firstJustReleased(), "ENTER");
    EXPECT_TRUE(keys.anyJustReleased({FlxKey::ENTER}));
    // No frame is run after this: turning the keyboard off silences the queries at once, though Z
    // was never released.
    keys.enabled = false;
    EXPECT_FALSE(keys.pressed(FlxKey::Z));
    EXPECT_EQ(keys.firstPressed(), "");
}

TEST_F(Keys, CodeMinusOneAndUnknownNamesAreNeverTrue) {
    // Covers the code for no key, another negative one and one far too large; none of them may be
    // used to reach into the key states.
    frame({keyDown(FlxKey::NONE), keyDown(-7), keyDown(100000)});
    // RELEASED is false as well, so for these codes it is not simply the opposite of PRESSED.
    for (int state : {FlxInputState::PRESSED, FlxInputState::JUST_PRESSED, FlxInputState::JUST_RELEASED,
                      FlxInputState::RELEASED}) {
        EXPECT_FALSE(keys.checkStatus(FlxKey::NONE, state)) << state;
        EXPECT_FALSE(keys.checkStatus(100000, state)) << state;
    }
    EXPECT_FALSE(keys.justPressed(FlxKey::ANY)) << "events for unnamed codes never reach the state";
    EXPECT_FALSE(keys.pressed("NOT_A_KEY"));
    EXPECT_FALSE(keys.anyPressed({FlxKey::NONE}));
    EXPECT_EQ(keys.firstJustPressed(), "");
}

TEST(KeyNames, PinnedCodesAndTheNameMaps) {
    const std::pair<const char*, int> pinned[] = {
        {"UP", 38},          {"DOWN", 40},    {"LEFT", 37},     {"RIGHT", 39},  {"Z", 90},
        {"SPACE", 32},       {"ENTER", 13},   {"BACKSPACE", 8}, {"ESCAPE", 27}, {"A", 65},
        {"ZERO", 48},        {"NINE", 57},    {"F1", 112},      {"F12", 123},   {"TAB", 9},
        {"SHIFT", 16},       {"CONTROL", 17}, {"ALT", 18},      {"DELETE", 46}, {"NUMPADZERO", 96},
        {"NUMPADNINE", 105},
    };
    for (const auto& [name, code] : pinned) {
        EXPECT_EQ(FlxKey::fromString(name), code) << name;
        EXPECT_EQ(FlxKey::toString(code), name) << code;
        EXPECT_EQ(FlxKey::toStringMap().at(code), name);
        EXPECT_EQ(FlxKey::fromStringMap().at(name), code);
    }
    EXPECT_EQ(FlxKey::NONE, -1);
    // Lookup ignores case, while names read back from a code are in capitals.
    EXPECT_EQ(FlxKey::fromString("numpadfour"), FlxKey::NUMPADFOUR);
    EXPECT_EQ(FlxKey::fromString("nope"), -1);
    EXPECT_EQ(FlxKey::toString(-1), "");
    for (const auto& [code, name] : FlxKey::toStringMap()) {
        EXPECT_EQ(FlxKey::fromString(name), code) << name << " names one code only";
        // The codes 96 to 111 belong to the number pad, so their names must say so and not pass
        // for the main keys.
        if (code >= 96 && code <= 111) {
            EXPECT_NE(name.find("NUMPAD"), std::string::npos) << name;
        }
    }
}

struct Blank : FlxState {};

TEST(KeyEvents, StageListenersGetEachEventAtItsOwnTimeAndThePolledStateFollows) {
    TestGame game(FlxGame::factoryOf<Blank>());
    std::vector<std::pair<int, double>> downs;
    // Starts as true so that the false expected below can come only from the listener having run.
    bool polledInListener = true;
    auto handle =
        openfl::Lib::stage().addEventListener(openfl::KeyboardEvent::KEY_DOWN, [&](const openfl::Event& e) {
            downs.emplace_back(e.keyCode, e.timestamp);
            polledInListener = FlxG::keys.justPressed(e.keyCode); // the frame's state is not built yet
        });
    // Takes the clock to about 16.7 ms, so that the stamps 20.5 and 24.0 both fall in the second
    // frame.
    game.step();
    game.keyDown(FlxKey::LEFT, 20.5);
    game.keyDown(FlxKey::DOWN, 24.0);
    game.step(); // clock 33.3: both are delivered in this frame, each with its own stamp
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0], (std::pair<int, double>{FlxKey::LEFT, 20.5}));
    EXPECT_EQ(downs[1], (std::pair<int, double>{FlxKey::DOWN, 24.0}));
    EXPECT_FALSE(polledInListener);
    EXPECT_TRUE(FlxG::keys.justPressed(FlxKey::LEFT));
    EXPECT_TRUE(FlxG::keys.justPressed(FlxKey::DOWN));
    game.keyUp(FlxKey::LEFT, game.nowMs());
    game.step();
    EXPECT_TRUE(FlxG::keys.justReleased(FlxKey::LEFT));
    EXPECT_TRUE(FlxG::keys.pressed(FlxKey::DOWN));
    // The listener refers to this test's local variables, so it must be off the stage before they
    // go.
    openfl::Lib::stage().removeEventListener(handle);
}

// A text field (the chart editor's) takes the typed text and the auto-repeat of a held key; the play
// screen's stage listener and the polled state still see one press.
TEST(KeyEvents, TypedTextAndAutoRepeatReachOnlyTheKeyboardsListeners) {
    TestGame game(FlxGame::factoryOf<Blank>());
    int stageDowns = 0;
    auto handle = openfl::Lib::stage().addEventListener(openfl::KeyboardEvent::KEY_DOWN,
                                                        [&](const openfl::Event&) { ++stageDowns; });
    std::vector<std::string> field;
    // Records the key code, whether it was a repeat, and the whole milliseconds of its stamp, so
    // one list shows content and order together.
    auto keyHandle = FlxG::keys.onKeyDown.add([&](const FlxKeyboard::KeyInput& k) {
        field.push_back(std::to_string(k.keyCode) + (k.repeat ? " again at " : " at ") +
                        std::to_string(static_cast<int>(k.timestamp)));
    });
    auto textHandle = FlxG::keys.onTextInput.add([&](const std::string& t) { field.push_back("text " + t); });

    auto repeat = [](double atMs) {
        backend::Event e = inputtest::keyDown(FlxKey::BACKSPACE, atMs);
        e.repeat = true;
        return e;
    };
    backend::Event typed;
    typed.type = backend::EventType::TextInput;
    typed.text = "\xC3\xA9"; // é
    typed.timestamp = 5;
    game.backend().inject(inputtest::keyDown(FlxKey::BACKSPACE, 2));
    game.backend().inject(typed);
    game.backend().inject(repeat(10));
    // The first frame runs to about 16.7 ms and takes the stamps 2, 5 and 10. The text lies
    // between the press and its first repeat, and the list must keep it there.
    game.step();
    EXPECT_TRUE(FlxG::keys.justPressed(FlxKey::BACKSPACE));
    game.backend().inject(repeat(20));
    game.backend().inject(repeat(30));
    game.step();
    EXPECT_FALSE(FlxG::keys.justPressed(FlxKey::BACKSPACE)) << "a repeat is no new press";
    EXPECT_TRUE(FlxG::keys.pressed(FlxKey::BACKSPACE));
    // Three repeats have gone by, and the stage heard none of them.
    EXPECT_EQ(stageDowns, 1);
    EXPECT_EQ(field, (std::vector<std::string>{"8 at 2", "text \xC3\xA9", "8 again at 10", "8 again at 20",
                                               "8 again at 30"}));

    FlxG::keys.enabled = false;
    // At 40 ms this is due in the third frame, which ends at 50 ms, so only the disabled keyboard
    // keeps it from the list.
    game.backend().inject(repeat(40));
    game.step();
    EXPECT_EQ(field.size(), 5u) << "a disabled keyboard stays quiet";
    // The keyboard is global: left disabled, it would stay so for the tests that follow in the
    // same process.
    FlxG::keys.enabled = true;
    FlxG::keys.onKeyDown.remove(keyHandle);
    FlxG::keys.onTextInput.remove(textHandle);
    openfl::Lib::stage().removeEventListener(handle);
}

} // namespace
