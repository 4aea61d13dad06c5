/*
 * Drives a drop-down menu with injected clicks and wheel steps on a headless game and checks what
 * it shows, what it selects and when it calls back. The fixture's callback appends the picked id
 * to picks, so an empty picks proves that it never ran. With numbered ids, as make() asks for, an
 * id is the entry's index as text, which is why the tests expect "2" and not a label.
 */
#include "engine/ui/WidgetTestSupport.h"
#include "flixel/addons/ui/FlxUIDropDownMenu.h"
#include "flixel/ui/FlxButton.h"

namespace {

using namespace uitest;

struct DropDown : WidgetTest {
    std::vector<std::string> picks;
    std::shared_ptr<FlxUIDropDownMenu> make(double x, double y, const std::vector<std::string>& names) {
        return put(
            std::make_shared<FlxUIDropDownMenu>(x, y, FlxUIDropDownMenu::makeStrIdLabelArray(names, true),
                                                [this](const std::string& id) { picks.push_back(id); }));
    }
    // The middle of row i (0 = the first shown) of a list under a header at (x, y).
    void clickRow(const FlxUIDropDownMenu& m, int row) {
        // Row 0 starts one ITEM_HEIGHT below the header, hence row + 1. With rows of 20 and a
        // header at y = 100, row 2 is clicked at 100 + 60 + 10 = 170.
        click(static_cast<int>(m.x) + 10,
              static_cast<int>(m.y + FlxUIDropDownMenu::ITEM_HEIGHT * (row + 1)) + 10);
    }
};

TEST_F(DropDown, IndexIdsAndEmptyLabels) {
    auto items = FlxUIDropDownMenu::makeStrIdLabelArray({"bf", "", "dad"}, true);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1], (StrNameLabel{"1", ""}));
    // Without the second argument the label itself serves as the id.
    EXPECT_EQ(FlxUIDropDownMenu::makeStrIdLabelArray({"bf"})[0], (StrNameLabel{"bf", "bf"}));
}

TEST_F(DropDown, APickShowsTheLabelClosesThenCallsBackWithTheId) {
    auto m = make(10, 100, {"bf", "dad", "gf"});
    EXPECT_EQ(m->selectedLabel(), "bf");
    click(20, 105); // the header
    EXPECT_TRUE(m->isOpen());
    std::string labelSeen;
    // Reading selectedLabel() inside the call shows that the selection has already changed when
    // the callback runs.
    m->callback = [&](const std::string& id) {
        picks.push_back(id);
        labelSeen = m->selectedLabel();
    };
    clickRow(*m, 2);
    EXPECT_EQ(picks, std::vector<std::string>{"2"});
    EXPECT_EQ(labelSeen, "gf");
    EXPECT_FALSE(m->isOpen());
}

TEST_F(DropDown, SelectionAndDataSetFromCodeCallNothing) {
    auto m = make(10, 100, {"bf", "dad"});
    m->setSelectedLabel("dad");
    EXPECT_EQ(m->selectedId(), "1");
    m->setSelectedLabel("nobody");
    EXPECT_EQ(m->selectedLabel(), "dad") << "an unknown label leaves the selection";
    // The selection survives new data that still holds it, falls back to the first entry
    // otherwise, and is empty when there are no entries.
    m->setData(FlxUIDropDownMenu::makeStrIdLabelArray({"x", "dad", "y"}, true));
    EXPECT_EQ(m->selectedLabel(), "dad");
    m->setData(FlxUIDropDownMenu::makeStrIdLabelArray({"x"}, true));
    EXPECT_EQ(m->selectedLabel(), "x");
    m->setData({});
    EXPECT_EQ(m->selectedLabel(), "");
    // A frame runs first, so a callback put off to the next step would be caught too.
    game->step();
    EXPECT_TRUE(picks.empty());
}

TEST_F(DropDown, AClickElsewhereClosesTheListAndClosedRowsAreNeverHit) {
    int under = 0;
    auto m = make(10, 100, {"a", "b", "c"});
    put(std::make_shared<FlxButton>(300, 300, "elsewhere", [&] { ++under; }));
    click(20, 105);
    ASSERT_TRUE(m->isOpen());
    click(310, 305);
    EXPECT_FALSE(m->isOpen());
    clickRow(*m, 0);
    EXPECT_TRUE(picks.empty());
}

TEST_F(DropDown, ALongListShowsAWindowThatTheWheelScrolls) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i)
        names.push_back("song" + std::to_string(i));
    auto m = make(10, 600, names);
    // 720 - 620 leaves room for five rows of 20.
    EXPECT_EQ(m->shownCount(), 5);
    click(20, 605);
    ASSERT_TRUE(m->isOpen());
    clickRow(*m, 4);
    EXPECT_EQ(picks, std::vector<std::string>{"4"});

    click(20, 605);
    move(20, 630);
    // Three steps move the window by three entries, so the top row is now entry 3.
    wheel(-3);
    EXPECT_EQ(m->firstShown(), 3);
    clickRow(*m, 0);
    EXPECT_EQ(picks.back(), "3");

    // Scrolled to the end and no further.
    click(20, 605);
    move(20, 630);
    wheel(-500);
    // 100 entries less a window of 5 give 95; row 4 is then entry 99.
    EXPECT_EQ(m->firstShown(), 95);
    clickRow(*m, 4);
    EXPECT_EQ(picks.back(), "99");
}

} // namespace
