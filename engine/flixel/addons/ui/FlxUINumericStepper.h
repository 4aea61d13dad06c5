#pragma once
#include <memory>
#include <string>

#include "flixel/addons/ui/FlxUIWidget.h"

class FlxButton;
class FlxUIInputText;

// A number with "-" and "+" buttons and a field to type it in. The value always lies in [min, max]:
// setting it (from code or by the user) clamps. A user change (a button, or a typed number taken on
// Enter or when the field loses the keyboard) sends "change_numeric_stepper" (sender: this stepper,
// data: the value) to the screen; setValue() from code sends nothing. The shown text has `decimals`
// places; the value itself keeps its fractions.
class FlxUINumericStepper : public FlxUIWidget {
public:
    static constexpr const char* CHANGE_EVENT = "change_numeric_stepper";

    FlxUINumericStepper(double x = 0, double y = 0, double step = 1, double value = 0, double min = -999,
                        double max = 999, int decimals = 0);

    double stepSize;
    double min;
    double max;
    int decimals;

    double value() const { return current; }
    void setValue(double v);

    // The text shown for the value.
    std::string valueText() const;
    bool takesPointer() const override { return false; }

    void update(double elapsed) override;

private:
    double current = 0;
    std::shared_ptr<FlxUIInputText> field;
    std::shared_ptr<FlxButton> minus, plus;
    bool typed = false;
    void userSet(double v);
    void takeTyped();
    double clampValue(double v) const;
};
