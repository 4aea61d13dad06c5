#include "PlayState.h"

json::Value PlayState::SONG = nullptr;
std::string PlayState::curStage = "";
int PlayState::storyWeek = 0;
bool PlayState::isSM = false;
double PlayState::songOffset = 0;
double PlayState::daPixelZoom = 6;
