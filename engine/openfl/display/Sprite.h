#pragma once
#include "openfl/display/DisplayObjectContainer.h"

namespace openfl {

// A container that can also carry vector graphics.
class Sprite : public DisplayObjectContainer {};

} // namespace openfl
