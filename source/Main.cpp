#include "Main.h"

#include "openfl/Lib.h"

bool Main::watermarks = true;

void Main::setFPSCap(double cap) { openfl::Lib::stage().setFrameRate(cap); }

double Main::getFPSCap() const { return openfl::Lib::stage().frameRate(); }
