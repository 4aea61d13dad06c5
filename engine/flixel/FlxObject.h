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

    // First, so that it sits in the space the fields above leave.
    bool moves = true;
    double x;
    double y;
    double width;
    double height;
    double angle = 0;
    FlxPoint scrollFactor{1, 1};

    // Speeds and their limits. Most objects never move: their motion is made the first time one is
    // asked for to change, and until then every one of them reads 0.
    struct Motion {
        FlxPoint velocity;
        FlxPoint acceleration;
        FlxPoint drag;
        FlxPoint maxVelocity; // 0 = no limit
        double angularVelocity = 0;
    };
    FlxPoint& velocity() { return motion().velocity; }
    FlxPoint& acceleration() { return motion().acceleration; }
    FlxPoint& drag() { return motion().drag; }
    FlxPoint& maxVelocity() { return motion().maxVelocity; }
    double& angularVelocity() { return motion().angularVelocity; }
    const FlxPoint& velocity() const { return readMotion().velocity; }
    const FlxPoint& acceleration() const { return readMotion().acceleration; }
    const FlxPoint& drag() const { return readMotion().drag; }
    const FlxPoint& maxVelocity() const { return readMotion().maxVelocity; }
    double angularVelocity() const { return readMotion().angularVelocity; }
    bool hasMotion() const { return motionBlock != nullptr; }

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
    void updateMotion(Motion& motion, double elapsed);

private:
    std::unique_ptr<Motion> motionBlock;
    Motion& motion() {
        if (!motionBlock) motionBlock = std::make_unique<Motion>();
        return *motionBlock;
    }
    const Motion& readMotion() const;
};
