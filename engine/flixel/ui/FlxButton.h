#pragma once
#include <functional>
#include <memory>
#include <string>

#include "flixel/addons/ui/FlxUIWidget.h"
#include "flixel/text/FlxText.h"

// A push button with a text label: fires when the left button is released over it after going down
// on it (so dragging off cancels). 80 x 20 unless resized.
class FlxButton : public FlxUIWidget {
public:
    static constexpr double DEFAULT_WIDTH = 80, DEFAULT_HEIGHT = 20;
    enum Status { NORMAL = 0, HIGHLIGHT = 1, PRESSED = 2 };

    FlxButton(double x = 0, double y = 0, const std::string& label = "", std::function<void()> onClick = {});

    // Runs on a click (a user action only).
    std::function<void()> onUp;

    std::shared_ptr<FlxText> label;
    Status status = NORMAL;
    // Button colours per status (0xAARRGGBB).
    uint32_t normalColor = 0xFFDDDDDD, highlightColor = 0xFFFFFFFF, pressedColor = 0xFFAAAAAA;

    void resize(double width, double height);
    // Shown state: a toggle-like highlight that code may set (tab buttons), drawn as pressed.
    bool toggled = false;

    const FlxObject& hitBox() const override { return *back; }
    void update(double elapsed) override;

private:
    std::shared_ptr<FlxUIRect> border;
    std::shared_ptr<FlxUIRect> back;
    void placeLabel();
};
