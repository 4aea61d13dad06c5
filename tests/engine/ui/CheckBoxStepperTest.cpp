/*
 * Checks the check box and the numeric stepper from both sides: input by the user changes the
 * value and sends an event to the screen, while a value set from code changes it silently. The
 * screen collects the events with their sender and data, and the tests compare that list with the
 * widget's own state. Typed text goes through the field's focus, so it is taken over only on Enter
 * or when the field lets go.
 */
#include <cmath>

#include "engine/ui/WidgetTestSupport.h"
#include "flixel/addons/ui/FlxUICheckBox.h"
#include "flixel/addons/ui/FlxUINumericStepper.h"

namespace {

using namespace uitest;

struct CheckBox : WidgetTest {};

TEST_F(CheckBox, AClickTogglesRunsTheCallbackThenSendsTheEvent) {
    std::vector<std::string> order;
    // The screen and the callback append to the same list, which makes their relative order
    // visible.
    screen->order = &order;
    auto box = put(std::make_shared<FlxUICheckBox>(10, 10, nullptr, nullptr, "P1 Alternate Animation", 100));
    box->name = "check_p1AltAnim";
    box->callback = [&] { order.push_back(box->checked ? "callback on" : "callback off"); };

    click(15, 15);
    EXPECT_TRUE(box->checked);
    click(40, 15); // on the label
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(order, (std::vector<std::string>{"callback on", "event click_check_box", "callback off",
                                               "event click_check_box"}));
    ASSERT_EQ(screen->events.size(), 2u);
    EXPECT_EQ(screen->events[0].sender, box.get());
    EXPECT_EQ(screen->events[0].data.boolean(), true);
    EXPECT_EQ(box->labelText(), "P1 Alternate Animation");
}

TEST_F(CheckBox, SetFromCodeFiresNothing) {
    int calls = 0;
    auto box = put(std::make_shared<FlxUICheckBox>(10, 10, nullptr, nullptr, "Snap", 100,
                                                   std::vector<ScriptValue>{}, [&] { ++calls; }));
    for (int i = 0; i < 3; ++i) {
        box->checked = !box->checked;
        // A frame after each change gives a widget that watches its own state the chance to report
        // it, which it must not do.
        game->step();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(screen->events.empty());
}

// Clicks are offsets from the widget's corner: for a stepper at (10, 65), plus presses (62, 70)
// and minus (47, 70).
struct Stepper : WidgetTest {
    // The "+" button sits at the right end, the "-" one before it.
    void plus(const FlxUINumericStepper& s) { click(static_cast<int>(s.x) + 52, static_cast<int>(s.y) + 5); }
    void minus(const FlxUINumericStepper& s) { click(static_cast<int>(s.x) + 37, static_cast<int>(s.y) + 5); }
};

TEST_F(Stepper, UserStepsClampAndSendTheEventCodeSetsOnlyClamp) {
    // After the position come step, start, minimum, maximum and decimals. The three presses give
    // 1.1, 1.2 and 1.2 again, held by the maximum.
    auto s = put(std::make_shared<FlxUINumericStepper>(10, 65, 0.1, 1, 1, 1.2, 1));
    s->name = "song_bpm";
    plus(*s);
    plus(*s);
    plus(*s); // past the maximum
    EXPECT_DOUBLE_EQ(s->value(), 1.2);
    ASSERT_EQ(screen->events.size(), 3u) << "each user change is sent, also one the clamp held";
    EXPECT_EQ(screen->events[0].name, FlxUINumericStepper::CHANGE_EVENT);
    EXPECT_EQ(screen->events[0].sender, s.get());
    // The event carries the value at the time it was sent, not the 1.2 the stepper holds by now.
    EXPECT_DOUBLE_EQ(*screen->events[0].data.number(), 1.1);
    EXPECT_EQ(s->valueText(), "1.2");
    minus(*s);
    EXPECT_DOUBLE_EQ(s->value(), 1.1) << "fractional steps land on the step";

    s->setValue(-50);
    EXPECT_DOUBLE_EQ(s->value(), 1);
    s->setValue(99);
    EXPECT_DOUBLE_EQ(s->value(), 1.2);
    game->step();
    // Three presses of plus and one of minus make 4; the two setValue calls add none.
    EXPECT_EQ(screen->events.size(), 4u) << "values set from code send nothing";
}

TEST_F(Stepper, ATypedNumberCountsOnEnterAndTextThatIsNoNumberIsDropped) {
    auto s = put(std::make_shared<FlxUINumericStepper>(10, 10, 1, 0, -1000, 1000, 2));
    click(15, 15); // into the field
    ASSERT_TRUE(ui().textFieldHasFocus());
    key(backend::keys::END);
    // The field starts as "0.00", zero with two decimals, so four backspaces from the end empty
    // it.
    for (int i = 0; i < 4; ++i)
        key(backend::keys::BACKSPACE);
    type("12.345");
    EXPECT_TRUE(screen->events.empty()) << "nothing counts while typing";
    key(backend::keys::ENTER);
    EXPECT_DOUBLE_EQ(s->value(), 12.345);
    // Only the text is rounded to the two decimals; the value keeps what was typed.
    EXPECT_EQ(s->valueText(), "12.35");
    ASSERT_EQ(screen->events.size(), 1u);

    // Eight is more than the five characters of "12.35"; the surplus presses do nothing.
    for (int i = 0; i < 8; ++i)
        key(backend::keys::BACKSPACE);
    type("abc");
    click(600, 600); // the field lets go
    EXPECT_DOUBLE_EQ(s->value(), 12.345);
    EXPECT_EQ(screen->events.size(), 1u);
    EXPECT_FALSE(ui().textFieldHasFocus());
}

TEST_F(Stepper, TheStartingValueIsClampedToo) {
    // NaN compares false with both limits, so a plain clamp would let it through; the minimum is
    // expected in its place.
    const double nan = std::nan("");
    struct Case {
        double start, min, max, shown;
    } cases[] = {{nan, 0.1, 10, 0.1}, {0.05, 0.1, 10, 0.1}, {6000, 1, 5000, 5000}, {120, 1, 5000, 120}};
    for (const auto& c : cases) {
        FlxUINumericStepper s(0, 0, 0.1, c.start, c.min, c.max, 1);
        EXPECT_DOUBLE_EQ(s.value(), c.shown);
    }
}

TEST_F(Stepper, NamesMayRepeat) {
    auto a = put(std::make_shared<FlxUINumericStepper>(10, 100, 1, 0, -1000, 1000, 0));
    auto b = put(std::make_shared<FlxUINumericStepper>(10, 200, 1, 0, -1000, 1000, 2));
    a->name = b->name = "song_shiftnotems";
    plus(*b);
    ASSERT_EQ(screen->events.size(), 1u);
    // With equal names the sender pointer is what tells the two steppers apart.
    EXPECT_EQ(screen->events[0].sender, b.get());
    EXPECT_DOUBLE_EQ(a->value(), 0);
}

} // namespace
