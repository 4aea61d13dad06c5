#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptValue.h"
#include "flixel/FlxSprite.h"
#include "flixel/group/FlxSpriteGroup.h"

class FlxUIInteraction;

// A solid rectangle: one shared 1x1 white pixel, scaled and tinted, so no size ever makes a new bitmap.
class FlxUIRect : public FlxSprite {
public:
    FlxUIRect(double x = 0, double y = 0, double width = 1, double height = 1, uint32_t argb = 0xFFFFFFFF);
    void setRect(double width, double height);
    // 0xAARRGGBB: the tint and the alpha.
    void setFill(uint32_t argb);
};

// A sprite group whose scroll factor and cameras reach its members whenever they change, also after
// they were added (a page filled first and fixed on the screen afterwards).
class FlxUIGroup : public FlxSpriteGroup {
public:
    using FlxSpriteGroup::FlxSpriteGroup;
    void update(double elapsed) override;
    void draw() override;

protected:
    void passDown();
};

// The base of the widgets. The one rule of all of them lives here: a value set from code never fires a
// callback or an event; only what the user does goes through userChanged(), which runs the widget's own
// callback and then hands the event to the screen's FlxUIState::getEvent.
class FlxUIWidget : public FlxUIGroup {
public:
    explicit FlxUIWidget(double x = 0, double y = 0) : FlxUIGroup(x, y) {}

    // Tells widgets of a kind apart in FlxUIState::getEvent; names may repeat.
    std::string name;
    // Handed on with the widget's events.
    std::vector<ScriptValue> params;

    // The box the pointer hits (the widget's bounds by default).
    virtual const FlxObject& hitBox() const { return *this; }
    // Composite widgets let their parts take the pointer.
    virtual bool takesPointer() const { return true; }
    // Text fields: a click gives them the keyboard.
    virtual bool takesFocus() const { return false; }
    // The owner tells a field when it gains or loses the keyboard.
    virtual void focusChanged(bool hasFocus) { (void)hasFocus; }

    void draw() override;

protected:
    FlxUIInteraction& ui() const;
    // The pointer is over this widget (and over nothing drawn above it).
    bool hovered() const;
    // The left button went down on this widget and is still down.
    bool held() const;
    // Released this frame over this widget, after going down on it: a click.
    bool clicked() const;

    // The user changed the widget: its callback, then the event (when given) to the screen. Exceptions
    // from either are logged and go no further.
    void userChanged(const std::function<void()>& callback, const char* event = nullptr,
                     const ScriptValue& data = {});
};
