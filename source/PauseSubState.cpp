#include "PauseSubState.h"

#include "BlankState.h"
#include "ModchartState.h"
#include "Paths.h"
#include "PlayState.h"
#include "Controls.h"
#include "PlayerSettings.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/text/FlxText.h"

PauseSubState::PauseSubState(double, double) {}

void PauseSubState::create() {
    auto bg = std::make_shared<FlxSprite>();
    bg->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    bg->alpha = 0.6;
    bg->scrollFactor.set(0, 0);
    add(bg);
    for (size_t i = 0; i < menuItems.size(); ++i) {
        auto line = std::make_shared<FlxText>(120, 220 + 90.0 * static_cast<double>(i), 0, menuItems[i], 48);
        line->setFormat(Paths::font("vcr.ttf"), 48, 0xFFFFFFFF, "left");
        line->scrollFactor.set(0, 0);
        add(line);
        lines.push_back(line);
    }
    if (!FlxG::cameras.list.empty()) setCameras({FlxG::cameras.list.back()});
    changeSelection(0);
}

void PauseSubState::changeSelection(int change) {
    const int n = static_cast<int>(menuItems.size());
    curSelected = ((curSelected + change) % n + n) % n;
    for (size_t i = 0; i < lines.size(); ++i) lines[i]->alpha = static_cast<int>(i) == curSelected ? 1.0 : 0.6;
}

void PauseSubState::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    if (!controls) return;
    if (controls->UP_P()) changeSelection(-1);
    if (controls->DOWN_P()) changeSelection(1);
    if (!controls->ACCEPT()) return;
    const std::string choice = menuItems[static_cast<size_t>(curSelected)];
    if (choice == "Resume") {
        close();
    } else if (choice == "Restart Song") {
        FlxG::resetState();
    } else if (choice == "Exit to menu") {
        if (PlayState::luaModchart) {
            PlayState::luaModchart->die();
            PlayState::luaModchart = nullptr;
        }
        FlxG::switchState(std::make_shared<BlankState>());
    }
}
