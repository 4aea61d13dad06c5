/*
 * Assembles a check box from box, mark and label sprites and flips its state on a click. A part
 * without a graphic name becomes a plain coloured square.
 */
#include "flixel/addons/ui/FlxUICheckBox.h"

#include <cmath>

#include "flixel/FlxG.h"

namespace {

std::shared_ptr<FlxSprite> partOf(const char* graphic, double size, uint32_t argb, double at) {
    if (graphic && *graphic) return std::make_shared<FlxSprite>(at, at, graphic);
    return std::make_shared<FlxUIRect>(at, at, size, size, argb);
}

} // namespace

FlxUICheckBox::FlxUICheckBox(double x, double y, const char* box, const char* check, const std::string& text,
                             int labelW, std::vector<ScriptValue> p, std::function<void()> cb)
    : FlxUIWidget(x, y), callback(std::move(cb)) {
    params = std::move(p);
    auto frame = std::make_shared<FlxUIRect>(0, 0, 12, 12, 0xFF333333);
    boxSprite = partOf(box, 10, 0xFFFFFFFF, 1);
    mark = partOf(check, 6, 0xFF222222, 3);
    label = std::make_shared<FlxText>(14, -1, labelW, text, 8);
    // Only the plain box needs the frame: 10 pixels placed at 1 inside 12 leave a border of 1, and
    // the mark of 6 at 3 sits centred.
    if (!(box && *box)) add(frame);
    add(boxSprite);
    add(mark);
    add(label);
    mark->visible = false;
}

void FlxUICheckBox::update(double elapsed) {
    if (destroyed) return;
    FlxUIWidget::update(elapsed);
    if (clicked()) {
        checked = !checked;
        userChanged(callback, CLICK_EVENT, ScriptValue(checked));
        // The callback may have destroyed this widget, so its parts are not touched after that.
        if (destroyed) return;
    }
    mark->visible = checked;
}

void FlxUICheckBox::draw() {
    if (destroyed) return;
    // Repeated here because checked may change between update and draw.
    mark->visible = checked;
    FlxUIWidget::draw();
}
