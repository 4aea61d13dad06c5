#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Conductor.h"
#include "Note.h"
#include "NoteGroup.h"
#include "PlayState.h"
#include "flixel/FlxG.h"
#include "openfl/utils/Assets.h"

namespace {

// Notes over the note fixtures' atlases.
struct NoteGroups : ::testing::Test {
    void SetUp() override {
        openfl::Assets::setRoot("tests/fixtures/notes");
        FlxG::save.mutableData() = json::Value::object();
        PlayState::SONG = nullptr;
        Conductor::changeBPM(120);
    }
    void TearDown() override {
        FlxG::bitmap.clearCache();
        FlxG::save.mutableData() = json::Value::object();
        openfl::Assets::setRoot("");
    }

    // Notes at the given times, in ascending order as the song builds them; ID keeps the chart position.
    static std::vector<NoteGroup::NotePtr> notesAt(const std::vector<double>& times) {
        std::vector<NoteGroup::NotePtr> list;
        for (double t : times) {
            auto n = std::make_shared<Note>(t, 0);
            n->ID = static_cast<int>(list.size());
            list.push_back(n);
        }
        return list;
    }

    // The chart positions of the walked slots, in slot order.
    static std::vector<int> walked(const NoteGroup& g) {
        std::vector<int> ids;
        for (size_t i = g.firstAwake(); i < g.members.size(); ++i)
            if (g.members[i]) ids.push_back(g.members[i]->ID);
        return ids;
    }
};

TEST_F(NoteGroups, DormantNotesWakeEarliestFirstWithTiesInChartOrder) {
    NoteGroup g;
    g.addDormant(notesAt({100, 200, 200, 300, 5000}));
    ASSERT_EQ(g.length(), 5);
    EXPECT_EQ(g.firstAwake(), 5u);
    for (auto& m : g.members) {
        EXPECT_FALSE(m->active);
        EXPECT_FALSE(m->visible);
    }
    struct Step {
        double position;
        std::vector<int> walked;
    };
    // A window of 1000 ms ahead; the woken join the front of the walked slots.
    const Step steps[] = {
        {-1000, {}}, // 100 is 1100 ahead
        {-900, {}},  // exactly 1000 ahead: not yet
        {-899.5, {0}},
        {-700, {1, 2, 0}}, // both notes at 200 at once, in chart order
        {-800, {1, 2, 0}}, // going back wakes nothing and puts nothing to sleep
        {-699.5, {3, 1, 2, 0}},
        {10000, {4, 3, 1, 2, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        g.wake(s.position, 1000);
        EXPECT_EQ(walked(g), s.walked);
    }
    EXPECT_EQ(g.firstAwake(), 0u);
}

TEST_F(NoteGroups, OnlyWokenNotesAreUpdatedAndTheBoundaryFollowsChangesToTheSlots) {
    NoteGroup g;
    auto list = notesAt({100, 200, 300, 400});
    g.addDormant(list);
    g.wake(0, 150); // 100 joins
    ASSERT_EQ(walked(g), (std::vector<int>{0}));

    // A dormant note made active by hand is still passed by; the woken one updates.
    list[3]->active = true;
    list[0]->active = true;
    list[3]->velocity().y = list[0]->velocity().y = 100;
    g.update(0.5);
    EXPECT_DOUBLE_EQ(list[3]->y, -2000);
    EXPECT_DOUBLE_EQ(list[0]->y, -1950);

    // Splicing a dormant note out keeps the others dormant, in order.
    g.remove(list[2], true);
    EXPECT_EQ(g.firstAwake(), 2u);
    g.wake(0, 250);
    EXPECT_EQ(walked(g), (std::vector<int>{1, 0}));

    // A member that lands in a hole among the dormant notes is walked from then on, with the dormant
    // notes after it.
    g.remove(list[3]); // a hole in slot 0
    auto extra = std::make_shared<Note>(50, 1);
    extra->ID = 9;
    g.add(extra);
    EXPECT_EQ(walked(g), (std::vector<int>{9, 1, 0}));

    // Sorting the walked slots keeps the dormant ones where they are; a sort of the whole group walks all.
    NoteGroup h;
    auto more = notesAt({10, 20, 30});
    h.addDormant(more);
    h.wake(0, 25); // 10 and 20 join: [30 | 20, 10]
    h.sortAwake([](int, const NoteGroup::NotePtr& a, const NoteGroup::NotePtr& b) {
        return a->strumTime < b->strumTime ? -1 : a->strumTime > b->strumTime ? 1 : 0;
    });
    EXPECT_EQ(walked(h), (std::vector<int>{0, 1}));
    EXPECT_EQ(h.members[0]->ID, 2);
    h.sort([](int, const NoteGroup::NotePtr& a, const NoteGroup::NotePtr& b) {
        return a->strumTime < b->strumTime ? -1 : a->strumTime > b->strumTime ? 1 : 0;
    });
    EXPECT_EQ(walked(h), (std::vector<int>{0, 1, 2}));
}

} // namespace
