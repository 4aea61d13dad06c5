/*
 * Puts single menu widgets into an empty running state and checks their layout, timing and
 * animation: lettered text, week items and menu characters. Each widget is built, added through
 * hold and then either stepped along with the game or updated directly. Step lengths are chosen
 * around exact limits, such as the first typing tick or half a blink period. Settings and the
 * frame time are global, so tests set them before building the widget that reads them.
 */
#include <gtest/gtest.h>

#include "AlphaCharacter.h"
#include "Alphabet.h"
#include "MenuCharacter.h"
#include "MenuItem.h"
#include "game/SettingsSlot.h"
#include "flixel/FlxG.h"
#include "flixel/FlxState.h"
#include "flixel/util/FlxTimer.h"
#include "support/TestGame.h"

namespace {

// A screen that only holds the widget under test.
class HolderState : public FlxState {};

class MenuWidgetsTest : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        game = TestGame::start<HolderState>();
    }
    void TearDown() override {
        game.reset();
        SettingsSlot::TearDown();
    }
    template <class W>
    std::shared_ptr<W> hold(std::shared_ptr<W> widget) {
        // The state shares ownership and nothing removes the widget again, so in a loop the
        // widgets of earlier cases stay and are updated too.
        game->state()->add(widget);
        return widget;
    }
    std::unique_ptr<TestGame> game;
};

TEST_F(MenuWidgetsTest, StaticTextShowsOnlyLettersAndOneGapPerRunOfBlanks) {
    struct Case {
        std::string text;
        double xScale;
        std::vector<std::string> letters;
        // Gap before each letter beyond the letters touching, in units of 40 × xScale.
        std::vector<int> gapsBefore;
    };
    // Digits and "!" are dropped. The blanks around the dropped 2 count as one run, so "y" gets a
    // single gap. A hyphen counts as a blank, and a line feed adds neither a gap nor a new line in
    // static text.
    const Case cases[] = {
        {"Hi 2 you!", 1, {"H", "i", "y", "o", "u"}, {0, 0, 1, 0, 0}},
        {" Go", 1, {"G", "o"}, {1, 0}},
        {"ab-cd", 2, {"a", "b", "c", "d"}, {0, 0, 1, 0}},
        {"a\nb", 1, {"a", "b"}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = hold(std::make_shared<Alphabet>(100, 50, c.text, true, false, false, c.xScale, 1));
        ASSERT_EQ(text->listOAlphabets.size(), c.letters.size());
        // Follows the layout from the left edge: each gap is added before its letter, the letter's
        // width after it. At xScale 2 the gap before "c" is 80.
        double pen = 0;
        for (size_t i = 0; i < c.letters.size(); ++i) {
            const auto& letter = text->listOAlphabets[i];
            EXPECT_EQ(letter->animation.name(), c.letters[i]);
            pen += c.gapsBefore[i] * 40 * c.xScale;
            EXPECT_DOUBLE_EQ(letter->x - 100, pen);
            EXPECT_DOUBLE_EQ(letter->y, 50) << "bold letters hang from the top";
            pen += letter->width;
        }
    }
}

TEST_F(MenuWidgetsTest, EmptyTextMakesNoLettersAndStartsNoTimer) {
    // The timer manager is global and may hold other timers, so the count is compared with its
    // earlier value, not with 0.
    const size_t timersBefore = FlxTimer::globalManager.count();
    auto text = hold(std::make_shared<Alphabet>(0, 0, "", false, true));
    EXPECT_TRUE(text->listOAlphabets.empty());
    EXPECT_EQ(FlxTimer::globalManager.count(), timersBefore);
}

TEST_F(MenuWidgetsTest, PlainLettersStandOnTheBaselineAndUseCaseGlyphs) {
    auto text = hold(std::make_shared<Alphabet>(0, 0, "Ab", false, false));
    ASSERT_EQ(text->listOAlphabets.size(), 2u);
    // Bottom edges are compared, not tops, as plain letters differ in height: each must end at
    // 110.
    for (const auto& letter : text->listOAlphabets)
        EXPECT_DOUBLE_EQ(letter->y + letter->height, 110);
    ASSERT_TRUE(text->listOAlphabets[0]->animation.getByName("A"));
    ASSERT_TRUE(text->listOAlphabets[1]->animation.getByName("b"));
}

TEST_F(MenuWidgetsTest, TypedTextTicksOncePerCharacterAndBreaksLines) {
    // Five characters: "a", line feed, "b", ".", "?" with one tick each, the first after 0.05 s.
    auto text = hold(std::make_shared<Alphabet>(0, 0, "a\nb.?", false, true));
    EXPECT_TRUE(text->listOAlphabets.empty());
    // Just short of the first tick at 0.05 s; the next step brings the total to 0.051 s and passes
    // it.
    game->step(0.049);
    EXPECT_TRUE(text->listOAlphabets.empty());
    game->step(0.002);
    EXPECT_EQ(text->listOAlphabets.size(), 1u);
    // Two seconds in all, so that the four remaining characters get their ticks.
    for (int i = 0; i < 20; ++i)
        game->step(0.1);
    ASSERT_EQ(text->listOAlphabets.size(), 4u) << "the line feed draws nothing";
    const auto& a = text->listOAlphabets[0];
    const auto& b = text->listOAlphabets[1];
    const auto& dot = text->listOAlphabets[2];
    const auto& question = text->listOAlphabets[3];
    EXPECT_DOUBLE_EQ(a->x, 90);
    EXPECT_DOUBLE_EQ(b->x, 90) << "a new line starts at the left edge";
    EXPECT_DOUBLE_EQ(b->y + b->height, 170) << "plain letters of line 2 stand 60 lower";
    EXPECT_DOUBLE_EQ(dot->y - question->y, 50) << "a full stop sits 50 lower than other symbols";
    // Rows count from 0, so the second line is row 1.
    EXPECT_EQ(question->row, 1);
}

TEST_F(MenuWidgetsTest, ListLinesSettleAtTheirSlots) {
    struct Case {
        double targetY, x, y;
    };
    // Each step of targetY moves the slot by 20 across and 156 down: 90 + 20 = 110 and 345.6 + 156
    // = 501.6.
    const Case cases[] = {{0, 90, 345.6}, {1, 110, 501.6}, {-1, 70, 189.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetY);
        auto text = hold(std::make_shared<Alphabet>(0, 0, "Song", true));
        text->isMenuItem = true;
        text->targetY = c.targetY;
        // The line nears its slot over many frames instead of jumping there, hence the long run
        // and the small tolerance.
        for (int i = 0; i < 200; ++i)
            game->step();
        EXPECT_NEAR(text->x, c.x, 1e-6);
        EXPECT_NEAR(text->y, c.y, 1e-6);
        text->update(0);
    }
}

TEST_F(MenuWidgetsTest, RetypingLaysOutStaticallyFromTheStartPosition) {
    auto text = hold(std::make_shared<Alphabet>(20, 30, "xyz", false, true));
    // The typing of "xyz" is still pending here, as no time has passed since it was started.
    text->reType("Hi");
    ASSERT_EQ(text->listOAlphabets.size(), 2u) << "laid out at once, not typed";
    EXPECT_DOUBLE_EQ(text->x, 20);
    EXPECT_DOUBLE_EQ(text->listOAlphabets[0]->x, 20);
    // One second is well past the first tick of the old typing, which would have added letters by
    // now.
    for (int i = 0; i < 10; ++i)
        game->step(0.1);
    EXPECT_EQ(text->listOAlphabets.size(), 2u) << "the old typing stopped";

    // Moves the text away first, so that an x of 20 can only come from the new layout.
    text->setPosition(300, 300);
    text->resizeText(2, 2, false, false);
    EXPECT_DOUBLE_EQ(text->x, 20) << "no flag: it stays where the re-layout put it";
}

TEST_F(MenuWidgetsTest, WeekItemBlinksByItsPeriod) {
    struct Case {
        bool flashing;
        int frames;
        uint32_t color;
    };
    // Period 12 at 120 frames per second: half a period is 6 frames.
    const Case cases[] = {{true, 5, 0xFFFFFFFF}, {true, 6, MenuItem::flashColor}, {true, 12, 0xFFFFFFFF},
                          {false, 6, MenuItem::flashColor}, {false, 12, MenuItem::flashColor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flashing " << c.flashing << " frames " << c.frames);
        save().set("flashing", c.flashing);
        // Set before the item is made, as the item's period is derived from the frame time.
        FlxG::elapsed = 1.0 / 120;
        auto item = hold(std::make_shared<MenuItem>(0, 0, 0));
        EXPECT_EQ(item->fakeFramerate, 12);
        item->startFlashing();
        for (int i = 0; i < c.frames; ++i)
            item->update(1.0 / 120);
        EXPECT_EQ(item->week->color, c.color);
    }
}

TEST_F(MenuWidgetsTest, WeekItemPeriodNeverFallsBelowOne) {
    struct Case {
        double frameTime;
        int period;
    };
    // A tenth of the frame rate: 1/120 s gives 120 / 10 = 12. At 0.25 s that would be 0.4, so 1 is
    // the floor, which also covers a frame time of 0. A period of 0 could not be divided by.
    const Case cases[] = {{1.0 / 120, 12}, {1.0 / 60, 6}, {0.1, 1}, {0.25, 1}, {2, 1}, {0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(MenuItem::framerateFor(c.frameTime), c.period) << c.frameTime;

    FlxG::elapsed = 0.5;
    auto item = hold(std::make_shared<MenuItem>(0, 0, 0));
    item->update(0.5);
    // Half of 1 is 0 in whole numbers, so there is no white half, even though startFlashing was
    // not called.
    EXPECT_EQ(item->week->color, MenuItem::flashColor) << "period 1 shows the blink colour at once";
}

TEST_F(MenuWidgetsTest, MenuCharacterFacingCombinesBothFlips) {
    struct Case {
        bool spriteFlipped;
        std::string id;
        bool flipX;
    };
    // The result is flipped when exactly one of the two flips is set. "bf" carries a flip of its
    // own, so a flipped sprite turns it back; "dad" and "drevmaw" carry none and follow the
    // sprite.
    const Case cases[] = {{true, "bf", false}, {true, "dad", true}, {false, "bf", true}, {false, "drevmaw", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto ch = hold(std::make_shared<MenuCharacter>(0, 0, 0.5, c.spriteFlipped));
        // Measured before any character is set, so it is the size that all later changes must
        // keep.
        const double width = ch->width;
        ch->setCharacter(c.id);
        EXPECT_EQ(ch->flipX, c.flipX);
        const auto& s = MenuCharacter::settings.at(c.id);
        EXPECT_DOUBLE_EQ(ch->offset.x, s.x);
        EXPECT_DOUBLE_EQ(ch->offset.y, s.y);
        // Goes by way of another character, because setting the current id again does nothing.
        ch->setCharacter(c.id == "bf" ? "dad" : "bf");
        ch->setCharacter(c.id);
        EXPECT_DOUBLE_EQ(ch->width, width) << "the hitbox keeps its size over changes";
    }
}

TEST_F(MenuWidgetsTest, MenuCharacterDancesAndKeepsItsConfirmPose) {
    auto ch = hold(std::make_shared<MenuCharacter>(0, 0, 1, true));
    ch->setCharacter("gf");
    EXPECT_EQ(ch->animation.name(), "gf-left");
    ch->bopHead();
    EXPECT_EQ(ch->animation.name(), "gf-right");
    ch->bopHead();
    EXPECT_EQ(ch->animation.name(), "gf-left");
    ch->setCharacter("bf");
    ch->setCharacter("gf");
    // Choosing "gf" is itself a dance step: the last pose was left, so coming back shows right.
    EXPECT_EQ(ch->animation.name(), "gf-right") << "the dance phase survives a change of character";

    ch->setCharacter("bf");
    ch->animation.play("bfConfirm");
    // A bop must not replace the confirm pose, which has to last after the choice is made.
    ch->bopHead();
    EXPECT_EQ(ch->animation.name(), "bfConfirm");

    ch->setCharacter("drevmaw");
    ch->animation.play("drevmaw", true);
    ch->update(1.0 / 60);
    // Taken after an update and compared as it is, so the check does not depend on how fast the
    // animation runs.
    const int frame = ch->animation.frameIndex();
    ch->setCharacter("drevmaw");
    EXPECT_EQ(ch->animation.frameIndex(), frame) << "the same id does not restart";

    ch->setCharacter("");
    EXPECT_FALSE(ch->visible);
    EXPECT_EQ(ch->character, "");
}

} // namespace
