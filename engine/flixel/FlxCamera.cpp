#include "flixel/FlxCamera.h"

#include <algorithm>

#include "flixel/FlxG.h"

FlxCamera::FlxCamera(double x, double y, int width, int height, double zoom)
    : x(x), y(y), width(width > 0 ? width : FlxG::width), height(height > 0 ? height : FlxG::height),
      zoom(zoom) {}

void FlxCamera::update(double elapsed) { (void)elapsed; }

const PropertyTable& FlxCamera::cameraTable() {
    static const PropertyTable table = [] {
        PropertyTable t(&FlxBasic::basicTable());
        t.number<FlxCamera>("x", &FlxCamera::x);
        t.number<FlxCamera>("y", &FlxCamera::y);
        t.number<FlxCamera>("zoom", &FlxCamera::zoom);
        t.number<FlxCamera>("angle", &FlxCamera::angle);
        t.number<FlxCamera>(
            "alpha", [](FlxCamera& c) { return c.alpha; },
            [](FlxCamera& c, double v) { c.alpha = std::clamp(v, 0.0, 1.0); });
        t.number<FlxCamera>(
            "scroll.x", [](FlxCamera& c) { return c.scroll.x; },
            [](FlxCamera& c, double v) { c.scroll.x = v; });
        t.number<FlxCamera>(
            "scroll.y", [](FlxCamera& c) { return c.scroll.y; },
            [](FlxCamera& c, double v) { c.scroll.y = v; });
        t.integer<FlxCamera>("width", [](FlxCamera& c) { return c.width; }, {});
        t.integer<FlxCamera>("height", [](FlxCamera& c) { return c.height; }, {});
        return t;
    }();
    return table;
}

const PropertyTable& FlxCamera::propertyTable() const { return cameraTable(); }
