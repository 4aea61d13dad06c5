#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flixel/addons/ui/FlxUI.h"
#include "flixel/addons/ui/FlxUIWidget.h"

class FlxButton;

// A tab record: the name ties a page to it, the label is shown.
struct FlxUITab {
    std::string name;
    std::string label;
};

// Tabs along the top of a panel; the page whose name is the selected tab's shows below them, the other
// pages are hidden (not drawn, not updated, never hit). Clicking a tab selects it.
class FlxUITabMenu : public FlxUIWidget {
public:
    static constexpr double TAB_HEIGHT = 20;

    // stretch: the tabs share the menu's width; else each is a button's default width.
    explicit FlxUITabMenu(std::vector<FlxUITab> tabs, bool stretch = false);

    // The panel's size, tabs included.
    void resize(double width, double height);
    // -1 when there are no tabs. Setting clamps into range and shows that tab's page.
    int selectedTab() const { return selected; }
    void setSelectedTab(int index);
    // The name of the selected tab ("" without tabs).
    std::string selectedTabName() const;

    // Adds a page under the tab of the same name (a page with no such tab is kept hidden). Its (0, 0)
    // is the top-left of the area under the tabs.
    void addGroup(const std::shared_ptr<FlxUI>& group);
    std::shared_ptr<FlxUI> getGroup(const std::string& name) const;

    const std::vector<FlxUITab>& tabs() const { return tabList; }
    bool takesPointer() const override { return false; }

    void update(double elapsed) override;
    void draw() override;

private:
    std::vector<FlxUITab> tabList;
    bool stretch;
    int selected = -1;
    double panelWidth = 200, panelHeight = 200;
    std::shared_ptr<FlxUIRect> back;
    std::vector<std::shared_ptr<FlxButton>> tabButtons;
    std::vector<std::shared_ptr<FlxUI>> pages;
    void layout();
    void showSelected();
};
