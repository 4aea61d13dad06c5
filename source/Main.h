#pragma once
#include "openfl/display/Sprite.h"

// The root display object of the game: child 0 of the display root.
class Main : public openfl::Sprite {
public:
    // Version watermarks are shown; set from the saved "watermark" setting.
    static bool watermarks;

    // The stage's frame-rate cap.
    void setFPSCap(double cap);
    double getFPSCap() const;
};
