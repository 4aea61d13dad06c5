/*
 * Tracks the pointer in three spaces: window pixels from events, game pixels once the window's
 * scaling is undone, and world pixels through the main camera. handleEvent stores the latest
 * window position, the button changes and the summed wheel; update turns them into the frame's
 * public values. The position is worked out anew at each update, so a scrolling camera or a
 * resized window moves x and y under a still pointer. overlaps uses the unrounded game position of
 * the last update.
 */
#include "flixel/input/mouse/FlxMouse.h"

#include <algorithm>
#include <cmath>

#include "backend/Backend.h"
#include "backend/Event.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "flixel/input/FlxInputs.h"

FlxMouse::FlxMouse() : buttons(RIGHT + 1) {}

void FlxMouse::handleEvent(const backend::Event& e) {
    using backend::EventType;
    switch (e.type) {
    case EventType::MouseMove:
        windowX = e.x, windowY = e.y;
        break;
    case EventType::MouseButtonDown:
        windowX = e.x, windowY = e.y;
        buttons.press(e.button);
        break;
    case EventType::MouseButtonUp:
        windowX = e.x, windowY = e.y;
        buttons.release(e.button);
        break;
    case EventType::MouseWheel:
        if (std::isfinite(e.value)) pendingWheel += e.value;
        break;
    default:
        break;
    }
}

void FlxMouse::worldPosition(const FlxCamera& cam, double& wx, double& wy) const {
    // A zero or non-finite zoom counts as 1, which keeps the division below finite.
    const double zoom = cam.zoom != 0 && std::isfinite(cam.zoom) ? cam.zoom : 1.0;
    // Zoom works about the camera's centre. With camera x 0, width 400, zoom 2 and scroll 100,
    // gameX 300 gives (300 - 200) / 2 + 200 + 100 = 350.
    wx = (gameX - cam.x - cam.width / 2.0) / zoom + cam.width / 2.0 + cam.scroll.x;
    wy = (gameY - cam.y - cam.height / 2.0) / zoom + cam.height / 2.0 + cam.scroll.y;
}

void FlxMouse::update() {
    buttons.update();
    // Steps within a frame add up before the cut: 0.6 and 0.7 give 1, and the remaining 0.3 is not
    // carried over.
    wheel = toInt32Safe(std::trunc(pendingWheel));
    pendingWheel = 0;

    // Window pixels to the game area: scaled uniformly to fit and centred.
    double scale = 1, offX = 0, offY = 0;
    if (backend::installed() && FlxG::width > 0 && FlxG::height > 0) {
        auto& be = backend::current();
        const double w = be.windowWidth(), h = be.windowHeight();
        if (w > 0 && h > 0) {
            // A 400 by 250 game in a 1000 by 500 window gets min(2.5, 2) = 2 and offX (1000 - 800)
            // / 2 = 100, so windowX 300 becomes gameX 100.
            scale = std::min(w / FlxG::width, h / FlxG::height);
            offX = (w - FlxG::width * scale) / 2;
            offY = (h - FlxG::height * scale) / 2;
        }
    }
    gameX = (windowX - offX) / scale;
    gameY = (windowY - offY) / scale;
    // Floor, not truncation: -0.5, just left of the game area, becomes -1 and not 0.
    screenX = toInt32Safe(std::floor(gameX));
    screenY = toInt32Safe(std::floor(gameY));
    double wx = gameX, wy = gameY;
    if (FlxG::camera) worldPosition(*FlxG::camera, wx, wy);
    x = toInt32Safe(std::floor(wx));
    y = toInt32Safe(std::floor(wy));
    // cursorShown is an int so that -1 differs from both true and false; the first update after a
    // reset then tells the backend either way.
    if (backend::installed() && cursorShown != static_cast<int>(visible)) {
        backend::current().showCursor(visible);
        cursorShown = visible;
    }
    FlxInputs::advance();
}

void FlxMouse::reset() {
    buttons.reset();
    wheel = 0;
    pendingWheel = 0;
    cursorShown = -1;
}

bool FlxMouse::overlaps(const FlxObject& object, const FlxCamera* camera) const {
    auto hits = [&](const FlxCamera& cam) {
        // The pointer in the camera's view space, before scroll: where the object's screen position lives.
        const double zoom = cam.zoom != 0 && std::isfinite(cam.zoom) ? cam.zoom : 1.0;
        const double px = (gameX - cam.x - cam.width / 2.0) / zoom + cam.width / 2.0;
        const double py = (gameY - cam.y - cam.height / 2.0) / zoom + cam.height / 2.0;
        const FlxPoint at = object.getScreenPosition(&cam);
        // The right and bottom edges are outside, so a point on the border of two adjoining
        // objects hits one of them.
        return px >= at.x && px < at.x + object.width && py >= at.y && py < at.y + object.height;
    };
    if (camera) return hits(*camera);
    for (const auto& cam : object.getCameras())
        if (cam && hits(*cam)) return true;
    return false;
}
