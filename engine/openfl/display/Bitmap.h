#pragma once
#include <memory>

#include "openfl/display/BitmapData.h"
#include "openfl/display/DisplayObject.h"

namespace openfl {

// Shows a BitmapData on the display list; in-place pixel changes show at the next frame.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr, bool smoothing = false)
        : bitmapData(std::move(bitmapData)), smoothing(smoothing) {}

    std::shared_ptr<BitmapData> bitmapData;
    bool smoothing;

    // The shown size; setting it scales the picture.
    double width() const override;
    double height() const override;
    void setWidth(double w) override { shownWidth = w; }
    void setHeight(double h) override { shownHeight = h; }

    void render() override;
    void rasterize(BitmapData& target, const Matrix& matrix) const override;

private:
    double shownWidth = -1, shownHeight = -1;
};

} // namespace openfl
