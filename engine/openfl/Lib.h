#pragma once
#include <memory>

#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"

namespace openfl {

class Lib {
public:
    // The root the game adds its main object to (as child 0).
    static std::shared_ptr<Sprite> current();
    static Stage& stage();
    // Whole ms since the backend started.
    static int getTimer();
    // A fresh stage and root (start-up and tests); the old tree is taken down.
    static void reset();
};

} // namespace openfl
