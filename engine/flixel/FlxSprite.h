#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/OptionalBox.h"
#include "flixel/FlxObject.h"
#include "flixel/animation/FlxAnimationController.h"
#include "flixel/graphics/FlxGraphic.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"
#include "render/DrawList.h"
#include "render/ShaderProgram.h"

// A number kept within [0, 1] on every write, so repeated steps land exactly on the ends.
class UnitInterval {
public:
    UnitInterval(double v = 1) : value(clamp(v)) {}
    UnitInterval& operator=(double v) {
        value = clamp(v);
        return *this;
    }
    operator double() const { return value; }
    UnitInterval& operator+=(double d) { return *this = value + d; }
    UnitInterval& operator-=(double d) { return *this = value - d; }
    UnitInterval& operator*=(double d) { return *this = value * d; }

private:
    double value;
    static double clamp(double v) { return v != v ? 0 : (v < 0 ? 0 : (v > 1 ? 1 : v)); }
};

// Multipliers and offsets (offsets in 0..255 units) applied to every drawn pixel.
// Floats: drawing reads them as floats, and every sprite carries one.
struct ColorTransform {
    float redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    float redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
};

enum class FlxAxes { X, Y, XY };

// An object drawn with an image: one frame of a graphic (or atlas), scaled, turned and tinted.
class FlxSprite : public FlxObject {
public:
    FlxSprite(double x = 0, double y = 0);
    // With a graphic (asset id), as loadGraphic would.
    FlxSprite(double x, double y, const std::string& graphic);
    ~FlxSprite() override;

    // What update and draw read for every sprite sits together here, ahead of the rest, so that a
    // long list of sprites (most off the camera) touches few cache lines per sprite.
    std::shared_ptr<FlxGraphic> graphic;
    // Setting frames goes through setFrames.
    std::shared_ptr<FlxAtlasFrames> frames;

protected:
    int currentFrame = 0;

public:
    // The untrimmed size of the current frame.
    int frameWidth = 0;
    int frameHeight = 0;
    // Multiply tint of red, green and blue; the top byte is ignored.
    uint32_t color = 0xFFFFFFFF;
    UnitInterval alpha{1};
    // Subtracted from the position when drawing.
    FlxPoint offset;
    // The pivot for scale and angle, in frame pixels.
    FlxPoint origin;
    FlxPoint scale{1, 1};
    bool flipX = false;
    bool flipY = false;
    bool antialiasing = false;
    render::BlendMode blend = render::BlendMode::Normal;
    FlxAnimationController animation;

    // In frame pixels from the frame's top-left; only what is inside is drawn.
    OptionalBox<FlxRect> clipRect;
    std::shared_ptr<render::ShaderProgram> shader;

    // Made on the first write; until then every sprite reads the identity.
    const ColorTransform& colorTransform() const {
        return ownColorTransform ? *ownColorTransform : identityTransform;
    }
    ColorTransform& editColorTransform();

    FlxSprite& loadGraphic(const std::string& key, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0, bool unique = false, const std::string& cacheKey = "");
    FlxSprite& loadGraphic(std::shared_ptr<FlxGraphic> graphic, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0);
    FlxSprite& loadGraphic(std::shared_ptr<openfl::BitmapData> bitmap, bool animated = false,
                           int frameWidth = 0, int frameHeight = 0, bool unique = false,
                           const std::string& cacheKey = "");
    // A solid rectangle; 0×0 is allowed.
    FlxSprite& makeGraphic(int width, int height, uint32_t color = 0xFFFFFFFF, bool unique = false,
                           const std::string& key = "");
    void setFrames(std::shared_ptr<FlxAtlasFrames> frames);

    // The frame shown, or null.
    const FlxFrame* frame() const;
    int frameIndex() const { return currentFrame; }
    void setFrameIndex(int index);
    int numFrames() const { return frames ? frames->numFrames() : 0; }

    // scale = size / frame size, a 0 side taking the other's scale. The hitbox is left alone.
    void setGraphicSize(double width = 0, double height = 0);
    // Hitbox = |scale| · frame size; offset centres it; origin = frame centre.
    virtual void updateHitbox();
    // offset = (frame size − hitbox) / 2; with adjust the position moves by it too.
    void centerOffsets(bool adjust = false);
    void centerOrigin();
    FlxSprite& screenCenter(FlxAxes axes = FlxAxes::XY);
    FlxPoint getGraphicMidpoint() const { return {x + frameWidth / 2.0, y + frameHeight / 2.0}; }

    // A copy of the graphic's pixels; setting replaces the graphic.
    std::shared_ptr<openfl::BitmapData> getPixels() const;
    void setPixels(std::shared_ptr<openfl::BitmapData> bitmap);
    // The same graphic, frames and animations.
    std::shared_ptr<FlxSprite> clone() const;

    void setColor(double argb);

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

    // The quad of the current frame as it shows on the camera; false when nothing would show.
    bool buildQuad(const FlxCamera& camera, render::Vertex (&out)[4]) const;

    const PropertyTable& propertyTable() const override;
    static const PropertyTable& spriteTable();

protected:
    // The multiply tint used when drawing (text draws its colours itself).
    virtual uint32_t drawTint() const { return color; }
    void resetFrameSize();

private:
    std::unique_ptr<ColorTransform> ownColorTransform;
    static const ColorTransform identityTransform;
};
