#include "ScreenFit.h"

#include <algorithm>
#include <cmath>

#include "Alphabet.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/text/FlxText.h"

namespace {

// What a bordered text adds on each side of its lines.
double sidePad(const FlxText& text) {
    const double border =
        text.borderStyle != FlxTextBorderStyle::NONE && text.borderSize > 0 ? std::ceil(text.borderSize) : 0;
    return render::TEXT_GUTTER + border;
}

// The image width the text would have on one line per paragraph at this size.
double widestAt(const FlxText& text, int size) {
    render::TextFormat probe;
    probe.font = text.font();
    probe.size = size;
    int widest = 0;
    for (const std::string& line : strings::split(text.text(), "\n"))
        widest = std::max(widest, render::measureLine(line, probe));
    return widest + 2 * sidePad(text);
}

} // namespace

void ScreenFit::toWidth(FlxText& text, int size, double room, int smallest) {
    int fitted = size;
    while (fitted > smallest && widestAt(text, fitted) > room)
        --fitted;
    if (text.size() != fitted) text.setSize(fitted);
    // The field holds the lines and the gutter; the border goes round it.
    const double field = widestAt(text, fitted) > room ? room - 2 * (sidePad(text) - render::TEXT_GUTTER) : 0;
    if (text.fieldWidth() != field) text.setFieldWidth(field);
}

double ScreenFit::onScreenY(const FlxText& text, double wanted) {
    render::TextFormat probe;
    probe.font = text.font();
    probe.size = text.size();
    const std::string& content = text.text();
    size_t blankTail = 0;
    for (size_t end = content.size(); end > 0 && content[end - 1] == '\n'; --end)
        ++blankTail;
    const double used = text.height - static_cast<double>(blankTail) * render::lineHeight(probe);
    return std::min(wanted, FlxG::height - used);
}

double ScreenFit::listRowRoom() {
    // Rows further down the list sit further right; the lowest one whose top is on the screen counts.
    double lowest = 0;
    while (Alphabet::listSlot(lowest + 1).y < FlxG::height)
        lowest += 1;
    return FlxG::width - Alphabet::listSlot(lowest).x - margin;
}

void ScreenFit::listRow(Alphabet& row) {
    const double room = listRowRoom();
    if (row.width <= room || row.width <= 0) return;
    double s = row.xScale * room / row.width;
    row.reType(row.text, s, s);
    // The spaces and the letters' own frames do not scale quite evenly.
    for (int tries = 0; tries < 8 && row.width > room; ++tries) {
        s *= 0.98;
        row.reType(row.text, s, s);
    }
}
