#include <gtest/gtest.h>

#include "flixel/FlxObject.h"
#include "flixel/group/FlxGroup.h"

namespace {

using Obj = std::shared_ptr<FlxObject>;

Obj at(double y) { return std::make_shared<FlxObject>(0, y); }

// The order the members sit in, by their y; "_" for an empty slot.
std::string layout(const FlxTypedGroup<FlxObject>& g) {
    std::string s;
    for (auto& m : g.members)
        s += m ? std::to_string(static_cast<int>(m->y)) : "_";
    return s;
}

int byY(int order, const Obj& a, const Obj& b) { return a->y < b->y ? order : a->y > b->y ? -order : 0; }

TEST(Group, RemoveWithoutSpliceLeavesAHoleThatTheNextAddFills) {
    FlxTypedGroup<FlxObject> g;
    auto a = g.add(at(1)), b = g.add(at(2)), c = g.add(at(3));
    g.remove(b);
    EXPECT_EQ(layout(g), "1_3");
    EXPECT_EQ(g.length(), 3);
    g.add(at(4));
    EXPECT_EQ(layout(g), "143");
    g.remove(a, true);
    EXPECT_EQ(layout(g), "43");
    EXPECT_FALSE(a->isDestroyed()) << "remove never destroys";
    g.add(c);
    g.add(nullptr);
    EXPECT_EQ(layout(g), "43") << "duplicates and null are ignored";
}

TEST(Group, InsertFillsAHoleOrShiftsTheRest) {
    FlxTypedGroup<FlxObject> g;
    g.add(at(1));
    auto b = g.add(at(2));
    g.add(at(3));
    g.remove(b);
    g.insert(1, at(5));
    EXPECT_EQ(layout(g), "153");
    g.insert(0, at(7));
    EXPECT_EQ(layout(g), "7153");
    g.insert(99, at(9));
    EXPECT_EQ(layout(g), "71539");
}

TEST(Group, EditorStyleDestroyAndSpliceLoopEmptiesTheGroup) {
    FlxTypedGroup<FlxObject> g;
    for (int i = 0; i < 5; ++i)
        g.add(at(i));
    while (g.length() > 0) {
        auto m = g.members[0];
        m->destroy();
        g.remove(m, true);
    }
    EXPECT_TRUE(g.members.empty());
}

TEST(Group, SortIsStableBothWaysWithEmptySlotsLast) {
    struct Case {
        int order;
        std::string expected;
    } cases[] = {{-1, "11233_"}, {1, "33211_"}};
    for (auto& c : cases) {
        FlxTypedGroup<FlxObject> g;
        auto first1 = g.add(at(3));
        g.add(at(1));
        auto gap = g.add(at(9));
        g.add(at(2));
        auto second1 = g.add(at(1));
        auto second3 = g.add(at(3));
        g.remove(gap);
        (void)first1, (void)second1, (void)second3;
        auto firstOne = g.members[1];
        auto firstThree = g.members[0];
        g.sort(byY, c.order);
        EXPECT_EQ(layout(g), c.expected) << "order " << c.order;
        // Equal keys keep their relative order.
        auto idx = [&](const Obj& o) {
            return std::find(g.members.begin(), g.members.end(), o) - g.members.begin();
        };
        EXPECT_LT(idx(firstOne), idx(second1));
        EXPECT_LT(idx(firstThree), idx(second3));
    }
}

TEST(Group, ForEachWalksASnapshotSkippingMembersRemovedOnTheWay) {
    FlxTypedGroup<FlxObject> g;
    auto a = g.add(at(1)), b = g.add(at(2)), c = g.add(at(3));
    c->kill();
    std::string seen;
    g.forEach([&](const Obj& m) {
        seen += std::to_string(static_cast<int>(m->y));
        if (m == a) {
            g.remove(b, true);
            g.add(at(8));
        }
    });
    EXPECT_EQ(seen, "13") << "b was removed mid-walk, the new member is not visited";
    seen.clear();
    g.forEachAlive([&](const Obj& m) { seen += std::to_string(static_cast<int>(m->y)); });
    EXPECT_EQ(seen, "18") << "dead members are skipped";
}

TEST(Group, RecycleRevivesTheFirstDeadMemberBeforeMakingOne) {
    FlxTypedGroup<FlxObject> g;
    auto a = g.add(at(1));
    auto b = g.add(at(2));
    b->kill();
    EXPECT_EQ(g.recycle(), b);
    EXPECT_TRUE(b->exists && b->alive);
    auto fresh = g.recycle();
    EXPECT_NE(fresh, a);
    EXPECT_EQ(g.length(), 3);
}

TEST(Group, UpdateAndDrawSkipMembersThatAreGoneInactiveOrHidden) {
    struct Counting : FlxObject {
        int updates = 0, draws = 0;
        void update(double) override { ++updates; }
        void draw() override { ++draws; }
    };
    FlxTypedGroup<Counting> g;
    auto live = g.add(std::make_shared<Counting>());
    auto inactive = g.add(std::make_shared<Counting>());
    auto hidden = g.add(std::make_shared<Counting>());
    auto dead = g.add(std::make_shared<Counting>());
    inactive->active = false;
    hidden->visible = false;
    dead->kill();
    g.update(0.1);
    g.draw();
    EXPECT_EQ(live->updates + live->draws, 2);
    EXPECT_EQ(inactive->updates, 0);
    EXPECT_EQ(inactive->draws, 1);
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(dead->updates + dead->draws, 0);
}

TEST(Group, DestroyDestroysMembersAndLeavesTheGroupInert) {
    FlxTypedGroup<FlxObject> g;
    auto a = g.add(at(1));
    g.destroy();
    EXPECT_TRUE(a->isDestroyed());
    EXPECT_TRUE(g.members.empty());
    EXPECT_TRUE(g.isDestroyed());
}

} // namespace
