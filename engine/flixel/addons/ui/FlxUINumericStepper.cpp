/*
 * Keeps a number between two bounds and shows it in a text field with minus and plus buttons.
 * Buttons and typed numbers go through userSet(), which stores the value with setValue() and then
 * reports it; setValue() alone reports nothing. Typing only marks the text as unread, and it is
 * parsed on Enter or once the field has lost the keyboard.
 */
#include "flixel/addons/ui/FlxUINumericStepper.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/addons/ui/FlxUIInputText.h"
#include "flixel/ui/FlxButton.h"

namespace {
constexpr double FIELD_W = 30, BUTTON_W = 15;
}

FlxUINumericStepper::FlxUINumericStepper(double x, double y, double step, double value, double lo, double hi,
                                         int places)
    : FlxUIWidget(x, y), stepSize(std::isfinite(step) ? step : 1), min(lo), max(hi),
      decimals(std::clamp(places, 0, 10)) {
    // NaN fails the comparison below and would slip past the swap, while std::clamp needs ordered
    // bounds.
    if (std::isnan(min)) min = -999;
    if (std::isnan(max)) max = 999;
    if (max < min) std::swap(min, max);
    field = std::make_shared<FlxUIInputText>(0, 0, FIELD_W, "", 8);
    const double h = field->height;
    minus = std::make_shared<FlxButton>(FIELD_W, 0, "-");
    plus = std::make_shared<FlxButton>(FIELD_W + BUTTON_W, 0, "+");
    minus->resize(BUTTON_W, h);
    plus->resize(BUTTON_W, h);
    minus->onUp = [this] { userSet(current - stepSize); };
    plus->onUp = [this] { userSet(current + stepSize); };
    field->callback = [this](const std::string&, const std::string& action) {
        typed = true;
        if (action == FlxUIInputText::ENTER_ACTION) takeTyped();
    };
    add(field);
    add(minus);
    add(plus);
    setValue(value);
}

double FlxUINumericStepper::clampValue(double v) const {
    if (std::isnan(v)) return min;
    return std::clamp(v, min, max);
}

std::string FlxUINumericStepper::valueText() const {
    // Rounded to the shown places, then printed without trailing zeros.
    const double k = std::pow(10.0, decimals);
    // With one decimal, 2.36 becomes 23.6, then 24, then 2.4. Only the text is rounded; `current`
    // keeps 2.36.
    double shown = std::round(current * k) / k;
    if (shown == 0) shown = 0; // no "-0"
    return formatNumber(shown);
}

void FlxUINumericStepper::setValue(double v) {
    current = clampValue(v);
    typed = false;
    field->setText(valueText());
}

// A step from 0.2 by 0.1 gives 0.30000000000000004, which becomes 0.3. Below 1e6 the scaled number
// stays under 1e15, where doubles still hold whole numbers exactly.
void FlxUINumericStepper::userSet(double v) {
    // Steps of a fraction gather rounding dust; keep the value on the step's own decimals.
    if (std::abs(v) < 1e6) v = std::round(v * 1e9) / 1e9;
    setValue(v);
    // Sends `current`, not v, so listeners get the value after the bounds were applied.
    userChanged(nullptr, CHANGE_EVENT, ScriptValue(current));
}

void FlxUINumericStepper::takeTyped() {
    if (!typed) return;
    typed = false;
    const double v = parseFloat(field->text());
    // Text that is no number is replaced by the last value, and no change is reported.
    if (std::isnan(v)) {
        field->setText(valueText());
        return;
    }
    userSet(v);
}

void FlxUINumericStepper::update(double elapsed) {
    if (destroyed) return;
    // Runs first so that the field handles its keys: an Enter has then already been taken and
    // cleared `typed`.
    FlxUIWidget::update(elapsed);
    // A typed number counts once the field lets the keyboard go.
    if (typed && !field->hasFocus()) takeTyped();
}
