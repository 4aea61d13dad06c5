#include "flixel/input/keyboard/FlxKeyboard.h"

#include "backend/Event.h"

void FlxKeyboard::handleEvent(const backend::Event& event) { (void)event; }
void FlxKeyboard::update() {}
void FlxKeyboard::reset() {}
