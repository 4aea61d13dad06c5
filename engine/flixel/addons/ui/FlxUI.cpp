/*
 * Creates the page at (0, 0) and remembers its owner.
 */
#include "flixel/addons/ui/FlxUI.h"

FlxUI::FlxUI(std::nullptr_t, const std::shared_ptr<FlxBasic>& owner) : FlxUIGroup(0, 0), owner(owner) {}
