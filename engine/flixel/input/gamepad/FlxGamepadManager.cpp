#include "flixel/input/gamepad/FlxGamepadManager.h"

#include "backend/Event.h"

void FlxGamepadManager::handleEvent(const backend::Event& event) { (void)event; }
void FlxGamepadManager::update() {}
void FlxGamepadManager::reset() {}
