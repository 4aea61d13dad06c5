#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flixel/FlxBasic.h"
#include "flixel/math/FlxPoint.h"
#include "render/DrawList.h"

class FlxObject;
namespace openfl::filters {
class BitmapFilter;
}

enum class FlxCameraFollowStyle {
    LOCKON,
    PLATFORMER,
    TOPDOWN,
    TOPDOWN_TIGHT,
    SCREEN_BY_SCREEN,
    NO_DEAD_ZONE
};

// A view onto the game world: where it sits on the screen, its scroll and zoom. It draws into its own
// image, which is composited onto the window in camera-list order.
class FlxCamera : public FlxBasic {
public:
    FlxCamera(double x = 0, double y = 0, int width = 0, int height = 0, double zoom = 0);
    ~FlxCamera() override;

    // The viewport's position on the game screen, not the scroll.
    double x;
    double y;
    int width;
    int height;
    // About the centre; 0 or less means the default.
    double zoom;
    double angle = 0;
    double alpha = 1;
    FlxPoint scroll;
    // Transparent lets the cameras below show through.
    uint32_t bgColor = 0xFF000000;
    bool antialiasing = false;
    static double defaultZoom;
    // When set, objects without cameras draw on these until the next reset.
    static std::vector<std::shared_ptr<FlxCamera>> defaultCameras;

    // Follow: LOCKON keeps the target's midpoint centred. No lerp (or one of at least
    // 60/updateFramerate) snaps; otherwise each update moves lerp·updateFramerate/60 of the way.
    void follow(const std::shared_ptr<FlxObject>& target,
                FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON,
                std::optional<double> lerp = std::nullopt);
    std::weak_ptr<FlxObject> target;
    std::optional<double> followLerp;
    FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON;
    // scroll = point − half the view.
    void focusOn(const FlxPoint& point);

    void shake(double intensity = 0.05, double duration = 0.5, std::function<void()> onComplete = nullptr,
               bool force = true);
    void flash(uint32_t color = 0xFFFFFFFF, double duration = 1, std::function<void()> onComplete = nullptr,
               bool force = false);
    // fadeIn false fades to the colour and holds it; true fades from it. A running fade ignores new ones
    // unless forced. Duration 0 completes at the next update.
    void fade(uint32_t color = 0xFF000000, double duration = 1, bool fadeIn = false,
              std::function<void()> onComplete = nullptr, bool force = false);
    void stopFX();
    double fadeAlpha() const { return fxFadeAlpha; }
    bool fading() const { return fxFadeActive; }

    // Replaces the whole list; filters run in order when the camera's image is composited.
    void setFilters(std::vector<std::shared_ptr<openfl::filters::BitmapFilter>> list) {
        filters = std::move(list);
    }
    std::vector<std::shared_ptr<openfl::filters::BitmapFilter>> filters;

    void update(double elapsed) override;
    void destroy() override;

    // Target-pixel position of a world point seen with a scroll factor.
    double viewX(double worldX, double scrollFactorX) const {
        return (worldX - scroll.x * scrollFactorX - width / 2.0) * effectiveZoom() + width / 2.0;
    }
    double viewY(double worldY, double scrollFactorY) const {
        return (worldY - scroll.y * scrollFactorY - height / 2.0) * effectiveZoom() + height / 2.0;
    }
    double effectiveZoom() const { return zoom > 0 ? zoom : defaultZoom; }

    // This frame's quads, in the camera's own pixels.
    render::DrawList canvas;
    // Fills the whole view (sub-state backgrounds).
    void fill(uint32_t argb) {
        canvas.addFill(0, 0, static_cast<float>(width), static_cast<float>(height), argb);
    }
    // The flash and fade overlays at the end of the frame.
    void drawFX();
    FlxPoint shakeOffset() const { return shakeOff; }

    // The image this camera draws into, made or remade for the active renderer and size.
    render::TextureId renderTarget();
    // Two spare images for filter passes.
    render::TextureId filterTarget(int which);

    const PropertyTable& propertyTable() const override;
    static const PropertyTable& cameraTable();

private:
    struct Target {
        uint64_t generation = 0;
        render::TextureId id = 0;
        int width = 0, height = 0;
    };
    Target image, spare[2];
    render::TextureId ensure(Target& t);
    void release(Target& t);

    double shakeIntensity = 0, shakeDuration = 0;
    std::function<void()> shakeComplete;
    FlxPoint shakeOff;
    uint32_t flashColor = 0;
    double flashDuration = 0, fxFlashAlpha = 0;
    std::function<void()> flashComplete;
    uint32_t fadeColor = 0;
    double fadeDuration = 0, fadeTime = 0, fxFadeAlpha = 0;
    bool fxFadeActive = false, fadeIn = false, fadeShown = false;
    std::function<void()> fadeComplete;
};
