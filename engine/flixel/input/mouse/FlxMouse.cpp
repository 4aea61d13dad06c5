#include "flixel/input/mouse/FlxMouse.h"

#include "backend/Event.h"

void FlxMouse::handleEvent(const backend::Event& event) { (void)event; }
void FlxMouse::update() {}
void FlxMouse::reset() {}
