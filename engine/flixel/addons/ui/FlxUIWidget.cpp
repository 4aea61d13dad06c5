/*
 * Gives widgets their drawing parts, their pointer state and their way of reporting changes.
 * Groups push scroll factor and cameras to their members before each update and draw. Drawing a
 * widget also registers it with the current interaction owner, which then answers the hover, press
 * and click questions. A user change runs the callback first and the screen's event second.
 */
#include "flixel/addons/ui/FlxUIWidget.h"

#include <exception>

#include "core/Log.h"
#include "flixel/FlxG.h"
#include "flixel/addons/ui/FlxUIInteraction.h"
#include "flixel/addons/ui/FlxUIState.h"

FlxUIRect::FlxUIRect(double x, double y, double w, double h, uint32_t argb) : FlxSprite(x, y) {
    makeGraphic(1, 1, 0xFFFFFFFF, false, "flxui-white-pixel");
    // Scaling then grows the pixel right and down from (x, y).
    origin.set(0, 0);
    setRect(w, h);
    setFill(argb);
}

void FlxUIRect::setRect(double w, double h) {
    scale.set(w, h);
    width = w;
    height = h;
}

void FlxUIRect::setFill(uint32_t argb) {
    // 0x80FF0000 becomes an opaque red tint, 0xFFFF0000, with an alpha of 128 / 255, about 0.5.
    color = argb | 0xFF000000;
    alpha = static_cast<double>(argb >> 24) / 255.0;
}

void FlxUIGroup::passDown() {
    for (auto& m : group->members) {
        if (!m) continue;
        m->scrollFactor = scrollFactor;
        if (m->cameras != cameras) m->setCameras(cameras);
    }
}

void FlxUIGroup::update(double elapsed) {
    if (destroyed) return;
    passDown();
    FlxSpriteGroup::update(elapsed);
}

void FlxUIGroup::draw() {
    if (destroyed) return;
    // Repeated here because the scroll factor or cameras may have changed since the last update.
    passDown();
    FlxSpriteGroup::draw();
}

void FlxUIWidget::draw() {
    if (destroyed) return;
    // Before the parts: a part drawn later lies on top and is hit first.
    ui().drawn(*this);
    FlxUIGroup::draw();
}

FlxUIInteraction& FlxUIWidget::ui() const { return FlxUIInteraction::current(); }

bool FlxUIWidget::hovered() const { return ui().isHovered(*this); }

// Hovering is not asked, so a drag that slides off the widget still counts as held.
bool FlxUIWidget::held() const { return FlxG::mouse.pressed() && ui().isPressed(*this); }

bool FlxUIWidget::clicked() const {
    return FlxG::mouse.justReleased() && ui().isPressed(*this) && ui().isHovered(*this);
}

void FlxUIWidget::userChanged(const std::function<void()>& callback, const char* event,
                              const ScriptValue& data) {
    if (callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            TRACE(std::string("a widget callback failed: ") + e.what());
        } catch (...) {
            TRACE("a widget callback failed");
        }
    }
    // Checked after the callback, since the callback may have destroyed this widget.
    if (!event || destroyed) return;
    // This shared pointer keeps the screen alive through getEvent, even if the handler switches
    // screens.
    auto screen = std::dynamic_pointer_cast<FlxUIState>(FlxG::state());
    if (!screen) return;
    try {
        screen->getEvent(event, this, data, params);
    } catch (const std::exception& e) {
        TRACE(std::string("the screen's widget event failed: ") + e.what());
    } catch (...) {
        TRACE("the screen's widget event failed");
    }
}
