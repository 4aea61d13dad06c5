/*
 * Gives an object an image: loading sets the frames, which reset the animations, frame size,
 * hitbox and origin, and drawing turns the current frame into one textured quad per camera. Scale,
 * angle and flips act around the origin at draw time and leave the hitbox alone until updateHitbox
 * is called. Quads are only recorded here, into each camera's canvas. The property table at the
 * end opens the same fields and two of the sizing methods to scripts.
 */
#include "flixel/FlxSprite.h"

#include <algorithm>
#include <cmath>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"

FlxSprite::FlxSprite(double x, double y) : FlxObject(x, y), animation(*this) {}

FlxSprite::FlxSprite(double x, double y, const std::string& graphicKey) : FlxSprite(x, y) {
    if (!graphicKey.empty()) loadGraphic(graphicKey);
}

FlxSprite::~FlxSprite() = default;

FlxSprite& FlxSprite::loadGraphic(const std::string& key, bool animated, int fw, int fh, bool unique,
                                  const std::string& cacheKey) {
    return loadGraphic(FlxGraphic::fromAssetKey(key, unique, cacheKey), animated, fw, fh);
}

FlxSprite& FlxSprite::loadGraphic(std::shared_ptr<openfl::BitmapData> bitmap, bool animated, int fw, int fh,
                                  bool unique, const std::string& cacheKey) {
    return loadGraphic(FlxGraphic::fromBitmapData(std::move(bitmap), unique, cacheKey), animated, fw, fh);
}

// A null graphic keeps the current image. For an animated 600x150 graphic, no sizes give 150x150
// frames, a width of 100 alone gives 100x150, and a height of 50 alone gives 50x50.
FlxSprite& FlxSprite::loadGraphic(std::shared_ptr<FlxGraphic> g, bool animated, int fw, int fh) {
    if (!g) return *this;
    if (animated) {
        // Square frames by default: the graphic's height.
        if (fw <= 0) fw = fh > 0 ? fh : g->height();
        if (fh <= 0) fh = g->height();
        setFrames(FlxAtlasFrames::grid(g, fw, fh));
    } else {
        setFrames(FlxAtlasFrames::single(g));
    }
    return *this;
}

FlxSprite& FlxSprite::makeGraphic(int w, int h, uint32_t c, bool unique, const std::string& key) {
    setFrames(
        FlxAtlasFrames::single(FlxGraphic::fromRectangle(std::max(0, w), std::max(0, h), c, unique, key)));
    return *this;
}

// Animations are dropped along with the frames they were made for, and the index returns to 0
// before the frame size is read from it. Hitbox and origin then follow that size. Scale and offset
// are kept, so a scaled sprite needs updateHitbox again afterwards.
void FlxSprite::setFrames(std::shared_ptr<FlxAtlasFrames> f) {
    frames = std::move(f);
    graphic = frames ? frames->parent : nullptr;
    animation.clearAll();
    currentFrame = 0;
    resetFrameSize();
    width = frameWidth;
    height = frameHeight;
    centerOrigin();
}

// Uses the frame's full source size, not the region stored in the texture; buildQuad places the
// region inside this box by the frame's offset. Without a frame both sizes are 0.
void FlxSprite::resetFrameSize() {
    const FlxFrame* f = frame();
    frameWidth = f ? toInt32Safe(f->sourceSize.x) : 0;
    frameHeight = f ? toInt32Safe(f->sourceSize.y) : 0;
}

const FlxFrame* FlxSprite::frame() const {
    if (!frames || currentFrame < 0 || currentFrame >= frames->numFrames()) return nullptr;
    return &frames->frames[static_cast<size_t>(currentFrame)];
}

// An index out of range keeps the current frame. Hitbox, offset and origin are not touched, so an
// animation whose frames differ in size does not change collisions.
void FlxSprite::setFrameIndex(int index) {
    if (!frames || index < 0 || index >= frames->numFrames()) return;
    currentFrame = index;
    resetFrameSize();
}

// A side of 0 or less takes the other side's scale, keeping proportions: a 200x100 frame with
// (300, 0) gets scale 1.5 on both axes. If both are 0 or less nothing changes. The hitbox waits
// for updateHitbox.
void FlxSprite::setGraphicSize(double w, double h) {
    if ((w <= 0 && h <= 0) || frameWidth <= 0 || frameHeight <= 0) return;
    const double sx = w / frameWidth, sy = h / frameHeight;
    scale.set(w <= 0 ? sy : sx, h <= 0 ? sx : sy);
}

// Scaling happens around the origin, so the offset moves the image back over the hitbox. A frame
// 100 wide at scale 2 gets width 200 and offset -50: its pivot is drawn at x + 100 and the image
// covers x to x + 200. The absolute value keeps the hitbox positive when a negative scale mirrors
// the image.
void FlxSprite::updateHitbox() {
    width = std::abs(scale.x) * frameWidth;
    height = std::abs(scale.y) * frameHeight;
    offset.set(-0.5 * (width - frameWidth), -0.5 * (height - frameHeight));
    centerOrigin();
}

// Centres the hitbox on the unscaled frame. For a frame of 100 and a width of 60 the offset is 20,
// which draws the image 20 further left; adjust adds 20 to x, so the image stays where it was and
// the hitbox moves instead.
void FlxSprite::centerOffsets(bool adjust) {
    offset.set((frameWidth - width) / 2, (frameHeight - height) / 2);
    if (adjust) {
        x += offset.x;
        y += offset.y;
    }
}

void FlxSprite::centerOrigin() { origin.set(frameWidth / 2.0, frameHeight / 2.0); }

// Centres the hitbox in the game size, without regard to camera scroll. Each test excludes the
// other axis, so asking for both passes both.
FlxSprite& FlxSprite::screenCenter(FlxAxes axes) {
    if (axes != FlxAxes::Y) x = (FlxG::width - width) / 2;
    if (axes != FlxAxes::X) y = (FlxG::height - height) / 2;
    return *this;
}

std::shared_ptr<openfl::BitmapData> FlxSprite::getPixels() const {
    return graphic && graphic->bitmap() ? graphic->bitmap()->clone() : nullptr;
}

// Goes through setFrames, so animations, frame index, hitbox and origin start over.
void FlxSprite::setPixels(std::shared_ptr<openfl::BitmapData> bitmap) {
    if (!bitmap) return;
    loadGraphic(FlxGraphic::fromBitmapData(std::move(bitmap)));
}

// Order matters: setFrames clears the animations and returns to frame 0, so both are copied after
// it. Position, frames, animations and frame index are carried over; other fields, such as scale
// and color, start at their defaults.
std::shared_ptr<FlxSprite> FlxSprite::clone() const {
    auto copy = std::make_shared<FlxSprite>(x, y);
    copy->setFrames(frames);
    copy->animation.copyFrom(animation);
    copy->setFrameIndex(currentFrame);
    return copy;
}

const ColorTransform FlxSprite::identityTransform{};

ColorTransform& FlxSprite::editColorTransform() {
    if (!ownColorTransform) ownColorTransform = std::make_unique<ColorTransform>();
    return *ownColorTransform;
}

void FlxSprite::setColor(double argb) {
    // Goes through 64 bits because an opaque ARGB value does not fit a signed 32-bit integer.
    // Masking keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
    color = static_cast<uint32_t>(static_cast<int64_t>(toInt64Safe(argb)) & 0xFFFFFFFF);
}

void FlxSprite::update(double elapsed) {
    if (destroyed) return;
    FlxObject::update(elapsed);
    animation.update(elapsed);
}

void FlxSprite::destroy() {
    FlxObject::destroy();
    // Let go of the images, so dropping unused graphics at a switch frees them even while something
    // still holds this sprite.
    animation.clearAll();
    frames = nullptr;
    graphic = nullptr;
    currentFrame = 0;
    shader = nullptr;
}

// Fills the four corners for one camera. Corners start in the frame's source box, are mirrored,
// scaled and rotated around the origin, then zoomed around the camera's centre. `out` may be used
// only when this returns true: the last test can fail after it has been written.
bool FlxSprite::buildQuad(const FlxCamera& cam, render::Vertex (&out)[4]) const {
    const FlxFrame* f = frame();
    if (!f || !graphic || graphic->width() <= 0 || graphic->height() <= 0) return false;
    // The region in source-box coordinates; the clip (which only shrinks it) is applied past the
    // off-camera test, so that test reads nothing beyond the sprite's first lines.
    double bx0 = f->offset.x, by0 = f->offset.y;
    double bx1 = bx0 + f->regionWidth(), by1 = by0 + f->regionHeight();
    if (bx1 <= bx0 || by1 <= by0) return false;

    const double zoom = cam.effectiveZoom();
    const double halfW = cam.width / 2.0, halfH = cam.height / 2.0;
    // The pivot in camera pixels before zoom, relative to the camera's centre.
    const double px = x - offset.x + origin.x - cam.scroll.x * scrollFactor.x - halfW;
    const double py = y - offset.y + origin.y - cam.scroll.y * scrollFactor.y - halfH;

    // Most sprites of a long list are far off the camera: reject them on a box around the pivot that
    // holds the quad at any angle and either flip, before any trigonometry.
    {
        // Finds the range an edge pair can reach from the pivot after scaling, both as it is and
        // mirrored. Edges 10 and 30 in a box of 100 with pivot 50 and scale 1 give -40 and -20, or
        // 40 and 20 mirrored, so the range is -40 to 40.
        auto extent = [](double a, double b, double size, double pivot, double k, double& lo, double& hi) {
            const double v[4] = {(a - pivot) * k, (b - pivot) * k, (size - a - pivot) * k,
                                 (size - b - pivot) * k};
            lo = std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
            hi = std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
        };
        double lo[2], hi[2];
        if (angle == 0) {
            // Upright: one axis at a time, the one lists scroll along first.
            extent(by0, by1, frameHeight, origin.y, scale.y, lo[1], hi[1]);
            const double y0 = (py + lo[1]) * zoom, y1 = (py + hi[1]) * zoom;
            // Coordinates here are relative to the camera's centre, so the view spans -halfH to
            // halfH. Merely touching an edge counts as outside, as in the final test.
            if (std::max(y0, y1) <= -halfH || std::min(y0, y1) >= halfH) return false;
            extent(bx0, bx1, frameWidth, origin.x, scale.x, lo[0], hi[0]);
            const double x0 = (px + lo[0]) * zoom, x1 = (px + hi[0]) * zoom;
            if (std::max(x0, x1) <= -halfW || std::min(x0, x1) >= halfW) return false;
        } else {
            extent(bx0, bx1, frameWidth, origin.x, scale.x, lo[0], hi[0]);
            extent(by0, by1, frameHeight, origin.y, scale.y, lo[1], hi[1]);
            // The distance to the farthest possible corner: reaches of 40 and 30 give 50, and a
            // circle of that radius holds the quad at every angle.
            const double r =
                std::sqrt(std::max(lo[0] * lo[0], hi[0] * hi[0]) + std::max(lo[1] * lo[1], hi[1] * hi[1]));
            const double x0 = (px - r) * zoom, x1 = (px + r) * zoom;
            const double y0 = (py - r) * zoom, y1 = (py + r) * zoom;
            if (std::max(x0, x1) <= -halfW || std::min(x0, x1) >= halfW || std::max(y0, y1) <= -halfH ||
                std::min(y0, y1) >= halfH)
                return false;
        }
    }
    // The clip is in unflipped source coordinates and is mirrored with the image: clipping to the
    // left half of a sprite with flipX shows that half on the right.
    if (clipRect) {
        bx0 = std::max(bx0, clipRect->x);
        by0 = std::max(by0, clipRect->y);
        bx1 = std::min(bx1, clipRect->right());
        by1 = std::min(by1, clipRect->bottom());
        if (bx1 <= bx0 || by1 <= by0) return false;
    }

    bool fx = flipX, fy = flipY;
    if (animation.curAnim) {
        // Unequal means flipped, so a flip on the sprite and one on its animation cancel out.
        fx = fx != animation.curAnim->flipX;
        fy = fy != animation.curAnim->flipY;
    }
    double cs = 1, sn = 0;
    if (angle != 0) {
        const double rad = angle * M_PI / 180.0;
        cs = std::cos(rad), sn = std::sin(rad);
    }
    const double tw = graphic->width(), th = graphic->height();

    const double bxs[4] = {bx0, bx1, bx1, bx0}, bys[4] = {by0, by0, by1, by1};
    // The tint's top byte is ignored, since opacity comes from `alpha`. A tint of 0xFF8000 gives
    // about 1, 0.5 and 0 before the colour transform's multipliers.
    const uint32_t tint = drawTint();
    const ColorTransform& colorTransform = this->colorTransform();
    const float mr = static_cast<float>(((tint >> 16) & 0xFF) / 255.0 * colorTransform.redMultiplier);
    const float mg = static_cast<float>(((tint >> 8) & 0xFF) / 255.0 * colorTransform.greenMultiplier);
    const float mb = static_cast<float>((tint & 0xFF) / 255.0 * colorTransform.blueMultiplier);
    const float ma = static_cast<float>(alpha * colorTransform.alphaMultiplier);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        // Only the position is mirrored; the texture point below still uses the original corner.
        // In a frame 100 wide, the corner at 10 lands at 90 but shows the texture from 10, which
        // flips the image.
        const double lx = fx ? frameWidth - bxs[i] : bxs[i];
        const double ly = fy ? frameHeight - bys[i] : bys[i];
        const double dx = (lx - origin.x) * scale.x, dy = (ly - origin.y) * scale.y;
        // With a camera 1280 wide at zoom 2, a point 100 left of the centre lands at -200 + 640 =
        // 440.
        const double sx = (px + dx * cs - dy * sn) * zoom + halfW;
        const double sy = (py + dx * sn + dy * cs) * zoom + halfH;
        // texturePoint is given coordinates inside the region, so the frame's offset is taken off
        // first; dividing by the graphic's size then makes them fractions of the texture.
        const FlxPoint t = f->texturePoint(bxs[i] - f->offset.x, bys[i] - f->offset.y);
        out[i] = {static_cast<float>(sx),
                  static_cast<float>(sy),
                  static_cast<float>(t.x / tw),
                  static_cast<float>(t.y / th),
                  mr,
                  mg,
                  mb,
                  ma,
                  static_cast<float>(colorTransform.redOffset),
                  static_cast<float>(colorTransform.greenOffset),
                  static_cast<float>(colorTransform.blueOffset),
                  static_cast<float>(colorTransform.alphaOffset)};
        minX = std::min(minX, sx), maxX = std::max(maxX, sx);
        minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
    // Off the camera: nothing to draw.
    return maxX > 0 && maxY > 0 && minX < cam.width && minY < cam.height;
}

void FlxSprite::draw() {
    if (destroyed || !visible || !exists || alpha <= 0 || !graphic) return;
    auto* bmp = graphic->bitmap().get();
    // A disposed image has nothing left to show.
    if (!bmp || bmp->disposed()) return;
    render::Vertex quad[4];
    render::BatchState state;
    // The batch state does not depend on the camera, so it is built once, for the first camera
    // that shows the sprite, and reused for the others.
    bool stateKnown = false;
    // The list itself, not a copy: drawing allocates nothing.
    const auto& cams = getCameras();
    for (const auto& cam : cams) {
        if (!cam || !cam->exists || !cam->visible) continue;
        if (!buildQuad(*cam, quad)) continue;
        // The texture is looked up (and uploaded if changed) only for sprites that show.
        if (!stateKnown) {
            state = {bmp->texture(), shader.get(), blend, antialiasing};
            // A shader that failed to compile is left out, so the sprite is still drawn without
            // it.
            if (shader && shader->compileFailed) state.shader = nullptr;
            stateKnown = true;
        }
        cam->canvas.addQuad(state, quad);
    }
}

const PropertyTable& FlxSprite::spriteTable() {
    static const PropertyTable table = [] {
        PropertyTable t(&FlxObject::objectTable());
        t.number<FlxSprite>(
            "alpha", [](FlxSprite& s) { return static_cast<double>(s.alpha); },
            [](FlxSprite& s, double v) { s.alpha = v; });
        t.boolean<FlxSprite>("flipX", &FlxSprite::flipX);
        t.boolean<FlxSprite>("flipY", &FlxSprite::flipY);
        t.boolean<FlxSprite>("antialiasing", &FlxSprite::antialiasing);
        t.number<FlxSprite>(
            "scale.x", [](FlxSprite& s) { return s.scale.x; }, [](FlxSprite& s, double v) { s.scale.x = v; });
        t.number<FlxSprite>(
            "scale.y", [](FlxSprite& s) { return s.scale.y; }, [](FlxSprite& s, double v) { s.scale.y = v; });
        t.number<FlxSprite>(
            "offset.x", [](FlxSprite& s) { return s.offset.x; },
            [](FlxSprite& s, double v) { s.offset.x = v; });
        t.number<FlxSprite>(
            "offset.y", [](FlxSprite& s) { return s.offset.y; },
            [](FlxSprite& s, double v) { s.offset.y = v; });
        // Written through setColor, so negative script numbers wrap to a colour.
        t.number<FlxSprite>(
            "color", [](FlxSprite& s) { return static_cast<double>(s.color); },
            [](FlxSprite& s, double v) { s.setColor(v); });
        // No setter is given: the frame size follows from the current frame.
        t.integer<FlxSprite>("frameWidth", [](FlxSprite& s) { return s.frameWidth; }, {});
        t.integer<FlxSprite>("frameHeight", [](FlxSprite& s) { return s.frameHeight; }, {});
        t.method<FlxSprite>("setGraphicSize", [](FlxSprite& s, const std::vector<ScriptValue>& args) {
            // A missing or non-numeric argument counts as 0, which setGraphicSize reads as "keep
            // the proportions", so a script can pass the width alone.
            auto arg = [&](size_t i) { return i < args.size() ? args[i].number().value_or(0) : 0.0; };
            s.setGraphicSize(arg(0), arg(1));
            return ScriptValue();
        });
        t.method<FlxSprite>("updateHitbox", [](FlxSprite& s, const std::vector<ScriptValue>&) {
            s.updateHitbox();
            return ScriptValue();
        });
        return t;
    }();
    return table;
}

const PropertyTable& FlxSprite::propertyTable() const { return spriteTable(); }
