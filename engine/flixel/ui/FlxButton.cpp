/*
 * Builds a push button from a dark frame, a fill inset by one pixel on each side and a centred
 * caption, then recolours the fill on each update from the pointer state. Construction and
 * resizing both end in placeLabel, which measures against the border, so the border must have its
 * position and size by then.
 */
#include "flixel/ui/FlxButton.h"

#include <cmath>

FlxButton::FlxButton(double x, double y, const std::string& text, std::function<void()> onClick)
    : FlxUIWidget(x, y), onUp(std::move(onClick)) {
    border = std::make_shared<FlxUIRect>(0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT, 0xFF333333);
    back = std::make_shared<FlxUIRect>(1, 1, DEFAULT_WIDTH - 2, DEFAULT_HEIGHT - 2, normalColor);
    label = std::make_shared<FlxText>(0, 0, DEFAULT_WIDTH, text, 8);
    label->setFormat("", 8, 0xFF333333, "center");
    add(border);
    add(back);
    add(label);
    placeLabel();
    width = DEFAULT_WIDTH;
    height = DEFAULT_HEIGHT;
}

void FlxButton::resize(double w, double h) {
    // Parts sit relative to the button; bring them up to its position first.
    setPosition(x, y);
    border->x = x, border->y = y;
    border->setRect(w, h);
    back->x = x + 1, back->y = y + 1;
    // The floor of 0 keeps a button under 2 pixels from getting a negative fill size.
    back->setRect(std::max(0.0, w - 2), std::max(0.0, h - 2));
    label->setFieldWidth(w);
    placeLabel();
    width = w;
    height = h;
}

void FlxButton::placeLabel() {
    label->regenerate();
    label->x = border->x;
    // Rounded down to whole pixels: a label 11 high in a border 20 high sits 4 below its top.
    label->y = border->y + std::floor((border->height - label->height) / 2);
}

void FlxButton::update(double elapsed) {
    if (destroyed) return;
    FlxUIWidget::update(elapsed);
    if (clicked()) {
        status = HIGHLIGHT;
        userChanged(onUp);
        // The click handler may have destroyed the button, so check again before touching its
        // parts.
        if (destroyed) return;
    }
    if (held() && hovered())
        status = PRESSED;
    else if (hovered())
        status = HIGHLIGHT;
    else
        status = NORMAL;
    back->setFill(toggled || status == PRESSED ? pressedColor
                  : status == HIGHLIGHT        ? highlightColor
                                               : normalColor);
}
