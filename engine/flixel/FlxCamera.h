#pragma once
#include <cstdint>

#include "flixel/FlxBasic.h"
#include "flixel/math/FlxPoint.h"

// A view onto the game world: where it sits on the screen, its scroll and zoom.
class FlxCamera : public FlxBasic {
public:
    FlxCamera(double x = 0, double y = 0, int width = 0, int height = 0, double zoom = 1);

    double x;
    double y;
    int width;
    int height;
    double zoom;
    double angle = 0;
    double alpha = 1;
    FlxPoint scroll;
    uint32_t bgColor = 0xFF000000;

    void update(double elapsed) override;

    const PropertyTable& propertyTable() const override;
    static const PropertyTable& cameraTable();
};
