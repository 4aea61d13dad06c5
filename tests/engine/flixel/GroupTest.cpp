/*
 * Checks a group that keeps its members in slots, where a plain remove leaves an empty slot and a
 * splice closes the gap. The first tests fix single rules by hand, such as filling holes, sorting,
 * recycling and what update and draw skip. The random tests make the same change to the group and
 * to PlainGroup, a simple list with the same slot rules, and compare the two. The walk tests
 * change the group from inside its own callbacks. An object's y serves as its label and sort key,
 * and layout turns the slots into a short string.
 */
#include <gtest/gtest.h>

#include <random>

#include "flixel/FlxCamera.h"
#include "flixel/FlxObject.h"
#include "flixel/group/FlxGroup.h"

namespace {

using Obj = std::shared_ptr<FlxObject>;

Obj at(double y) { return std::make_shared<FlxObject>(0, y); }

// The order the members sit in, by their y; "_" for an empty slot.
std::string layout(const FlxTypedGroup<FlxObject>& g) {
    // Nothing separates the members, so the text is clear only while each y is a single digit.
    // Slots holding 1, nothing and 3 read "1_3".
    std::string s;
    for (auto& m : g.members)
        s += m ? std::to_string(static_cast<int>(m->y)) : "_";
    return s;
}

// A negative result puts a first. With order -1 the smaller y wins, so the sort ascends; with
// order 1 it descends. Both arguments are dereferenced, so empty slots must be kept away from this
// function.
int byY(int order, const Obj& a, const Obj& b) { return a->y < b->y ? order : a->y > b->y ? -order : 0; }

TEST(Group, MembersShareTheGroupsCameraListAndOneMemberMayChangeItsOwn) {
    FlxTypedGroup<FlxObject> g;
    auto before = at(1);
    g.add(before);
    const CameraList hud{std::make_shared<FlxCamera>(0, 0, 10, 10, 1)};
    // before is already a member and after joins later, so the group must both hand the list to
    // the members it has and remember it for new ones.
    g.setCameras(hud);
    auto after = g.add(at(2));
    EXPECT_TRUE(before->cameras.sameAs(hud)) << "one list for all, not a copy each";
    EXPECT_TRUE(after->cameras.sameAs(hud));
    after->cameras.push_back(std::make_shared<FlxCamera>(0, 0, 10, 10, 1));
    EXPECT_EQ(after->cameras.size(), 2u);
    EXPECT_EQ(before->cameras.size(), 1u);
    EXPECT_EQ(hud.size(), 1u);
    EXPECT_EQ(before->getCameras().size(), 1u);
}

TEST(Group, RemoveWithoutSpliceLeavesAHoleThatTheNextAddFills) {
    FlxTypedGroup<FlxObject> g;
    auto a = g.add(at(1)), b = g.add(at(2)), c = g.add(at(3));
    g.remove(b);
    EXPECT_EQ(layout(g), "1_3");
    // length counts slots, not members, so the hole still counts.
    EXPECT_EQ(g.length(), 3);
    g.add(at(4));
    EXPECT_EQ(layout(g), "143");
    g.remove(a, true);
    EXPECT_EQ(layout(g), "43");
    EXPECT_FALSE(a->isDestroyed()) << "remove never destroys";
    // c is still a member, so adding it again must not give it a second slot.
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
    // Slot 1 is empty, so 5 takes it and nothing moves. The next insert finds slot 0 taken and
    // shifts the rest, and position 99 is cut back to the end.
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
    // The loop ends only because the splice shortens the group; a plain remove would leave length
    // at 5.
    while (g.length() > 0) {
        // A copy of the pointer, not a reference into members, because the splice moves other
        // members into that slot.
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
        // The slots become 3, 1, empty, 2, 1, 3 before sorting. The empty one must end up last in
        // both directions, so it can't simply be treated as a very small or very large key.
        FlxTypedGroup<FlxObject> g;
        auto first1 = g.add(at(3));
        g.add(at(1));
        auto gap = g.add(at(9));
        g.add(at(2));
        auto second1 = g.add(at(1));
        auto second3 = g.add(at(3));
        g.remove(gap);
        (void)first1, (void)second1, (void)second3;
        // Taken before the sort, while the slots still show which 1 and which 3 came first.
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
    // c is dead but still visited, since forEach checks membership only; forEachAlive below is the
    // one that also looks at alive.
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
    // No dead member is left now, so a new one is made and the length grows from 2 to 3.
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
    // active stops only update and visible stops only draw, while kill stops both.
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
    // Keeping a pointer here lets the test look at the member after the group has let it go.
    auto a = g.add(at(1));
    g.destroy();
    EXPECT_TRUE(a->isDestroyed());
    EXPECT_TRUE(g.members.empty());
    EXPECT_TRUE(g.isDestroyed());
}

// The slot rules, kept in the plainest way: the new structure must give the very same layout.
struct PlainGroup {
    std::vector<Obj> slots;
    bool has(const Obj& o) const { return std::find(slots.begin(), slots.end(), o) != slots.end(); }
    // The first hole from the front is used before the list grows, and a member already present is
    // ignored.
    void add(const Obj& o) {
        if (has(o)) return;
        auto hole = std::find(slots.begin(), slots.end(), nullptr);
        if (hole != slots.end())
            *hole = o;
        else
            slots.push_back(o);
    }
    void insert(int pos, const Obj& o) {
        if (has(o)) return;
        // pos may equal the size after this, which means append. The slot is therefore read only
        // after the size check in the next condition.
        pos = std::clamp(pos, 0, static_cast<int>(slots.size()));
        if (pos < static_cast<int>(slots.size()) && !slots[static_cast<size_t>(pos)])
            slots[static_cast<size_t>(pos)] = o;
        else
            slots.insert(slots.begin() + pos, o);
    }
    void remove(const Obj& o, bool splice) {
        auto it = std::find(slots.begin(), slots.end(), o);
        if (it == slots.end()) return;
        if (splice)
            slots.erase(it);
        else
            *it = nullptr;
    }
};

// One random change made to both; the members it took out are noted in removed.
void randomChange(std::mt19937& rng, const std::vector<Obj>& pool, FlxTypedGroup<FlxObject>& g,
                  PlainGroup& plain, std::vector<const FlxObject*>& removed) {
    const Obj& o = pool[rng() % pool.size()];
    // Of ten draws, four add, one inserts and four remove. The last one sorts only one time in
    // four, so that most of the run works on unsorted slots.
    const unsigned op = rng() % 10;
    if (op < 4) {
        g.add(o);
        plain.add(o);
    } else if (op < 5) {
        // Drawn once and passed to both sides; two separate draws would make them differ. The
        // range 0 to 44 also gives positions past the end.
        const int pos = static_cast<int>(rng() % 45);
        g.insert(pos, o);
        plain.insert(pos, o);
    } else if (op < 9) {
        const bool splice = rng() % 2 == 0;
        // Must come before the removal, because has would be false afterwards. A member that isn't
        // present is not logged.
        if (plain.has(o)) removed.push_back(o.get());
        g.remove(o, splice);
        plain.remove(o, splice);
    } else if (rng() % 4 == 0) {
        g.sort(byY);
        std::stable_sort(plain.slots.begin(), plain.slots.end(), [](const Obj& a, const Obj& b) {
            // Any member comes before an empty slot, and two empty slots count as equal, which
            // keeps the ordering valid for stable_sort. This also has to run before byY, which
            // dereferences both.
            if (!a || !b) return a && !b;
            return byY(-1, a, b) < 0;
        });
    }
}

std::vector<Obj> makePool() {
    // Keys run from 0 to 12. The pool keeps its 40 objects alive for the whole test, so the raw
    // pointers in the removal log stay valid and no address is reused.
    std::vector<Obj> pool;
    for (int i = 0; i < 40; ++i)
        pool.push_back(at(i % 13)); // repeated keys show whether the sort stays stable
    return pool;
}

TEST(Group, RandomMixesOfAddInsertRemoveAndSortKeepTheSlotRules) {
    // The fixed seed repeats the same sequence on each run, so a reported round and step can be
    // reached again.
    std::mt19937 rng(1234);
    const std::vector<Obj> pool = makePool();
    std::vector<const FlxObject*> removed;
    for (int round = 0; round < 20; ++round) {
        FlxTypedGroup<FlxObject> g;
        PlainGroup plain;
        for (int step = 0; step < 300; ++step) {
            randomChange(rng, pool, g, plain, removed);
            // Stops at the first difference, since later steps would start from slots that already
            // disagree.
            ASSERT_EQ(g.members, plain.slots) << "round " << round << ", step " << step;
            for (const Obj& p : pool)
                ASSERT_EQ(g.contains(p), plain.has(p));
        }
    }
}

// Walks whose callbacks change the group at random: each walk visits, in order, the members it began
// with that were not taken out before their turn, and the slots end as the plain list says.
TEST(Group, RandomChangesFromInsideWalksKeepTheWalkAndTheSlotRules) {
    std::mt19937 rng(98765);
    const std::vector<Obj> pool = makePool();
    for (int round = 0; round < 30; ++round) {
        FlxTypedGroup<FlxObject> g;
        PlainGroup plain;
        std::vector<const FlxObject*> removed;
        for (int i = 0; i < 25; ++i)
            randomChange(rng, pool, g, plain, removed);
        for (int walkNo = 0; walkNo < 10; ++walkNo) {
            std::vector<const FlxObject*> start;
            // The expected visits are taken from the plain list, so they don't depend on the group
            // under test.
            for (const Obj& m : plain.slots)
                if (m) start.push_back(m.get());
            removed.clear();
            std::vector<const FlxObject*> visited;
            std::vector<size_t> removedBeforeTurn; // how much of the removal log stood at each turn
            g.forEach([&](const Obj& m) {
                visited.push_back(m.get());
                // Entries logged after this point belong to removals that came too late to stop
                // this visit.
                removedBeforeTurn.push_back(removed.size());
                const int changes = static_cast<int>(rng() % 3);
                for (int c = 0; c < changes; ++c)
                    randomChange(rng, pool, g, plain, removed);
                if (rng() % 5 == 0) {
                    // The visited member takes itself out, and is still itself afterwards.
                    const FlxObject* self = m.get();
                    // The random changes above may already have taken m out, so it is logged only
                    // if it is still a member.
                    if (plain.has(m)) removed.push_back(self);
                    const bool splice = rng() % 2 == 0;
                    plain.remove(m, splice);
                    g.remove(m, splice);
                    ASSERT_EQ(m.get(), self);
                }
            });
            ASSERT_EQ(g.members, plain.slots) << "round " << round << ", walk " << walkNo;
            // Each member of the start is visited, in order, unless it was taken out before its turn,
            // that is before the next visit (or at all, past the last one).
            auto takenOut = [&](const FlxObject* m, size_t upTo) {
                // Searches only the first upTo log entries. A member removed and then added back
                // stays in the log, so it still counts as taken out and must not be visited.
                return std::find(removed.begin(), removed.begin() + static_cast<std::ptrdiff_t>(upTo), m) !=
                       removed.begin() + static_cast<std::ptrdiff_t>(upTo);
            };
            size_t next = 0;
            for (const FlxObject* m : start) {
                // Say the start is A, B, C and A's callback removes B, so A and C are visited with
                // log sizes 0 and 1. A matches. B does not match C but is among the first 1
                // entries, so skipping it was right. C then matches and is not in the log.
                const size_t upTo = next < visited.size() ? removedBeforeTurn[next] : removed.size();
                if (next < visited.size() && visited[next] == m) {
                    EXPECT_FALSE(takenOut(m, upTo)) << "visited after it was taken out";
                    ++next;
                } else {
                    EXPECT_TRUE(takenOut(m, upTo)) << "skipped though still a member";
                }
            }
            // A smaller next means that the walk visited a newcomer, repeated a member or went out
            // of order.
            EXPECT_EQ(next, visited.size())
                << "round " << round << ", walk " << walkNo << ": only the start, in order";
        }
    }
}

// What a walk visits when its callback changes the group, starting from "12_456" (slot 2 empty).
TEST(Group, AWalkVisitsTheMembersOfItsStartWhateverTheCallbackDoes) {
    using Group = FlxTypedGroup<FlxObject>;
    struct Case {
        const char* what;
        int when; // the member being visited when the change is made
        std::function<void(Group&, std::vector<Obj>&)> change;
        std::string visited;
        std::string layout;
    } cases[] = {
        {"splice an earlier one", 4, [](Group& g, auto& o) { g.remove(o[1], true); }, "12456", "2_456"},
        {"splice a later one", 2, [](Group& g, auto& o) { g.remove(o[5], true); }, "1246", "12_46"},
        {"empty a later slot", 2, [](Group& g, auto& o) { g.remove(o[5]); }, "1246", "12_4_6"},
        {"splice itself", 4, [](Group& g, auto& o) { g.remove(o[4], true); }, "12456", "12_56"},
        {"fill the hole", 1, [](Group& g, auto&) { g.add(at(7)); }, "12456", "127456"},
        {"append", 4, [](Group& g, auto&) { g.insert(99, at(7)); }, "12456", "12_4567"},
        {"insert before", 4, [](Group& g, auto&) { g.insert(0, at(8)); }, "12456", "812_456"},
        {"insert after", 2, [](Group& g, auto&) { g.insert(4, at(8)); }, "12456", "12_4856"},
        {"sort", 2, [](Group& g, auto&) { g.sort(byY, 1); }, "12456", "65421_"},
        {"removeIf", 2,
         [](Group& g, auto&) {
             // Empty slots match too, and are tested first so that they are not dereferenced. The
             // result "15" therefore has no hole left.
             g.removeIf([](const Obj& m) { return !m || static_cast<int>(m->y) % 2 == 0; });
         },
         "125", "15"},
        {"clear", 2, [](Group& g, auto&) { g.clear(); }, "12", ""},
    };
    for (auto& c : cases) {
        Group g;
        // Seven entries let y serve directly as the index; entry 0 stays null.
        std::vector<Obj> byKey(7);
        for (int y : {1, 2, 3, 4, 5, 6})
            byKey[static_cast<size_t>(y)] = g.add(at(y));
        g.remove(byKey[3]);
        std::string visited;
        // A walk by plain index would fail here. While 4 is visited at index 3, splicing out 1
        // moves 5 into index 3, so index 4 would skip it. Inserting 8 at the front moves 4 to
        // index 4, so it would be visited twice.
        g.forEach([&](const Obj& m) {
            // Read before the change and compared after it, because a reference into the slots
            // could point at another member by then.
            const int y = static_cast<int>(m->y);
            visited += std::to_string(y);
            if (y == c.when) c.change(g, byKey);
            EXPECT_EQ(static_cast<int>(m->y), y)
                << c.what << ": the callback's member never changes under it";
        });
        EXPECT_EQ(visited, c.visited) << c.what;
        EXPECT_EQ(layout(g), c.layout) << c.what;
        // Works out the layout after one more add: "12_46" becomes "12046", and "15", which has no
        // hole, becomes "150". This shows that the group still knows its holes after the walk.
        std::string next = c.layout;
        const size_t hole = next.find('_');
        if (hole == std::string::npos)
            next += '0';
        else
            next[hole] = '0';
        g.add(at(0));
        EXPECT_EQ(layout(g), next) << c.what << ": the next add fills the first hole";
    }
}

TEST(Group, MembersDroppedDuringAWalkLiveUntilItEnds) {
    // A note that leaves its group in its own update and goes on touching itself.
    struct Leaver : FlxObject {
        FlxTypedGroup<FlxObject>* group = nullptr;
        void update(double) override {
            group->remove(std::static_pointer_cast<FlxObject>(shared_from_this()), true);
            // The group's slot is gone and the test holds only a weak pointer, so nothing but the
            // running walk keeps this object alive for the write.
            x = 42;
        }
    };
    FlxTypedGroup<FlxObject> g;
    std::weak_ptr<FlxObject> gone;
    auto nine = g.add(at(9));
    {
        // The block drops this pointer at its end, leaving the group as the only owner before
        // update runs.
        auto l = std::make_shared<Leaver>();
        l->group = &g;
        gone = l;
        g.insert(0, l);
    }
    g.update(0.1);
    EXPECT_TRUE(gone.expired()) << "freed once the walk is over";
    EXPECT_EQ(layout(g), "9");

    // The editor's pattern inside a walk: destroy the visited member, splice it out, and walk on.
    std::string visited;
    for (int y = 1; y <= 5; ++y)
        g.add(at(y));
    // The slots are 9, 1, 2, 3, 4, 5. The odd ones are destroyed and spliced out as they are
    // visited, yet no neighbour is skipped, and 2 and 4 remain.
    g.forEachAlive([&](const Obj& m) {
        visited += std::to_string(static_cast<int>(m->y));
        if (static_cast<int>(m->y) % 2 == 1) {
            m->destroy();
            g.remove(m, true);
            EXPECT_TRUE(m->isDestroyed());
        }
    });
    EXPECT_EQ(visited, "912345");
    EXPECT_EQ(layout(g), "24");
    EXPECT_TRUE(nine->isDestroyed());
}

} // namespace
