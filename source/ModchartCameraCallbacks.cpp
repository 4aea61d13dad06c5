/*
 * Gives scripts direct reads and writes of the game camera, the HUD camera, the health and the
 * window. Positions are cut to whole numbers, while angle, zoom and health keep their fraction.
 * With no camera to act on, a setter does nothing and a getter pushes no value. cameraRows()
 * offers the camera and health callbacks for registration; the window callbacks are listed in
 * registerAll's own table.
 */
#include "ModchartCameraCallbacks.h"

#include <algorithm>

#include "PlayState.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "lime/app/Application.h"

namespace modchart {

namespace {

lime::Window& window() { return lime::Application::current().window; }

// Looked up afresh on each call; the pointer is borrowed and should not be kept, since
// FlxG::camera holds the camera.
FlxCamera* gameCamera() { return FlxG::camera.get(); }

} // namespace

// Null both when no song screen is running and when that screen has no HUD camera yet, so callers
// must check.
FlxCamera* hudCamera() {
    PlayState* ps = PlayState::instance;
    return ps && ps->camHUD ? ps->camHUD.get() : nullptr;
}

int setHudAngle(ModchartState&, const CallbackArgs& a) {
    if (auto* c = hudCamera()) c->angle = a.number(1);
    return 0;
}

// The value is stored as given; no range is applied at this point.
int setHealth(ModchartState&, const CallbackArgs& a) {
    if (PlayState::instance) PlayState::instance->health = a.number(1);
    return 0;
}

int setHudPosition(ModchartState&, const CallbackArgs& a) {
    if (auto* c = hudCamera()) {
        c->x = a.whole(1);
        c->y = a.whole(2);
    }
    return 0;
}

// Without a camera the script gets nil, which it can tell apart from a position of 0.
int getHudX(ModchartState&, const CallbackArgs& a) {
    auto* c = hudCamera();
    return c ? a.returnNumber(c->x) : 0;
}

int getHudY(ModchartState&, const CallbackArgs& a) {
    auto* c = hudCamera();
    return c ? a.returnNumber(c->y) : 0;
}

int setCamPosition(ModchartState&, const CallbackArgs& a) {
    if (auto* c = gameCamera()) {
        c->x = a.whole(1);
        c->y = a.whole(2);
    }
    return 0;
}

int getCameraX(ModchartState&, const CallbackArgs& a) {
    auto* c = gameCamera();
    return c ? a.returnNumber(c->x) : 0;
}

int getCameraY(ModchartState&, const CallbackArgs& a) {
    auto* c = gameCamera();
    return c ? a.returnNumber(c->y) : 0;
}

int setCamZoom(ModchartState&, const CallbackArgs& a) {
    if (auto* c = gameCamera()) c->zoom = a.number(1);
    return 0;
}

int setHudZoom(ModchartState&, const CallbackArgs& a) {
    if (auto* c = hudCamera()) c->zoom = a.number(1);
    return 0;
}

// For a 1280 wide window on a 1920 wide display, x is held between -1279 and 1919, which leaves at
// least one column visible.
int setWindowPos(ModchartState&, const CallbackArgs& a) {
    auto& w = window();
    const lime::DisplayMode mode = w.displayMode();
    int x = a.whole(1), y = a.whole(2);
    // Some part of the window stays on the display, so a player can always take it back.
    if (mode.width > 0) x = std::clamp(x, 1 - std::max(1, w.width()), mode.width - 1);
    // A display size of 0 skips the limit. Otherwise the lower bound is at most 0 and the upper at
    // least 0, so std::clamp gets its bounds in valid order.
    if (mode.height > 0) y = std::clamp(y, 1 - std::max(1, w.height()), mode.height - 1);
    w.setX(x);
    w.setY(y);
    return 0;
}

int getWindowX(ModchartState&, const CallbackArgs& a) { return a.returnNumber(window().x()); }
int getWindowY(ModchartState&, const CallbackArgs& a) { return a.returnNumber(window().y()); }

int resizeWindow(ModchartState&, const CallbackArgs& a) {
    window().resize(a.whole(1), a.whole(2));
    return 0;
}

// This is the size of the display, whereas getWindowWidth reads the window itself.
int getScreenWidth(ModchartState&, const CallbackArgs& a) {
    return a.returnNumber(window().displayMode().width);
}
int getScreenHeight(ModchartState&, const CallbackArgs& a) {
    return a.returnNumber(window().displayMode().height);
}
int getWindowWidth(ModchartState&, const CallbackArgs& a) { return a.returnNumber(window().width()); }
int getWindowHeight(ModchartState&, const CallbackArgs& a) { return a.returnNumber(window().height()); }

std::span<const ModchartCallbacks::Row> cameraRows() {
    using C = ModchartCallbacks;
    // Static storage keeps the returned span valid after the function ends.
    static constexpr C::Row rows[] = {
        C::row<setHudAngle>("setHudAngle"),
        C::row<setHealth>("setHealth"),
        C::row<setHudPosition>("setHudPosition"),
        C::row<getHudX>("getHudX"),
        C::row<getHudY>("getHudY"),
        C::row<setCamPosition>("setCamPosition"),
        C::row<getCameraX>("getCameraX"),
        C::row<getCameraY>("getCameraY"),
        C::row<setCamZoom>("setCamZoom"),
        C::row<setHudZoom>("setHudZoom"),
    };
    return rows;
}

} // namespace modchart
