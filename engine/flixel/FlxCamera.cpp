/*
 * Runs a camera: update() moves the scroll toward a followed object and advances flash, fade and
 * shake, and drawFX() paints the resulting flash and fade over the view. Starting an effect only
 * stores its settings, so its progress depends on later update() calls. The camera also owns three
 * textures, one for its image and two for filters, made on demand and remade when its size or the
 * renderer's generation changes.
 */
#include "flixel/FlxCamera.h"

#include <algorithm>

#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "render/Renderer.h"

double FlxCamera::defaultZoom = 1;
std::vector<std::shared_ptr<FlxCamera>> FlxCamera::defaultCameras;

// A size or zoom of 0 or less asks for the default: the game's size, or defaultZoom as it stands
// at construction.
FlxCamera::FlxCamera(double x, double y, int width, int height, double zoom)
    : x(x), y(y), width(width > 0 ? width : FlxG::width), height(height > 0 ? height : FlxG::height),
      zoom(zoom > 0 ? zoom : defaultZoom) {}

FlxCamera::~FlxCamera() {
    release(image);
    release(spare[0]);
    release(spare[1]);
}

// Drops the completion callbacks without calling them, which also frees whatever they captured.
// The textures stay until the destructor.
void FlxCamera::destroy() {
    FlxBasic::destroy();
    target.reset();
    filters.clear();
    shakeComplete = flashComplete = fadeComplete = nullptr;
}

void FlxCamera::follow(const std::shared_ptr<FlxObject>& t, FlxCameraFollowStyle s,
                       std::optional<double> lerp) {
    // A null object ends the following and leaves the scroll where it is.
    target = t;
    style = s;
    followLerp = lerp;
    if (!t) return;
}

// Puts p in the middle: with a width of 1280, p.x 1000 gives scroll.x 360.
void FlxCamera::focusOn(const FlxPoint& p) { scroll.set(p.x - width / 2.0, p.y - height / 2.0); }

void FlxCamera::shake(double intensity, double duration, std::function<void()> onComplete, bool force) {
    // A running shake keeps its place unless forced; a forced one replaces the old callback
    // without calling it.
    if (!force && shakeDuration > 0) return;
    shakeIntensity = intensity;
    shakeDuration = duration;
    shakeComplete = std::move(onComplete);
}

void FlxCamera::flash(uint32_t color, double duration, std::function<void()> onComplete, bool force) {
    if (!force && fxFlashAlpha > 0) return;
    flashColor = color;
    // update() divides by this, so 0 becomes a tiny length and the flash ends on the next update
    // that has time in it.
    flashDuration = duration > 0 ? duration : 0.000001;
    fxFlashAlpha = 1;
    flashComplete = std::move(onComplete);
}

void FlxCamera::fade(uint32_t color, double duration, bool in, std::function<void()> onComplete, bool force) {
    if (fxFadeActive && !force) return;
    fadeColor = color;
    fadeDuration = std::max(0.0, duration);
    fadeTime = 0;
    fadeIn = in;
    fxFadeActive = true;
    // Separate from fxFadeActive, because a finished fade out must still be drawn.
    fadeShown = true;
    fxFadeAlpha = in ? 1 : 0;
    fadeComplete = std::move(onComplete);
}

// Cuts the effects off without running their callbacks, since update() reaches those only through
// a running effect.
void FlxCamera::stopFX() {
    fxFlashAlpha = 0;
    fxFadeActive = false;
    fadeShown = false;
    fxFadeAlpha = 0;
    shakeDuration = 0;
    shakeOff.set(0, 0);
}

void FlxCamera::update(double elapsed) {
    if (destroyed) return;
    if (auto t = target.lock()) {
        // Others may still hold a destroyed object, so a successful lock alone is not enough to
        // keep following it.
        if (t->isDestroyed()) {
            target.reset();
        } else {
            const FlxPoint mid = t->getMidpoint();
            const double tx = mid.x - width / 2.0, ty = mid.y - height / 2.0;
            const double rate = std::max(1, FlxG::updateFramerate) / 60.0;
            // A step of the whole gap or more would land on or overshoot the target, so it snaps:
            // a lerp of 0.5 at 120 updates a second gives 0.5 * 2 = 1.
            if (!followLerp || *followLerp * rate >= 1) {
                scroll.set(tx, ty);
            } else {
                scroll.x += (tx - scroll.x) * *followLerp * rate;
                scroll.y += (ty - scroll.y) * *followLerp * rate;
            }
        }
    }

    if (fxFlashAlpha > 0) {
        // A linear fall from 1: with a duration of 0.5, an update of 0.1 takes off 0.2.
        fxFlashAlpha -= elapsed / flashDuration;
        if (fxFlashAlpha <= 0) {
            fxFlashAlpha = 0;
            // Moved out and cleared before the call, so the callback can start a new flash with
            // its own callback and not have it wiped. A fade it starts gets its first step in this
            // same update.
            auto cb = std::move(flashComplete);
            flashComplete = nullptr;
            if (cb) cb();
        }
    }

    if (fxFadeActive) {
        fadeTime += elapsed;
        // Progress from 0 to 1: at 0.25 of a 1 second fade, a fade in shows alpha 0.75 and a fade
        // out 0.25. A duration of 0 skips the division and finishes at once.
        const double t = fadeDuration > 0 ? std::min(1.0, fadeTime / fadeDuration) : 1.0;
        fxFadeAlpha = fadeIn ? 1 - t : t;
        if (t >= 1) {
            fxFadeActive = false;
            // A fade in leaves nothing; a fade out holds its colour.
            fadeShown = !fadeIn;
            // fxFadeActive is already false here, so the callback can chain another fade without
            // force.
            auto cb = std::move(fadeComplete);
            fadeComplete = nullptr;
            if (cb) cb();
        }
    }

    if (shakeDuration > 0) {
        shakeDuration -= elapsed;
        if (shakeDuration <= 0) {
            shakeDuration = 0;
            shakeOff.set(0, 0);
            auto cb = std::move(shakeComplete);
            shakeComplete = nullptr;
            if (cb) cb();
        } else {
            // A fresh offset each update, not added to the last, so the view does not drift. An
            // intensity of 0.05 on a width of 1280 reaches 64 either way before the zoom.
            shakeOff.set(
                FlxG::random.float_(-shakeIntensity * width, shakeIntensity * width) * effectiveZoom(),
                FlxG::random.float_(-shakeIntensity * height, shakeIntensity * height) * effectiveZoom());
        }
    }
}

void FlxCamera::drawFX() {
    // Scales the colour's own alpha by a and keeps its RGB: alpha 128 at a = 0.5 comes to 64
    // before the rounding half. The clamp keeps the result within its one byte.
    auto withAlpha = [](uint32_t c, double a) {
        const double base = (c >> 24) / 255.0;
        const uint32_t aa = static_cast<uint32_t>(std::clamp(toInt32Safe(base * a * 255 + 0.5), 0, 255));
        return (aa << 24) | (c & 0xFFFFFF);
    };
    if (fxFlashAlpha > 0) fill(withAlpha(flashColor, fxFlashAlpha));
    // Filled after the flash, so the fade covers it when both run.
    if (fadeShown && fxFadeAlpha > 0) fill(withAlpha(fadeColor, fxFadeAlpha));
}

render::TextureId FlxCamera::ensure(Target& t) {
    auto* r = render::Renderer::active();
    if (!r) return 0;
    // A changed generation means the stored id belongs to an earlier renderer state, so the
    // texture is remade even at the same size.
    if (t.generation != r->generation() || t.width != width || t.height != height) {
        release(t);
        t.id = r->createTarget(width, height);
        t.generation = r->generation();
        t.width = width;
        t.height = height;
    }
    return t.id;
}

void FlxCamera::release(Target& t) {
    auto* r = render::Renderer::active();
    // Only an id from the current generation is deleted; an older one is just forgotten, as this
    // renderer may not know it or may use it for something else.
    if (t.generation != 0 && r && r->generation() == t.generation) r->deleteTexture(t.id);
    t = Target{};
}

render::TextureId FlxCamera::renderTarget() { return ensure(image); }
// Even numbers give the first spare and odd ones the second, so successive passes can read one and
// write the other.
render::TextureId FlxCamera::filterTarget(int which) { return ensure(spare[which & 1]); }

const PropertyTable& FlxCamera::cameraTable() {
    static const PropertyTable table = [] {
        // Names not defined here, such as "visible", are found in the parent table.
        PropertyTable t(&FlxBasic::basicTable());
        t.number<FlxCamera>("x", &FlxCamera::x);
        t.number<FlxCamera>("y", &FlxCamera::y);
        t.number<FlxCamera>("zoom", &FlxCamera::zoom);
        t.number<FlxCamera>("angle", &FlxCamera::angle);
        t.number<FlxCamera>(
            "alpha", [](FlxCamera& c) { return c.alpha; },
            [](FlxCamera& c, double v) { c.alpha = std::clamp(v, 0.0, 1.0); });
        t.number<FlxCamera>(
            "scroll.x", [](FlxCamera& c) { return c.scroll.x; },
            [](FlxCamera& c, double v) { c.scroll.x = v; });
        t.number<FlxCamera>(
            "scroll.y", [](FlxCamera& c) { return c.scroll.y; },
            [](FlxCamera& c, double v) { c.scroll.y = v; });
        // The empty setter makes the size read-only by name: set() returns false.
        t.integer<FlxCamera>("width", [](FlxCamera& c) { return c.width; }, {});
        t.integer<FlxCamera>("height", [](FlxCamera& c) { return c.height; }, {});
        return t;
    }();
    return table;
}

const PropertyTable& FlxCamera::propertyTable() const { return cameraTable(); }
