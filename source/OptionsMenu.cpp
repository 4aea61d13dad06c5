#include "OptionsMenu.h"

OptionsMenu* OptionsMenu::instance = nullptr;

void OptionsMenu::create() {
    instance = this;
    FlxState::create();
}

void OptionsMenu::destroy() {
    if (instance == this) instance = nullptr;
    FlxState::destroy();
}

std::shared_ptr<FlxState> OptionsMenu::freshInstance() const { return std::make_shared<OptionsMenu>(); }
