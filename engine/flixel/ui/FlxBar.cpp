/*
 * Draws a value within a range as a bar made of two sprites: the bar itself shows the empty image,
 * and filled, clipped to the current fraction, is drawn over it. Both use frames of one shared
 * bitmap. The value comes from setValue or, if there is a getter, is fetched again on each update;
 * draw copies the bar's placement and look to filled every time.
 */
#include "flixel/ui/FlxBar.h"

#include <algorithm>
#include <cmath>

#include "flixel/graphics/FlxGraphic.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"
#include "openfl/display/BitmapData.h"

namespace {
// Both halves of the bar on one image, so the back and the fill draw in one batch: the empty bar on top,
// the filled one below, two rows apart. The rows between repeat the edges either side, so smoothing
// never picks up the other half's colour.
std::shared_ptr<FlxAtlasFrames> barImages(int w, int h, uint32_t empty, uint32_t fill, bool border,
                                          uint32_t borderColor) {
    constexpr int GAP = 2;
    // With h = 10 the image has 22 rows and the filled half starts at row 12. With a border, the
    // border colour fills everything first and the insides are painted over it.
    auto bmp = std::make_shared<openfl::BitmapData>(w, h * 2 + GAP, true, border ? borderColor : empty);
    const double dw = w, dh = h;
    if (border) {
        bmp->fillRect({1, 1, dw - 2, dh - 2}, empty);
        bmp->fillRect({1, dh + GAP + 1, dw - 2, dh - 2}, fill);
    } else {
        // For h = 10 this paints rows 11 to 21, leaving row 10 in the empty colour, so each gap
        // row matches the half beside it.
        bmp->fillRect({0, dh + 1, dw, dh + 1}, fill);
    }
    auto frames = std::make_shared<FlxAtlasFrames>(FlxGraphic::fromBitmapData(bmp, false, "", false));
    for (int i = 0; i < 2; ++i) {
        FlxFrame f;
        f.name = i == 0 ? "empty" : "filled";
        f.frame = FlxRect(0, i * (dh + GAP), dw, dh);
        f.sourceSize = FlxPoint(dw, dh);
        frames->frames.push_back(f);
    }
    return frames;
}
} // namespace

FlxBar::FlxBar(double x, double y, FlxBarFillDirection direction, int w, int h, std::function<double()> g,
               double mn, double mx, bool showBorder)
    : FlxSprite(x, y), fillDirection(direction), getter(std::move(g)), minValue(mn), maxValue(mx),
      current(mn), barWidth(std::max(1, w)), barHeight(std::max(1, h)),
      filled(std::make_shared<FlxSprite>()) {
    createFilledBar(0xFF005100, 0xFF00F400, showBorder);
    // Read at once so that a draw before the first update shows the real value.
    if (getter) setValue(getter());
}

void FlxBar::setRange(double mn, double mx) {
    minValue = mn;
    maxValue = mx;
    // Clamps the present value into the new range.
    setValue(current);
}

void FlxBar::setValue(double v) {
    if (!std::isfinite(v)) v = minValue;
    // The bounds are sorted because std::clamp needs low before high, so a reversed range works
    // too.
    current = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

double FlxBar::percent() const {
    // An empty range counts as 0 percent and avoids a division by zero.
    if (maxValue == minValue) return 0;
    // Holds for reversed ranges: from 100 to 0, a value of 75 gives 25.
    return (current - minValue) / (maxValue - minValue) * 100;
}

void FlxBar::setPercent(double p) { setValue(minValue + (maxValue - minValue) * p / 100); }

FlxBar& FlxBar::createFilledBar(uint32_t empty, uint32_t fill, bool showBorder, uint32_t border) {
    auto frames = barImages(barWidth, barHeight, empty, fill, showBorder, border);
    setFrames(frames);
    animation.setFrameIndex(0);
    filled->setFrames(frames);
    filled->animation.setFrameIndex(1);
    return *this;
}

void FlxBar::update(double elapsed) {
    FlxSprite::update(elapsed);
    // The getter is not called once the bar is destroyed.
    if (getter && !destroyed) setValue(getter());
}

void FlxBar::draw() {
    FlxSprite::draw();
    // The fill's own visible and exists flags are not synchronised, so the bar's are tested here.
    if (!visible || !exists || destroyed) return;
    // The filled part, in whole divisions.
    const int steps = std::max(1, numDivisions);
    // Rounds down: 37 percent with 10 divisions gives 0.3, and a bar shows full only at 100
    // percent.
    const double fraction = std::floor(percent() / 100 * steps) / steps;
    if (fraction <= 0) return;
    const bool horizontal = fillDirection == FlxBarFillDirection::LEFT_TO_RIGHT ||
                            fillDirection == FlxBarFillDirection::RIGHT_TO_LEFT;
    const double fw = horizontal ? frameWidth * fraction : frameWidth;
    const double fh = horizontal ? frameHeight : frameHeight * fraction;
    double cx = 0, cy = 0;
    // The clip is in frame pixels from the top left, so these directions shift it to the far edge:
    // 0.3 of 100 pixels gives cx = 70 and fw = 30.
    if (fillDirection == FlxBarFillDirection::RIGHT_TO_LEFT) cx = frameWidth - fw;
    if (fillDirection == FlxBarFillDirection::BOTTOM_TO_TOP) cy = frameHeight - fh;
    filled->clipRect = FlxRect(cx, cy, fw, fh);
    // A property of the bar that should affect the fill as well must be copied here before filled
    // is drawn.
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
