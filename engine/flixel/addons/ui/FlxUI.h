#pragma once
#include <memory>
#include <string>

#include "flixel/addons/ui/FlxUIWidget.h"

// A page of widgets: its name ties it to the tab of that name (FlxUITabMenu::addGroup); members are
// placed relative to the page.
class FlxUI : public FlxUIGroup {
public:
    // data: no layout data is read; owner: the tab menu the page is for (kept weakly, for reference).
    explicit FlxUI(std::nullptr_t data = nullptr, const std::shared_ptr<FlxBasic>& owner = nullptr);

    std::string name;
    std::weak_ptr<FlxBasic> owner;
};
