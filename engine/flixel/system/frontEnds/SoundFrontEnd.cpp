#include "flixel/system/frontEnds/SoundFrontEnd.h"

void SoundFrontEnd::update(double elapsed) { (void)elapsed; }
void SoundFrontEnd::onFocusLost() {}
void SoundFrontEnd::onFocusGained() {}
void SoundFrontEnd::onStateSwitch() {}
void SoundFrontEnd::shutdown() {}
