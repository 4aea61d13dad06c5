/*
 * Turns a list of items, a selected index, an open flag and a scroll offset into a header button
 * and a column of row buttons. Rows are rebuilt when the data changes, and layoutRows() then
 * derives their places and visibility from that state, again before each draw. User input arrives
 * through the buttons' onUp or the mouse checks in update(), and only pick() reports a change.
 * Items and rows share their indexes, so code that replaces the items must rebuild the rows too.
 */
#include "flixel/addons/ui/FlxUIDropDownMenu.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "flixel/addons/ui/FlxUIInteraction.h"
#include "flixel/ui/FlxButton.h"

// Equal texts get equal ids unless useIndexId is on, so a callback can tell duplicates apart only
// by index ids.
std::vector<StrNameLabel> FlxUIDropDownMenu::makeStrIdLabelArray(const std::vector<std::string>& list,
                                                                 bool useIndexId) {
    std::vector<StrNameLabel> out;
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back({useIndexId ? std::to_string(i) : list[i], list[i]});
    return out;
}

FlxUIDropDownMenu::FlxUIDropDownMenu(double x, double y, std::vector<StrNameLabel> data,
                                     std::function<void(const std::string& id)> cb)
    : FlxUIWidget(x, y), callback(std::move(cb)) {
    header = std::make_shared<FlxButton>(0, 0, "");
    header->resize(ITEM_WIDTH, ITEM_HEIGHT);
    header->onUp = [this] { setOpen(!open); };
    listBack = std::make_shared<FlxUIRect>(0, ITEM_HEIGHT, ITEM_WIDTH, 0, 0xFF333333);
    add(header);
    // Added before setData() builds the rows, so the background comes ahead of them in the group
    // and lies under them.
    add(listBack);
    setData(std::move(data));
}

std::string FlxUIDropDownMenu::selectedLabel() const {
    return selected >= 0 && selected < static_cast<int>(items.size())
               ? items[static_cast<size_t>(selected)].label
               : std::string();
}

std::string FlxUIDropDownMenu::selectedId() const {
    return selected >= 0 && selected < static_cast<int>(items.size())
               ? items[static_cast<size_t>(selected)].name
               : std::string();
}

void FlxUIDropDownMenu::setSelectedLabel(const std::string& label) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].label == label) {
            selected = static_cast<int>(i);
            showHeader();
            return;
        }
}

void FlxUIDropDownMenu::setSelectedId(const std::string& id) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == id) {
            selected = static_cast<int>(i);
            showHeader();
            return;
        }
}

void FlxUIDropDownMenu::setData(std::vector<StrNameLabel> data) {
    // Read before the items are replaced, because `selected` is an index into the old list. With
    // "B" selected in {A, B} and new items {C, A, B}, the selection first falls to 0 and
    // setSelectedLabel() then moves it to 2.
    const std::string keep = selectedLabel();
    items = std::move(data);
    selected = items.empty() ? -1 : 0;
    scroll = 0;
    rebuildRows();
    setSelectedLabel(keep);
    showHeader();
}

void FlxUIDropDownMenu::showHeader() { header->label->setText(selectedLabel()); }

// On a screen 720 high with y = 600, the list starts at 620 and has room for 100 pixels, so 12
// items show 5 and 3 items show 3. An empty list gives 0, despite the minimum of one row that
// fits.
int FlxUIDropDownMenu::shownCount() const {
    // As many rows as fit between the list's top and the bottom of the screen (at least one).
    const double top = y + ITEM_HEIGHT;
    const double room = std::max(ITEM_HEIGHT, static_cast<double>(FlxG::height) - top);
    const int fit = std::max(1, toInt32Safe(std::floor(room / ITEM_HEIGHT)));
    return std::min(fit, static_cast<int>(items.size()));
}

void FlxUIDropDownMenu::rebuildRows() {
    for (auto& r : rows) {
        remove(r, true);
        r->destroy();
    }
    rows.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        auto b = std::make_shared<FlxButton>(0, 0, items[i].label);
        b->resize(ITEM_WIDTH, ITEM_HEIGHT);
        // The index is captured by value and stays fixed for the button's life, which holds only
        // because setData() rebuilds the rows.
        b->onUp = [this, index] { pick(index); };
        rows.push_back(b);
        add(b);
    }
    layoutRows();
}

void FlxUIDropDownMenu::layoutRows() {
    setPosition(x, y);
    const int shown = shownCount();
    // With 12 items and 5 shown, scroll stays within 0 to 7. Callers may therefore set scroll
    // freely and leave the limits to this line.
    scroll = std::clamp(scroll, 0, std::max(0, static_cast<int>(items.size()) - shown));
    header->setPosition(x, y);
    listBack->x = x;
    listBack->y = y + ITEM_HEIGHT;
    listBack->setRect(ITEM_WIDTH, ITEM_HEIGHT * shown);
    listBack->visible = open && shown > 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The row's slot in the window: with scroll 3, item 5 has slot 2 and sits three row
        // heights below y, the first of them being the header's.
        const int at = static_cast<int>(i) - scroll;
        // Rows outside the window are clipped away: neither drawn nor hit.
        const bool inWindow = at >= 0 && at < shown;
        rows[i]->visible = open && inWindow;
        rows[i]->active = open && inWindow;
        rows[i]->setPosition(x, y + ITEM_HEIGHT * (at + 1));
    }
}

void FlxUIDropDownMenu::setOpen(bool on) {
    open = on && !items.empty();
    if (open && selected >= 0) {
        // Open on the selected item when the list scrolls.
        const int shown = shownCount();
        // The selected item becomes the first row where the list is long enough. With 10 items, 5
        // shown and item 7 selected, scroll becomes 7, layoutRows() limits it to 5, and the item
        // appears in slot 2.
        if (selected < scroll || selected >= scroll + shown) scroll = selected;
    }
    layoutRows();
}

void FlxUIDropDownMenu::pick(int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    selected = index;
    showHeader();
    setOpen(false);
    // Copied, since the callback may call setData() and replace the items. The header and the
    // closed state are settled before it runs, so it sees the finished pick.
    const std::string id = items[static_cast<size_t>(index)].name;
    userChanged([&] {
        if (callback) callback(id);
    });
}

// A press on the header must not close the list here: the header's own onUp toggles on release and
// would open it again.
void FlxUIDropDownMenu::update(double elapsed) {
    if (destroyed) return;
    if (open) {
        // The wheel scrolls a long list while the pointer is over it.
        auto* over = ui().hovered();
        const bool overList =
            std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.get() == over; });
        if (overList && FlxG::mouse.wheel != 0) {
            // A positive wheel value moves towards the first item; layoutRows() stops it at either
            // end.
            scroll -= FlxG::mouse.wheel;
            layoutRows();
        }
        // A press anywhere but the header or the list closes it.
        if (FlxG::mouse.justPressed() && over != header.get() && !overList) setOpen(false);
    }
    FlxUIWidget::update(elapsed);
    // The widget's size is the header's alone, even while the list is open.
    width = ITEM_WIDTH;
    height = ITEM_HEIGHT;
}

void FlxUIDropDownMenu::draw() {
    if (destroyed) return;
    // Repeated here so that a move of the menu or a change in screen height since the last layout
    // shows in this frame.
    layoutRows();
    FlxUIWidget::draw();
}
