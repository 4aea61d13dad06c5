/*
 * Turns a string and its format into a bitmap that the sprite shows as a single frame. Setters
 * store their value and call regenerate, which compares text and format with a snapshot of the
 * last drawing and redraws on a difference. The colour and border fields can be written directly,
 * so draw compares them with the same snapshot before the sprite is drawn. Names in the property
 * table lead to the same setters.
 */
#include "flixel/text/FlxText.h"

#include "core/Numbers.h"
#include "openfl/display/TextField.h"

FlxText::FlxText(double x, double y, double fieldWidth, const std::string& text, int size, bool embeddedFont)
    : FlxSprite(x, y), content(text) {
    (void)embeddedFont;
    format.size = size;
    // A negative width is stored as 0, here and in setFieldWidth.
    format.fieldWidth = std::max(0, toInt32Safe(fieldWidth));
    moves = false;
    regenerate();
}

void FlxText::setText(const std::string& text) {
    if (text == content) return;
    content = text;
    regenerate();
}

void FlxText::setSize(int size) {
    format.size = size;
    regenerate();
}

void FlxText::setFont(const std::string& font) {
    format.font = font;
    regenerate();
}

void FlxText::setFieldWidth(double width) {
    format.fieldWidth = std::max(0, toInt32Safe(width));
    regenerate();
}

void FlxText::setAlignment(FlxTextAlign align) {
    format.align = align;
    regenerate();
}

// Case matters, and any other string, the empty one included, gives Left. setFormat differs: there
// an empty string keeps the present alignment.
void FlxText::setAlignment(const std::string& align) {
    if (align == "center")
        setAlignment(FlxTextAlign::Center);
    else if (align == "right")
        setAlignment(FlxTextAlign::Right);
    else if (align == "justify")
        setAlignment(FlxTextAlign::Justify);
    else
        setAlignment(FlxTextAlign::Left);
}

void FlxText::setWordWrap(bool on) {
    format.wordWrap = on;
    regenerate();
}

// Everything is stored before the one regenerate, so several changes cost at most one redraw. The
// font is replaced even by an empty name; borderSize and borderQuality keep their values.
FlxText& FlxText::setFormat(const std::string& font, int size, uint32_t c, const std::string& align,
                            FlxTextBorderStyle style, uint32_t border) {
    format.font = font;
    format.size = size;
    color = c;
    if (!align.empty()) {
        format.align = align == "center"    ? FlxTextAlign::Center
                       : align == "right"   ? FlxTextAlign::Right
                       : align == "justify" ? FlxTextAlign::Justify
                                            : FlxTextAlign::Left;
    }
    borderStyle = style;
    borderColor = border;
    regenerate();
    return *this;
}

FlxText& FlxText::setBorderStyle(FlxTextBorderStyle style, uint32_t c, double size, double quality) {
    borderStyle = style;
    borderColor = c;
    borderSize = size;
    borderQuality = quality;
    regenerate();
    return *this;
}

// The colour and border fields of format are overwritten in the copy, so the sprite's public
// fields decide. The cast needs FlxTextBorderStyle and render::TextBorder to keep matching numeric
// values.
render::TextFormat FlxText::currentFormat() const {
    render::TextFormat f = format;
    f.color = color;
    f.border = static_cast<render::TextBorder>(borderStyle);
    f.borderColor = borderColor;
    f.borderSize = borderSize;
    f.borderQuality = borderQuality;
    return f;
}

void FlxText::regenerate() {
    const render::TextFormat f = currentFormat();
    // drawnOnce makes the constructor's call draw even when text and format equal the snapshot's
    // defaults.
    if (drawnOnce && f == drawnFormat && content == drawnText) return;
    drawnOnce = true;
    drawnFormat = f;
    drawnText = content;
    ++redrawCount;
    // The image is redrawn in place while only this text holds it (frames, graphic and bitmap are
    // its own): the texture is uploaded into, not made again. Shared ones (a clone) get a new image.
    const std::shared_ptr<openfl::BitmapData> own = graphic ? graphic->bitmap() : nullptr;
    // The expected counts are two each: the sprite and its frames hold the graphic, the graphic
    // and the local own hold the bitmap. One more holder of either fails the test.
    const bool inPlace = own && !own->disposed() && frames && frames.use_count() == 1 &&
                         frames->numFrames() == 1 && graphic.use_count() == 2 && own.use_count() == 2;
    if (inPlace) {
        openfl::TextField::drawTextInto(*own, content, f);
        // The redrawn bitmap may have another size, so the frame is corrected before the sprite's
        // size and origin are refreshed.
        FlxFrame& single = frames->frames[0];
        single.frame.set(0, 0, own->width(), own->height());
        single.sourceSize.set(own->width(), own->height());
        resetFrameSize();
        centerOrigin();
    } else {
        auto bmp = openfl::TextField::drawText(content, f);
        // The text's own graphic, kept out of the cache.
        auto g = FlxGraphic::fromBitmapData(bmp, false, "", false);
        // Saved around setFrames so that a redraw does not lose the caller's scale and offset.
        const FlxPoint keepScale = scale;
        const FlxPoint keepOffset = offset;
        setFrames(FlxAtlasFrames::single(g));
        scale = keepScale;
        offset = keepOffset;
    }
    // A mirrored sprite keeps a positive size: scale.x -2 with a 50 pixel frame gives width 100.
    width = std::abs(scale.x) * frameWidth;
    height = std::abs(scale.y) * frameHeight;
}

void FlxText::draw() {
    if (destroyed) return;
    // Only the public fields can have changed since the last redraw; the setters redraw at once.
    if (color != drawnFormat.color || borderColor != drawnFormat.borderColor ||
        static_cast<render::TextBorder>(borderStyle) != drawnFormat.border ||
        borderSize != drawnFormat.borderSize || borderQuality != drawnFormat.borderQuality)
        regenerate();
    // The pixels already carry the text colour, which is why drawTint returns white: tinting would
    // apply it twice.
    FlxSprite::draw();
}

const PropertyTable& FlxText::textTable() {
    static const PropertyTable table = [] {
        // The sprite's table is passed as parent, and the static is built once, on first use.
        PropertyTable t(&FlxSprite::spriteTable());
        t.text<FlxText>(
            "text", [](FlxText& s) { return s.text(); },
            [](FlxText& s, const std::string& v) { s.setText(v); });
        t.integer<FlxText>(
            "size", [](FlxText& s) { return s.size(); }, [](FlxText& s, int v) { s.setSize(v); });
        return t;
    }();
    return table;
}

const PropertyTable& FlxText::propertyTable() const { return textTable(); }

double FlxText::measure(const std::string& line) const { return render::measureLine(line, currentFormat()); }
