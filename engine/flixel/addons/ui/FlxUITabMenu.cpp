/*
 * Runs a row of tab buttons over a backing panel and switches pages beneath it. A button press
 * goes to setSelectedTab(), which stores a clamped index, and showSelected() then matches that
 * tab's name against the pages and sets their flags. Sizes flow one way: resize() stores the panel
 * size, and layout() derives the backing and the buttons from it.
 */
#include "flixel/addons/ui/FlxUITabMenu.h"

#include <algorithm>

#include "flixel/ui/FlxButton.h"

FlxUITabMenu::FlxUITabMenu(std::vector<FlxUITab> tabs, bool stretch)
    : FlxUIWidget(0, 0), tabList(std::move(tabs)), stretch(stretch) {
    back = std::make_shared<FlxUIRect>(0, TAB_HEIGHT, panelWidth, panelHeight - TAB_HEIGHT, 0xFF222222);
    // Added before the buttons so that it is drawn beneath them.
    add(back);
    for (size_t i = 0; i < tabList.size(); ++i) {
        const int index = static_cast<int>(i);
        auto b = std::make_shared<FlxButton>(0, 0, tabList[i].label);
        b->onUp = [this, index] { setSelectedTab(index); };
        tabButtons.push_back(b);
        add(b);
    }
    layout();
    setSelectedTab(0);
}

void FlxUITabMenu::resize(double w, double h) {
    panelWidth = std::max(0.0, w);
    // The panel is never shorter than the tab row, so the backing's height cannot go below 0.
    panelHeight = std::max(TAB_HEIGHT, h);
    layout();
}

void FlxUITabMenu::layout() {
    setPosition(x, y);
    back->x = x;
    back->y = y + TAB_HEIGHT;
    back->setRect(panelWidth, panelHeight - TAB_HEIGHT);
    const double n = static_cast<double>(std::max<size_t>(1, tabButtons.size()));
    // Four stretched tabs on a 200 wide panel get 50 each. The count is at least 1, so a menu
    // without tabs does not divide by zero.
    const double tabW = stretch ? panelWidth / n : FlxButton::DEFAULT_WIDTH;
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        auto& b = tabButtons[i];
        b->setPosition(x + tabW * static_cast<double>(i), y);
        b->resize(tabW, TAB_HEIGHT);
    }
    width = panelWidth;
    height = panelHeight;
}

void FlxUITabMenu::setSelectedTab(int index) {
    if (tabList.empty()) {
        selected = -1;
        return;
    }
    selected = std::clamp(index, 0, static_cast<int>(tabList.size()) - 1);
    showSelected();
}

std::string FlxUITabMenu::selectedTabName() const {
    return selected >= 0 && selected < static_cast<int>(tabList.size())
               ? tabList[static_cast<size_t>(selected)].name
               : std::string();
}

void FlxUITabMenu::showSelected() {
    const std::string name = selectedTabName();
    for (auto& p : pages) {
        // Pages sharing a name show together, and a tab with an empty name shows none.
        const bool on = !name.empty() && p->name == name;
        p->visible = on;
        p->active = on;
    }
    for (size_t i = 0; i < tabButtons.size(); ++i)
        tabButtons[i]->toggled = static_cast<int>(i) == selected;
}

void FlxUITabMenu::addGroup(const std::shared_ptr<FlxUI>& page) {
    if (!page || std::find(pages.begin(), pages.end(), page) != pages.end()) return;
    // The page's (0, 0) is the top-left of the panel under the tabs.
    page->setPosition(page->x, page->y + TAB_HEIGHT);
    pages.push_back(page);
    add(page);
    // Applies the selection again, so a page added late starts out shown or hidden correctly.
    showSelected();
}

std::shared_ptr<FlxUI> FlxUITabMenu::getGroup(const std::string& name) const {
    for (auto& p : pages)
        if (p->name == name) return p;
    return nullptr;
}

void FlxUITabMenu::update(double elapsed) {
    if (destroyed) return;
    FlxUIWidget::update(elapsed);
    // The bounds of the parts are not the panel: hidden pages may stick out.
    width = panelWidth;
    height = panelHeight;
}

void FlxUITabMenu::draw() { FlxUIWidget::draw(); }
