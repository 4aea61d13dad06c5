#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "openfl/display/BitmapData.h"
#include "openfl/display/DisplayObject.h"
#include "render/TextRasterizer.h"

namespace openfl {

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

// A single-line, not selectable text on the display list, sized to its text from the left.
class TextField : public DisplayObject {
public:
    TextField();

    const std::string& text() const { return content; }
    void setText(const std::string& text);
    // RGB; the top byte is ignored (alpha is separate).
    uint32_t textColor() const { return format.color & 0xFFFFFF; }
    void setTextColor(uint32_t rgb);
    void setTextFormat(const std::string& font, int size, uint32_t rgb);
    TextFieldAutoSize autoSize = TextFieldAutoSize::LEFT;
    bool selectable = false;
    bool wordWrap = false;

    double width() const override;
    double height() const override;

    void render() override;
    void rasterize(BitmapData& target, const Matrix& matrix) const override;

    // Text drawn into a new bitmap, or into an existing one resized to fit (so its texture is reused).
    static std::shared_ptr<BitmapData> drawText(const std::string& text, const render::TextFormat& format);
    static void drawTextInto(BitmapData& into, const std::string& text, const render::TextFormat& format);

protected:
    // Redraws the picture when the text or format changed.
    const std::shared_ptr<BitmapData>& picture() const;

private:
    std::string content;
    render::TextFormat format;
    mutable std::shared_ptr<BitmapData> image;
    mutable bool stale = true;
};

} // namespace openfl
