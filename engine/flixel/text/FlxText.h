#pragma once
#include <string>

#include "flixel/FlxSprite.h"
#include "render/TextRasterizer.h"

enum class FlxTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };
using FlxTextAlign = render::TextAlign;

// A sprite showing text. The image is redrawn only when the text or its format changes; width and
// height are the measured image size.
class FlxText : public FlxSprite {
public:
    FlxText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
            bool embeddedFont = true);

    const std::string& text() const { return content; }
    void setText(const std::string& text);
    int size() const { return format.size; }
    void setSize(int size);
    const std::string& font() const { return format.font; }
    void setFont(const std::string& font);
    double fieldWidth() const { return format.fieldWidth; }
    void setFieldWidth(double width);
    FlxTextAlign alignment() const { return format.align; }
    void setAlignment(FlxTextAlign align);
    // "left", "center", "right" or "justify".
    void setAlignment(const std::string& align);
    bool wordWrap() const { return format.wordWrap; }
    void setWordWrap(bool on);

    // color (inherited) is the text colour. These take effect at the next draw too.
    FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE;
    uint32_t borderColor = 0;
    double borderSize = 1;
    double borderQuality = 1;

    FlxText& setFormat(const std::string& font = "", int size = 8, uint32_t color = 0xFFFFFFFF,
                       const std::string& alignment = "",
                       FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE, uint32_t borderColor = 0);
    FlxText& setBorderStyle(FlxTextBorderStyle style, uint32_t color = 0, double size = 1,
                            double quality = 1);

    // The width in pixels of one line of text in this text's font and size (carets, selections); the
    // text starts render::TEXT_GUTTER pixels into the image.
    double measure(const std::string& line) const;

    // Redraws now if anything changed (draw does it too).
    void regenerate();
    // How many times the image was redrawn (tests check it stays still).
    int redraws() const { return redrawCount; }

    void draw() override;

    const PropertyTable& propertyTable() const override;
    static const PropertyTable& textTable();

protected:
    uint32_t drawTint() const override { return 0xFFFFFFFF; }

private:
    std::string content;
    render::TextFormat format;
    std::string drawnText;
    render::TextFormat drawnFormat;
    bool drawnOnce = false;
    int redrawCount = 0;
    render::TextFormat currentFormat() const;
};
