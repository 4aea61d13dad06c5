#include "BlankState.h"

std::shared_ptr<FlxState> BlankState::freshInstance() const { return std::make_shared<BlankState>(); }
