/*
 * Creates up to two local players, held in static pointers, and hands them the first two active
 * gamepads. A repeated init keeps the players it finds without counting them again, but passes the
 * pads on each time.
 */
#include "PlayerSettings.h"

#include <string>

#include "flixel/FlxG.h"

std::shared_ptr<PlayerSettings> PlayerSettings::player1;
std::shared_ptr<PlayerSettings> PlayerSettings::player2;
int PlayerSettings::numPlayers = 0;
int PlayerSettings::numAvatars = 0;
FlxTypedSignal<std::shared_ptr<PlayerSettings>> PlayerSettings::onAvatarAdd;
FlxTypedSignal<std::shared_ptr<PlayerSettings>> PlayerSettings::onAvatarRemove;

PlayerSettings::PlayerSettings(int id, KeyboardScheme scheme)
    : id(id), controls(std::make_shared<Controls>("player" + std::to_string(id), scheme)) {}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) { controls->setKeyboardScheme(scheme, true); }

void PlayerSettings::init() {
    if (!player1) {
        player1 = std::make_shared<PlayerSettings>(0, KeyboardScheme::Solo());
        ++numPlayers;
    }
    // Pads keep the id they were given when they connected, so the first active one need not be 0.
    const auto pads = FlxG::gamepads.getActiveGamepads();
    if (!pads.empty()) {
        player1->controls->addDefaultGamepad(pads[0]->id);
    }
    if (pads.size() >= 2) {
        if (!player2) {
            // Needs two active pads; the None scheme leaves the keyboard to player one.
            player2 = std::make_shared<PlayerSettings>(1, KeyboardScheme::None());
            ++numPlayers;
        }
        player2->controls->addDefaultGamepad(pads[1]->id);
    }
}

void PlayerSettings::reset() {
    // Drops only these references, so a copied pointer still keeps its player alive. The count is
    // cleared with them because the next init counts up again.
    player1 = nullptr;
    player2 = nullptr;
    numPlayers = 0;
}
