#pragma once
#include <memory>

#include "Controls.h"
#include "flixel/util/FlxSignal.h"

// The input set of one local player.
class PlayerSettings {
public:
    PlayerSettings(int id, KeyboardScheme scheme);

    int id;
    std::shared_ptr<Controls> controls;

    void setKeyboardScheme(KeyboardScheme scheme);

    // Null until init creates them.
    static std::shared_ptr<PlayerSettings> player1;
    static std::shared_ptr<PlayerSettings> player2;
    static int numPlayers;
    static int numAvatars;
    static FlxTypedSignal<std::shared_ptr<PlayerSettings>> onAvatarAdd;
    static FlxTypedSignal<std::shared_ptr<PlayerSettings>> onAvatarRemove;

    // Creates player one; gives the first active gamepad to player one and a second one to player two.
    static void init();
    static void reset();
};
