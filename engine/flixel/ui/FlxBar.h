#pragma once
#include <functional>
#include <memory>

#include "flixel/FlxSprite.h"

enum class FlxBarFillDirection { LEFT_TO_RIGHT, RIGHT_TO_LEFT, TOP_TO_BOTTOM, BOTTOM_TO_TOP };

// A bar showing a value between min and max, read from a getter each update.
class FlxBar : public FlxSprite {
public:
    FlxBar(double x = 0, double y = 0, FlxBarFillDirection direction = FlxBarFillDirection::LEFT_TO_RIGHT,
           int width = 100, int height = 10, std::function<double()> getter = nullptr, double min = 0,
           double max = 100, bool showBorder = false);

    FlxBarFillDirection fillDirection;
    std::function<double()> getter;
    // The fill moves in this many steps.
    int numDivisions = 100;

    double min() const { return minValue; }
    double max() const { return maxValue; }
    void setRange(double min, double max);
    double value() const { return current; }
    // Clamped to the range.
    void setValue(double v);
    // (value − min)/(max − min)·100; 0 when the range is empty.
    double percent() const;
    void setPercent(double p);

    FlxBar& createFilledBar(uint32_t empty, uint32_t fill, bool showBorder = false,
                            uint32_t border = 0xFFFFFFFF);

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

private:
    double minValue, maxValue, current;
    int barWidth, barHeight;
    std::shared_ptr<FlxSprite> filled;
};
