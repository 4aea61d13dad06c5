#include "flixel/FlxObject.h"

#include <algorithm>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

double FlxObject::computeVelocity(double v, double a, double drag, double max, double elapsed) {
    if (a != 0) {
        v += a * elapsed;
    } else if (drag != 0) {
        double d = drag * elapsed;
        if (v - d > 0)
            v -= d;
        else if (v + d < 0)
            v += d;
        else
            v = 0;
    }
    if (max != 0) v = std::clamp(v, -max, max);
    return v;
}

void FlxObject::updateMotion(double elapsed) {
    double v0 = angularVelocity;
    angularVelocity = computeVelocity(v0, 0, 0, 0, elapsed);
    angle += (v0 + angularVelocity) / 2 * elapsed;

    v0 = velocity.x;
    velocity.x = computeVelocity(v0, acceleration.x, drag.x, maxVelocity.x, elapsed);
    x += (v0 + velocity.x) / 2 * elapsed;

    v0 = velocity.y;
    velocity.y = computeVelocity(v0, acceleration.y, drag.y, maxVelocity.y, elapsed);
    y += (v0 + velocity.y) / 2 * elapsed;
}

void FlxObject::update(double elapsed) {
    if (destroyed) return;
    // Without speed or acceleration the motion step changes nothing; most objects stand still.
    const bool still = velocity.x == 0 && velocity.y == 0 && acceleration.x == 0 && acceleration.y == 0 &&
                       angularVelocity == 0;
    if (moves && !still) updateMotion(elapsed);
}

FlxPoint FlxObject::getScreenPosition(const FlxCamera* camera) const {
    if (!camera) camera = FlxG::camera.get();
    if (!camera) return {x, y};
    return {x - camera->scroll.x * scrollFactor.x, y - camera->scroll.y * scrollFactor.y};
}

bool FlxObject::overlaps(const FlxObject& other) const {
    auto cams = getCameras();
    if (cams.empty())
        return FlxRect(x, y, width, height).overlaps(FlxRect(other.x, other.y, other.width, other.height));
    for (const auto& cam : cams) {
        FlxPoint a = getScreenPosition(cam.get());
        FlxPoint b = other.getScreenPosition(cam.get());
        if (FlxRect(a.x, a.y, width, height).overlaps(FlxRect(b.x, b.y, other.width, other.height)))
            return true;
    }
    return false;
}

const PropertyTable& FlxObject::objectTable() {
    static const PropertyTable table = [] {
        PropertyTable t(&FlxBasic::basicTable());
        t.number<FlxObject>("x", &FlxObject::x);
        t.number<FlxObject>("y", &FlxObject::y);
        t.number<FlxObject>("width", &FlxObject::width);
        t.number<FlxObject>("height", &FlxObject::height);
        t.number<FlxObject>("angle", &FlxObject::angle);
        t.number<FlxObject>("angularVelocity", &FlxObject::angularVelocity);
        t.boolean<FlxObject>("moves", &FlxObject::moves);
        auto point = [&t](const std::string& name, FlxPoint FlxObject::*field) {
            t.number<FlxObject>(
                name + ".x", [field](FlxObject& o) { return (o.*field).x; },
                [field](FlxObject& o, double v) { (o.*field).x = v; });
            t.number<FlxObject>(
                name + ".y", [field](FlxObject& o) { return (o.*field).y; },
                [field](FlxObject& o, double v) { (o.*field).y = v; });
        };
        point("velocity", &FlxObject::velocity);
        point("acceleration", &FlxObject::acceleration);
        point("drag", &FlxObject::drag);
        point("maxVelocity", &FlxObject::maxVelocity);
        point("scrollFactor", &FlxObject::scrollFactor);
        return t;
    }();
    return table;
}

const PropertyTable& FlxObject::propertyTable() const { return objectTable(); }
