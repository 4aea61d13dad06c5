/*
 * Plots note timings against song time, on a scale the constructor derives from the replay's safe
 * frames. addToHistory only collects entries; they show once update runs drawGraph, which clears
 * the sprite's graphics and paints bands, then key presses, then notes, so later layers cover
 * earlier ones, and finally refreshes the bitmap. The axes live in a child shape of their own, so
 * that clearing does not erase them and they need drawing just once.
 */
#include "HitGraph.h"

#include <cmath>

#include "Settings.h"
#include "core/Json.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "flixel/sound/FlxSound.h"
#include "openfl/display/BitmapData.h"

HitGraph::HitGraph(int x, int y, int width, int height, const Replay& replay) {
    // 10 safe frames give floor(166.67) = 166 ms, hence a ts of 1 and limits of ±261; the extra 95
    // leaves room beyond the outermost bands.
    const double safeZone = std::floor(json::getNumber(replay.replay, "sf") / 60 * 1000);
    showInput = Settings::read(Setting::inputShow);
    minValue = -(safeZone + 95);
    maxValue = safeZone + 95;
    ts = safeZone / 166;
    inputs = replay.analysis();

    this->x = x;
    this->y = y;
    _width = width;
    _height = height;
    renewBitmap();

    _axis = std::make_shared<openfl::Shape>();
    _axis->x = 10;

    // Timings are positive when late and the top of the graph is the largest value, so the late label
    // sits at the top and the early one at the bottom.
    auto early = createTextField(10, _height - 20, 0xFFFFFFFF, 12);
    early->setText("Early (" + formatNumber(ts * -166) + "ms)");
    auto late = createTextField(10, 10, 0xFFFFFFFF, 12);
    late->setText("Late (" + formatNumber(ts * 166) + "ms)");
    addChild(early);
    addChild(late);
    addChild(_axis);
    drawAxes();
}

void HitGraph::addToHistory(double diff, const std::string& judge, double time) {
    history.push_back({diff, judge, time});
}

void HitGraph::drawAxes() {
    auto& gfx = _axis->graphics;
    gfx.clear();
    gfx.lineStyle(1, AXIS_COLOR, AXIS_ALPHA);
    gfx.moveTo(0, 0);
    gfx.lineTo(0, _height);
    gfx.moveTo(0, _height);
    gfx.lineTo(_width, _height);
    gfx.moveTo(0, _height / 2);
    gfx.lineTo(_width, _height / 2);
}

double HitGraph::heightOf(double value) const {
    double range = maxValue - minValue;
    if (0.1 * maxValue > range) range = 0.1 * maxValue;
    // With limits of ±261 and a height of 360, a value of 0 gives 360 - 180 - 1 = 179, and -261
    // gives 359, the last row.
    return _height - ((value - minValue) / range) * _height - 1;
}

void HitGraph::drawJudgementLine(double ms) {
    // The faint outline is for the band alone; full opacity is restored below for the squares
    // drawn afterwards.
    graphics.lineStyle(1, graphColor, 0.3);
    const double lineY = _axis->y + heightOf(ts * ms);
    graphics.drawRect(_axis->x + 1, lineY, _width, 1);
    graphics.lineStyle(1, graphColor, 1);
}

uint32_t HitGraph::judgementColor(const std::string& judge) {
    if (judge == "sick") return 0x00FFFF;
    if (judge == "good") return 0x00FF00;
    if (judge == "bad") return 0xFF0000;
    if (judge == "shit") return 0x8B0000;
    if (judge == "miss") return 0x580000;
    return 0xFFFFFF;
}

void HitGraph::drawGraph() {
    graphics.clear();
    graphics.lineStyle(1, graphColor, 1);

    struct Band {
        double ms;
        uint32_t color;
    };
    // A band marks where a judgement begins, in that judgement's colour: "good" from 45, "bad"
    // from 90, "shit" from 135, a miss from 166. drawJudgementLine multiplies these by ts.
    for (const Band& band :
         {Band{45, 0x00FF00}, Band{90, 0xFF0000}, Band{135, 0x8B0000}, Band{166, 0x580000},
          Band{-45, 0x00FF00}, Band{-90, 0xFF0000}, Band{-135, 0x8B0000}, Band{-166, 0x580000}}) {
        graphics.beginFill(band.color, 1);
        drawJudgementLine(band.ms);
        graphics.endFill();
    }

    if (showInput) {
        for (const Ana& ana : inputs.anaArray) {
            graphics.beginFill(ana.hit ? 0xFFFF00 : 0xC2B280, 1);
            if (ana.hitTime < 0) continue;
            // The key number is placed as if it were a timing: key 2 sits at the height of 50 ms
            // late.
            graphics.drawRect(_axis->x + 1 + fitX(ana.hitTime), heightOf(ana.key * 25), 2, 2);
            graphics.endFill();
        }
    }

    for (const Entry& entry : history) {
        graphics.beginFill(judgementColor(entry.judge), 1);
        graphics.drawRect(fitX(entry.time), heightOf(entry.diff), 4, 4);
        graphics.endFill();
    }
    renewBitmap();
}

double HitGraph::fitX(double time) const {
    const double length = FlxG::sound.music ? FlxG::sound.music->length() : 0;
    // Written as a negation so that NaN returns 0 too, as a length of 0 does, before the division.
    if (!(length > 0)) return 0;
    return time / length * width();
}

void HitGraph::renewBitmap() {
    auto pixels = std::make_shared<openfl::BitmapData>(_width, _height);
    // Drawing the sprite takes in its children, so axes and labels are part of the picture once
    // added. The bitmap is a new object at each refresh, so a pointer taken earlier keeps the
    // older picture.
    pixels->draw(*this);
    bitmap = std::make_shared<openfl::Bitmap>(pixels);
}

std::shared_ptr<openfl::TextField> HitGraph::createTextField(double x, double y, uint32_t color, int size) {
    auto field = std::make_shared<openfl::TextField>();
    field->x = x;
    field->y = y;
    field->selectable = false;
    field->wordWrap = false;
    field->autoSize = openfl::TextFieldAutoSize::LEFT;
    field->setTextFormat("assets/fonts/vcr.ttf", size, color & 0xFFFFFF);
    field->alpha = static_cast<double>((color >> 24) & 0xFF) / 255;
    return field;
}
