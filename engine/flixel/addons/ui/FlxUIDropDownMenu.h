#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flixel/addons/ui/FlxUIWidget.h"

class FlxButton;

// One item of a drop-down: the id given back on a pick, and the text shown.
struct StrNameLabel {
    std::string name;
    std::string label;
    bool operator==(const StrNameLabel&) const = default;
};

// A header showing the selected item; a click opens the list under it, a click on an item picks it
// (the header shows it, the list closes, then `callback(id)` runs), a click elsewhere closes it. A list
// longer than the room below the header shows a window of items that the mouse wheel scrolls; items
// outside it are neither drawn nor hit. Setting the selection or the data from code calls nothing.
class FlxUIDropDownMenu : public FlxUIWidget {
public:
    static constexpr double ITEM_WIDTH = 120, ITEM_HEIGHT = 20;

    // Items for every entry of the list: with useIndexId item i has the id "i", else its own text.
    static std::vector<StrNameLabel> makeStrIdLabelArray(const std::vector<std::string>& list,
                                                         bool useIndexId = false);

    FlxUIDropDownMenu(double x = 0, double y = 0, std::vector<StrNameLabel> data = {},
                      std::function<void(const std::string& id)> callback = {});

    std::function<void(const std::string& id)> callback;

    // The shown item's label and id ("" for an empty list).
    std::string selectedLabel() const;
    std::string selectedId() const;
    // The first item with that label (or id); an unknown one leaves the selection as it is.
    void setSelectedLabel(const std::string& label);
    void setSelectedId(const std::string& id);
    // New items; the selection keeps its label when an item still has it, else the first item.
    void setData(std::vector<StrNameLabel> data);
    const std::vector<StrNameLabel>& data() const { return items; }

    bool isOpen() const { return open; }
    // Opens or closes the list from code.
    void setOpen(bool on);
    // The first item shown while the list is open (scrolled lists).
    int firstShown() const { return scroll; }
    // How many items show at once.
    int shownCount() const;

    bool takesPointer() const override { return false; }
    void update(double elapsed) override;
    void draw() override;

private:
    std::vector<StrNameLabel> items;
    int selected = -1;
    bool open = false;
    int scroll = 0;
    std::shared_ptr<FlxButton> header;
    std::shared_ptr<FlxUIRect> listBack;
    std::vector<std::shared_ptr<FlxButton>> rows;
    void rebuildRows();
    void layoutRows();
    void pick(int index);
    void showHeader();
};
