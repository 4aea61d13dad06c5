/*
 * Builds receptor rows from different option sets in a running game and reads back the position,
 * opacity, animations and tweens of their four receptors. A row is complete once constructed, so
 * most checks need no frames; only the fade-in is stepped through time. The fixture brings up the
 * settings slot before the game and takes them down in the reverse order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Note.h"
#include "SettingsSlot.h"
#include "StrumLine.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "flixel/group/FlxGroup.h"
#include "support/TestGame.h"

namespace {

// Receptor rows over the game's own note atlases, in a running 1280 x 720 game.
class StrumLines : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        game = TestGame::start<FlxState>();
    }
    // The game goes first, so nothing in it still runs when the settings slot is put back.
    void TearDown() override {
        game.reset();
        SettingsSlot::TearDown();
    }
    std::unique_ptr<TestGame> game;
};

TEST_F(StrumLines, EachEntranceStartsTheRowWhereAndAsItSays) {
    struct Case {
        StrumLine::Entrance entrance;
        double lift, alpha;
        size_t tweens;
    };
    using E = StrumLine::Entrance;
    for (const Case& c : {Case{E::InPlace, 0, 1, 0}, Case{E::Raised, 10, 1, 0}, Case{E::Hidden, 0, 0, 0},
                          Case{E::FadeIn, 10, 0, 4}}) {
        SCOPED_TRACE(static_cast<int>(c.entrance));
        StrumLine::Options o;
        o.y = 100;
        o.entrance = c.entrance;
        const StrumLine row(o);
        EXPECT_EQ(row.tweens.size(), c.tweens);
        for (int i = 0; i < 4; ++i) {
            const auto& r = row.receptors[static_cast<size_t>(i)];
            EXPECT_EQ(r->ID, i);
            // Lift counts upwards: Raised with y = 100 puts the receptors at 90.
            EXPECT_EQ(r->y, 100 - c.lift);
            EXPECT_EQ(static_cast<double>(r->alpha), c.alpha);
            // The default side adds 640, half the 1280 width; side 0 in the next test adds
            // nothing.
            EXPECT_EQ(r->x, 50 + 640 + Note::swagWidth * i);
            EXPECT_EQ(r->animation.name(), "static");
            for (const char* anim : {"static", "pressed", "confirm", "purple", "blue", "green", "red"})
                EXPECT_TRUE(r->animation.exists(anim)) << anim;
        }
    }
    // The fade-in eases each lane into place and into sight, the last one 1.1 s after the first starts.
    StrumLine::Options o;
    o.y = 100;
    o.entrance = E::FadeIn;
    const StrumLine row(o);
    game->stepFor(2.2);
    for (const auto& r : row.receptors) {
        EXPECT_NEAR(r->y, 100, 1e-9);
        EXPECT_NEAR(static_cast<double>(r->alpha), 1, 1e-9);
    }
}

TEST_F(StrumLines, TheSideTheMoveTowardsTheCentreAndTheStyleAreTheCallersChoice) {
    StrumLine::Options o;
    o.side = 0;
    o.noteStyle = "pixel";
    o.towardsCentre = true;
    const StrumLine pixel(o);
    for (int i = 0; i < 4; ++i) {
        const auto& r = pixel.receptors[static_cast<size_t>(i)];
        // Lane 0 lands at -225, partly or wholly off the left edge; no clamp is applied.
        EXPECT_EQ(r->x, 50 - 275 + Note::swagWidth * i);
        EXPECT_TRUE(r->animation.exists("purplel")); // the pixel sheet's
        // 17 pixels enlarged six times, 102 in all.
        EXPECT_EQ(r->width, 17 * 6);
    }

    // Clears the side and the centre move as well, so x is back at 690 for lane 0.
    o = {};
    o.noteStyle = "any other word";
    const StrumLine atlas(o);
    FlxTypedGroup<FlxSprite> group;
    atlas.addTo(group);
    ASSERT_EQ(group.length(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto& r = atlas.receptors[static_cast<size_t>(i)];
        // The group holds the row's own sprites, not copies, in lane order.
        EXPECT_EQ(group.members[static_cast<size_t>(i)], r);
        EXPECT_FALSE(r->animation.exists("purplel"));
        EXPECT_EQ(r->x, 50 + 640 + Note::swagWidth * i);
    }
}

} // namespace
