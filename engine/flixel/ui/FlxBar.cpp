#include "flixel/ui/FlxBar.h"

#include <algorithm>
#include <cmath>

#include "openfl/display/BitmapData.h"

namespace {
std::shared_ptr<openfl::BitmapData> barImage(int w, int h, uint32_t color, bool border,
                                             uint32_t borderColor) {
    auto bmp = std::make_shared<openfl::BitmapData>(w, h, true, border ? borderColor : color);
    if (border) bmp->fillRect({1, 1, static_cast<double>(w - 2), static_cast<double>(h - 2)}, color);
    return bmp;
}
} // namespace

FlxBar::FlxBar(double x, double y, FlxBarFillDirection direction, int w, int h, std::function<double()> g,
               double mn, double mx, bool showBorder)
    : FlxSprite(x, y), fillDirection(direction), getter(std::move(g)), minValue(mn), maxValue(mx),
      current(mn), barWidth(std::max(1, w)), barHeight(std::max(1, h)),
      filled(std::make_shared<FlxSprite>()) {
    createFilledBar(0xFF005100, 0xFF00F400, showBorder);
    if (getter) setValue(getter());
}

void FlxBar::setRange(double mn, double mx) {
    minValue = mn;
    maxValue = mx;
    setValue(current);
}

void FlxBar::setValue(double v) {
    if (!std::isfinite(v)) v = minValue;
    current = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

double FlxBar::percent() const {
    if (maxValue == minValue) return 0;
    return (current - minValue) / (maxValue - minValue) * 100;
}

void FlxBar::setPercent(double p) { setValue(minValue + (maxValue - minValue) * p / 100); }

FlxBar& FlxBar::createFilledBar(uint32_t empty, uint32_t fill, bool showBorder, uint32_t border) {
    loadGraphic(barImage(barWidth, barHeight, empty, showBorder, border));
    filled->loadGraphic(barImage(barWidth, barHeight, fill, showBorder, border));
    return *this;
}

void FlxBar::update(double elapsed) {
    FlxSprite::update(elapsed);
    if (getter && !destroyed) setValue(getter());
}

void FlxBar::draw() {
    FlxSprite::draw();
    if (!visible || !exists || destroyed) return;
    // The filled part, in whole divisions.
    const int steps = std::max(1, numDivisions);
    const double fraction = std::floor(percent() / 100 * steps) / steps;
    if (fraction <= 0) return;
    const bool horizontal = fillDirection == FlxBarFillDirection::LEFT_TO_RIGHT ||
                            fillDirection == FlxBarFillDirection::RIGHT_TO_LEFT;
    const double fw = horizontal ? frameWidth * fraction : frameWidth;
    const double fh = horizontal ? frameHeight : frameHeight * fraction;
    double cx = 0, cy = 0;
    if (fillDirection == FlxBarFillDirection::RIGHT_TO_LEFT) cx = frameWidth - fw;
    if (fillDirection == FlxBarFillDirection::BOTTOM_TO_TOP) cy = frameHeight - fh;
    filled->clipRect = FlxRect(cx, cy, fw, fh);
    filled->x = x;
    filled->y = y;
    filled->offset = offset;
    filled->origin = origin;
    filled->scale = scale;
    filled->angle = angle;
    filled->alpha = static_cast<double>(alpha);
    filled->scrollFactor = scrollFactor;
    filled->cameras = cameras;
    filled->antialiasing = antialiasing;
    filled->shader = shader;
    filled->draw();
}

void FlxBar::destroy() {
    FlxSprite::destroy();
    filled->destroy();
}
