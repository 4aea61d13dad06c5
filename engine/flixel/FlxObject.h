#pragma once
#include <memory>

#include "flixel/FlxBasic.h"
#include "flixel/math/FlxPoint.h"
#include "flixel/math/FlxRect.h"

// Something with a position, a hitbox and simple motion.
class FlxObject : public FlxBasic {
public:
    FlxObject(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}

    double x;
    double y;
    double width;
    double height;
    double angle = 0;
    double angularVelocity = 0;
    bool moves = true;

    FlxPoint velocity;
    FlxPoint acceleration;
    FlxPoint drag;
    FlxPoint maxVelocity; // 0 = no limit
    FlxPoint scrollFactor{1, 1};

    void setPosition(double nx = 0, double ny = 0) {
        x = nx;
        y = ny;
    }
    void setSize(double w, double h) {
        width = w;
        height = h;
    }

    void update(double elapsed) override;

    FlxPoint getMidpoint() const { return {x + width / 2, y + height / 2}; }
    // Where the object sits on a camera (the default camera when none is given).
    FlxPoint getScreenPosition(const FlxCamera* camera = nullptr) const;
    // The hitboxes intersect strictly on some camera of this object, each seen with its own scroll factor.
    bool overlaps(const FlxObject& other) const;

    const PropertyTable& propertyTable() const override;
    static const PropertyTable& objectTable();

    // One axis of motion: acceleration, else drag toward 0 (never past it), then the speed limit.
    static double computeVelocity(double velocity, double acceleration, double drag, double max,
                                  double elapsed);

protected:
    void updateMotion(double elapsed);
};
