#include "PlayStateChangeables.h"

bool PlayStateChangeables::useDownscroll = false;
int PlayStateChangeables::safeFrames = 10;
double PlayStateChangeables::scrollSpeed = 1;
bool PlayStateChangeables::botPlay = false;
bool PlayStateChangeables::Optimize = false;
double PlayStateChangeables::zoom = 1;
