/*
 * Settles once a frame which widget is hovered, pressed and focused, using the widgets recorded by
 * drawn() in the frame before. The queries call sync() first, and the first call in a frame does
 * the work for the later ones. Key events wait in `pending` until sync() moves them to `strokes`,
 * from which the focused field takes them. Widgets are held by weak pointers, so being listed here
 * keeps none alive.
 */
#include "flixel/addons/ui/FlxUIInteraction.h"

#include <algorithm>

#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/addons/ui/FlxUIState.h"
#include "flixel/addons/ui/FlxUIWidget.h"

FlxUIInteraction::FlxUIInteraction() = default;

// The listeners capture this object, so they must be removed before it goes.
FlxUIInteraction::~FlxUIInteraction() { listen(false); }

// A non-zero textHandle means both listeners are attached, so repeated calls do not add a second
// pair.
void FlxUIInteraction::listen(bool on) {
    // Only while a field has the keyboard.
    if (on && !textHandle) {
        textHandle = FlxG::keys.onTextInput.add([this](const std::string& text) {
            if (!focus.expired()) pending.push_back({-1, text, false});
        });
        keyHandle = FlxG::keys.onKeyDown.add([this](const FlxKeyboard::KeyInput& key) {
            if (!focus.expired()) pending.push_back({key.keyCode, {}, key.repeat});
        });
    } else if (!on && textHandle) {
        FlxG::keys.onTextInput.remove(textHandle);
        FlxG::keys.onKeyDown.remove(keyHandle);
        textHandle = keyHandle = 0;
    }
}

FlxUIInteraction& FlxUIInteraction::current() {
    if (auto* screen = dynamic_cast<FlxUIState*>(FlxG::state().get())) return screen->uiInteraction();
    static FlxUIInteraction standIn;
    return standIn;
}

uint64_t FlxUIInteraction::frameNumber() { return FlxG::game ? FlxG::game->inputFrame() : 0; }

bool FlxUIInteraction::wasDrawn(const FlxUIWidget* w) const {
    return std::any_of(lastDrawn.begin(), lastDrawn.end(),
                       [w](const auto& p) { return p.lock().get() == w; });
}

void FlxUIInteraction::sync() {
    const uint64_t now = frameNumber();
    if (now == frame) return;
    // Set before the rest, because focusChanged() can run below and may ask this object something;
    // that nested sync() then returns at once.
    frame = now;
    lastDrawn.swap(drawing);
    drawing.clear();

    // The top-most drawn widget under the pointer.
    hover.reset();
    for (auto it = lastDrawn.rbegin(); it != lastDrawn.rend(); ++it) {
        auto w = it->lock();
        if (!w || w->isDestroyed() || !w->exists || !w->visible || !w->takesPointer()) continue;
        if (FlxG::mouse.overlaps(w->hitBox())) {
            hover = w;
            break;
        }
    }

    if (FlxG::mouse.justPressed()) {
        press = hover;
        auto target = hover.lock();
        // A press on empty space or on a widget that takes no focus clears the keyboard.
        setFocus(target && target->takesFocus() ? target.get() : nullptr);
    } else if (!FlxG::mouse.pressed() && !FlxG::mouse.justReleased()) {
        press.reset();
    }

    // A field that no longer shows (its page hidden, itself gone) loses the keyboard.
    if (auto f = focus.lock(); f && (f->isDestroyed() || !wasDrawn(f.get()))) setFocus(nullptr);

    strokes = std::move(pending);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    pending.clear();
    if (focus.expired()) strokes.clear();
}

FlxUIWidget* FlxUIInteraction::hovered() {
    sync();
    return hover.lock().get();
}

FlxUIWidget* FlxUIInteraction::pressed() {
    sync();
    return press.lock().get();
}

FlxUIWidget* FlxUIInteraction::focused() {
    sync();
    auto f = focus.lock();
    return f && !f->isDestroyed() ? f.get() : nullptr;
}

void FlxUIInteraction::setFocus(FlxUIWidget* w) {
    auto old = focus.lock();
    // Giving focus to its present holder must not reach the clearing below, which would lose its
    // waiting strokes.
    if (old.get() == w) return;
    // Only widgets held by a shared_ptr (every widget on a screen) can hold the keyboard.
    std::shared_ptr<FlxUIWidget> next;
    if (w)
        if (auto held = w->weak_from_this().lock()) next = std::static_pointer_cast<FlxUIWidget>(held);
    if (w && !next) return;
    focus = next;
    listen(next != nullptr);
    // Keys collected for the old field must not reach the new one.
    pending.clear();
    strokes.clear();
    // Both calls come after the switch, so a widget asking here already sees the new holder.
    if (old && !old->isDestroyed()) old->focusChanged(false);
    if (next) next->focusChanged(true);
}

std::vector<FlxUIInteraction::KeyStroke> FlxUIInteraction::takeStrokes(const FlxUIWidget& w) {
    sync();
    if (focus.lock().get() != &w) return {};
    return std::move(strokes);
}

void FlxUIInteraction::drawn(FlxUIWidget& w) {
    // Must come before the push: this frame's first draw would otherwise land in the list of the
    // frame before.
    sync();
    auto self = w.weak_from_this();
    if (auto p = self.lock()) drawing.push_back(std::static_pointer_cast<FlxUIWidget>(p));
}
