/*
 * Clicks buttons and a tab menu through simulated pointer input and checks which callbacks run.
 * The helpers from WidgetTest place a widget on the screen and send moves, presses and releases,
 * so a click goes through the same hit testing that visibility, drawing order and camera scroll
 * affect. The tab tests count clicks on two pages whose buttons share one position, which shows
 * from the counts alone which page is in front.
 */
#include "engine/ui/WidgetTestSupport.h"
#include "flixel/FlxCamera.h"
#include "flixel/addons/ui/FlxUI.h"
#include "flixel/addons/ui/FlxUITabMenu.h"
#include "flixel/ui/FlxButton.h"

namespace {

using namespace uitest;

struct Button : WidgetTest {};

TEST_F(Button, FiresOnReleaseOverItAfterAPressOnIt) {
    int clicks = 0;
    auto b = put(std::make_shared<FlxButton>(100, 100, "Save", [&] { ++clicks; }));
    EXPECT_EQ(b->width, FlxButton::DEFAULT_WIDTH);

    move(110, 105);
    down(110, 105);
    EXPECT_EQ(clicks, 0) << "a press alone does nothing";
    EXPECT_EQ(b->status, FlxButton::PRESSED);
    up(110, 105);
    EXPECT_EQ(clicks, 1);
    // The pointer still rests on the button, so a further frame would show a click that repeats.
    game->step();
    EXPECT_EQ(clicks, 1) << "one release, one click";

    // Dragged off before the release: no click.
    down(110, 105);
    up(300, 300);
    EXPECT_EQ(clicks, 1);
    // Pressed elsewhere, released over it: no click.
    move(300, 300);
    down(300, 300);
    up(110, 105);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Button, OnlyTheTopMostShownButtonTakesTheClick) {
    int below = 0, above = 0;
    put(std::make_shared<FlxButton>(100, 100, "below", [&] { ++below; }));
    auto top = put(std::make_shared<FlxButton>(120, 100, "above", [&] { ++above; }));
    click(125, 105); // where both lie: the one drawn last is on top
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);

    top->visible = false;
    game->step();
    click(125, 105);
    EXPECT_EQ(above, 1) << "a hidden button is never hit";
    EXPECT_EQ(below, 1);
}

TEST_F(Button, ACallbackThatThrowsIsLoggedAndGoesNoFurther) {
    put(std::make_shared<FlxButton>(0, 0, "x", [] { throw std::runtime_error("boom"); }));
    click(5, 5);
    EXPECT_TRUE(game->logged("boom"));
}

// A menu at (680, 20) with three tabs and pages for the first two. A page belongs to the tab whose
// first string equals its name, so "Note" is the page of tab 1, while "Assets" has none.
struct TabMenu : WidgetTest {
    std::shared_ptr<FlxUITabMenu> menu;
    std::shared_ptr<FlxUI> song, notes;
    int songClicks = 0, noteClicks = 0;
    void SetUp() override {
        menu = std::make_shared<FlxUITabMenu>(
            std::vector<FlxUITab>{{"Song", "Song Data"}, {"Note", "Note Data"}, {"Assets", "Assets"}}, true);
        menu->resize(300, 400);
        menu->x = 680;
        menu->y = 20;
        menu->scrollFactor.set(0, 0);
        song = std::make_shared<FlxUI>(nullptr, menu);
        song->name = "Song";
        song->add(std::make_shared<FlxButton>(10, 10, "song", [this] { ++songClicks; }));
        notes = std::make_shared<FlxUI>(nullptr, menu);
        notes->name = "Note";
        notes->add(std::make_shared<FlxButton>(10, 10, "note", [this] { ++noteClicks; }));
        menu->addGroup(song);
        menu->addGroup(notes);
        put(menu);
        game->step();
    }
};

TEST_F(TabMenu, ShowsThePageOfTheSelectedTabAtPageCoordinates) {
    EXPECT_EQ(menu->selectedTab(), 0);
    EXPECT_EQ(menu->width, 300);
    // Page (10, 10) is under the tabs: menu x + 10, menu y + tab height + 10.
    const int bx = 680 + 10 + 5, by = 20 + static_cast<int>(FlxUITabMenu::TAB_HEIGHT) + 10 + 5;
    // The extra 5 in each coordinate puts the pointer inside the button instead of on its corner;
    // x comes to 695.
    click(bx, by);
    EXPECT_EQ(songClicks, 1);
    EXPECT_EQ(noteClicks, 0);

    menu->setSelectedTab(1);
    game->step();
    // Same point as before: both buttons sit at page (10, 10), so only the selected tab decides
    // which one is hit.
    click(bx, by);
    EXPECT_EQ(songClicks, 1) << "a hidden page is not hit";
    EXPECT_EQ(noteClicks, 1);
}

TEST_F(TabMenu, ClickingATabSelectsItAndSettingClamps) {
    // Stretched: three tabs of 100 px.
    click(680 + 250, 25);
    // The click was 250 px into the bar, and 250 / 100 gives index 2.
    EXPECT_EQ(menu->selectedTab(), 2);
    EXPECT_EQ(menu->selectedTabName(), "Assets");
    // With three tabs the valid indices are 0 to 2, so 7 becomes 2 and -1 becomes 0.
    menu->setSelectedTab(7);
    EXPECT_EQ(menu->selectedTab(), 2);
    menu->setSelectedTab(-1);
    EXPECT_EQ(menu->selectedTab(), 0);
    EXPECT_EQ(menu->getGroup("Note"), notes);
}

TEST_F(TabMenu, FollowsTheScrollFactorSetAfterThePagesWereFilled) {
    // A page that moved with the camera would now be 5000 px away from the click.
    FlxG::camera->scroll.set(0, 5000);
    game->step();
    click(680 + 15, 20 + 20 + 15);
    EXPECT_EQ(songClicks, 1) << "fixed on the screen, pages included";
}

} // namespace
