/*
 * Moves objects by speed, acceleration and drag, places them on cameras, and exposes their fields
 * by name. The motion values live in a block that exists only once something asks to change them;
 * update skips objects without one, and const reads fall back to a shared block of zeros.
 */
#include "flixel/FlxObject.h"

#include <algorithm>
#include <utility>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

// Drag works only when there is no acceleration. With drag 60 over 0.1 s the step is 6: a speed of
// 100 becomes 94, while 4 or -4 becomes 0 instead of changing sign. The limit applies in both
// directions, so max must not be negative; 0 turns it off.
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

const FlxObject::Motion& FlxObject::readMotion() const {
    static const Motion still;
    return motionBlock ? *motionBlock : still;
}

void FlxObject::updateMotion(Motion& m, double elapsed) {
    double v0 = m.angularVelocity;
    m.angularVelocity = computeVelocity(v0, 0, 0, 0, elapsed);
    // Position moves by the mean of the old and new speed, which is exact under constant
    // acceleration. From rest at 100 per second squared, 0.1 s gives speed 10 and a move of 0.5.
    // The angle has no acceleration, drag or limit, so its speed stays constant.
    angle += (v0 + m.angularVelocity) / 2 * elapsed;

    v0 = m.velocity.x;
    m.velocity.x = computeVelocity(v0, m.acceleration.x, m.drag.x, m.maxVelocity.x, elapsed);
    x += (v0 + m.velocity.x) / 2 * elapsed;

    v0 = m.velocity.y;
    m.velocity.y = computeVelocity(v0, m.acceleration.y, m.drag.y, m.maxVelocity.y, elapsed);
    y += (v0 + m.velocity.y) / 2 * elapsed;
}

void FlxObject::update(double elapsed) {
    if (destroyed || !moves || !motionBlock) return;
    Motion& m = *motionBlock;
    // Without speed or acceleration the motion step changes nothing; most objects stand still.
    const bool still = m.velocity.x == 0 && m.velocity.y == 0 && m.acceleration.x == 0 &&
                       m.acceleration.y == 0 && m.angularVelocity == 0;
    // Drag is left out of the test because at zero speed it has nothing to slow.
    if (!still) updateMotion(m, elapsed);
}

FlxPoint FlxObject::getScreenPosition(const FlxCamera* camera) const {
    if (!camera) camera = FlxG::camera.get();
    if (!camera) return {x, y};
    // At x 500 with scroll 200, a factor of 0.5 gives 400; a factor of 0 pins the object to the
    // view. Zoom is not applied.
    return {x - camera->scroll.x * scrollFactor.x, y - camera->scroll.y * scrollFactor.y};
}

bool FlxObject::overlaps(const FlxObject& other) const {
    auto cams = getCameras();
    // Without cameras the world positions are compared, so scroll factors play no part.
    if (cams.empty())
        return FlxRect(x, y, width, height).overlaps(FlxRect(other.x, other.y, other.width, other.height));
    for (const auto& cam : cams) {
        // Objects at the same world position can miss each other here: with scroll 300, factor 1
        // puts x 100 at -200 while factor 0 leaves it at 100.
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
        t.number<FlxObject>(
            "angularVelocity", [](FlxObject& o) { return std::as_const(o).angularVelocity(); },
            [](FlxObject& o, double v) { o.angularVelocity() = v; });
        t.boolean<FlxObject>("moves", &FlxObject::moves);
        // Reading a speed makes no motion; writing one does.
        auto point = [&t](const std::string& name, const FlxPoint& (FlxObject::*read)() const,
                          FlxPoint& (FlxObject::*write)()) {
            t.number<FlxObject>(
                name + ".x", [read](FlxObject& o) { return (std::as_const(o).*read)().x; },
                [write](FlxObject& o, double v) { (o.*write)().x = v; });
            t.number<FlxObject>(
                name + ".y", [read](FlxObject& o) { return (std::as_const(o).*read)().y; },
                [write](FlxObject& o, double v) { (o.*write)().y = v; });
        };
        // The same name is passed twice; the parameter types pick the const overload for reading
        // and the other for writing.
        point("velocity", &FlxObject::velocity, &FlxObject::velocity);
        point("acceleration", &FlxObject::acceleration, &FlxObject::acceleration);
        point("drag", &FlxObject::drag, &FlxObject::drag);
        point("maxVelocity", &FlxObject::maxVelocity, &FlxObject::maxVelocity);
        t.number<FlxObject>(
            "scrollFactor.x", [](FlxObject& o) { return o.scrollFactor.x; },
            [](FlxObject& o, double v) { o.scrollFactor.x = v; });
        t.number<FlxObject>(
            "scrollFactor.y", [](FlxObject& o) { return o.scrollFactor.y; },
            [](FlxObject& o, double v) { o.scrollFactor.y = v; });
        return t;
    }();
    return table;
}

const PropertyTable& FlxObject::propertyTable() const { return objectTable(); }
