/*
 * Checks that a sprite group hands its position, look, life state and hitbox changes on to its
 * members. The tests add plain boxes and mostly read the members back, since their fields show
 * whether a change arrived.
 */
#include <gtest/gtest.h>

#include "flixel/group/FlxSpriteGroup.h"

namespace {

std::shared_ptr<FlxSprite> box(double x, double y, int w, int h) {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->makeGraphic(w, h);
    return s;
}

TEST(SpriteGroup, MembersSitRelativeToTheGroupAndTakeItsLook) {
    FlxSpriteGroup g(100, 50);
    g.alpha = 0.5;
    g.scrollFactor.set(0, 0);
    auto a = g.add(box(10, 0, 20, 10));
    auto b = g.add(box(0, 30, 10, 10));
    EXPECT_EQ(a->x, 110);
    EXPECT_EQ(b->y, 80);
    EXPECT_DOUBLE_EQ(a->alpha, 0.5);
    EXPECT_EQ(a->scrollFactor, FlxPoint(0, 0));
    // The boxes cover x 110..130 and 100..110, so 100..130 is 30 wide; y runs 50..60 and 80..90,
    // so the height is 40.
    EXPECT_EQ(g.width, 30) << "bounds of the members";
    EXPECT_EQ(g.height, 40);
}

TEST(SpriteGroup, MovingAndFadingTheGroupCarriesTheMembers) {
    FlxSpriteGroup g;
    auto a = g.add(box(10, 20, 5, 5));
    g.setPosition(100, 200);
    EXPECT_EQ(a->x, 110);
    EXPECT_EQ(a->y, 220);
    g.x -= 50; // a direct write reaches the members at the next update
    g.update(0);
    EXPECT_EQ(a->x, 60);
    EXPECT_TRUE(g.set("y", ScriptValue(0.0))) << "by name, as tweens and scripts do";
    EXPECT_EQ(a->y, 20);
    g.setAlpha(0.5);
    // Differs from the group's 0.5 on purpose: 0.8 * 0.25 / 0.5 = 0.4, where copying would give
    // 0.25.
    a->alpha = 0.8;
    g.setAlpha(0.25);
    EXPECT_DOUBLE_EQ(a->alpha, 0.4) << "alpha scales by new/old";
}

TEST(SpriteGroup, VisibilityKillAndHitboxPassToTheMembers) {
    FlxSpriteGroup g;
    auto a = g.add(box(0, 0, 10, 10));
    g.setVisible(false);
    EXPECT_FALSE(a->visible);
    g.kill();
    EXPECT_FALSE(a->alive);
    g.revive();
    EXPECT_TRUE(a->exists);
    a->scale.set(2, 2);
    g.updateHitbox();
    EXPECT_EQ(a->width, 20);
    EXPECT_EQ(g.width, 20);
}

} // namespace
