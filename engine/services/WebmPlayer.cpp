/*
 * Holds what the players share: hooking frame to the stage, sizing pictures and sending events.
 * load runs prepare and then followStage; a caller that runs prepare itself must call followStage
 * afterwards. Stage and player refer to each other here through weak pointers, so neither keeps
 * the other alive.
 */
#include "services/WebmPlayer.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Numbers.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"

namespace services {

WebmPlayer::~WebmPlayer() {
    // The stage may be gone already (the end of the program).
    if (auto stage = stageRef.lock(); stage && frameListener) stage->removeEventListener(frameListener);
}

bool WebmPlayer::load(const std::string& path, bool) {
    if (!prepare(path)) return false;
    followStage();
    return true;
}

void WebmPlayer::detach() {
    if (auto stage = stageRef.lock(); stage && frameListener) stage->removeEventListener(frameListener);
    frameListener = 0;
    stageRef.reset();
    bitmapData.reset();
}

void WebmPlayer::followStage() {
    // A second load must not add a second listener, which would run frame twice per stage frame.
    if (frameListener) return;
    auto& stage = openfl::Lib::stage();
    stageRef = stage.weak_from_this();
    // Empty unless a shared_ptr already owns the player, so frames would never arrive if this ran
    // in a constructor.
    std::weak_ptr<openfl::DisplayObject> self = weak_from_this();
    frameListener = stage.addEventListener(openfl::Event::ENTER_FRAME, [self](const openfl::Event&) {
        if (auto p = std::static_pointer_cast<WebmPlayer>(self.lock())) p->frame();
    });
}

void WebmPlayer::fitPicture(const std::string& path, int& width, int& height, int fallbackWidth,
                            int fallbackHeight) {
    if (width <= 0) width = fallbackWidth;
    if (height <= 0) height = fallbackHeight;
    const int limit = render::Renderer::textureLimit();
    if (width <= limit && height <= limit) return;
    // One scale for both sides: with a limit of 4096, 8192x2048 becomes 4096x1024. The clamps
    // below keep a very thin side at 1 pixel or more.
    const double scale = static_cast<double>(limit) / std::max(width, height);
    const int fitWidth = std::clamp(toInt32Safe(std::floor(width * scale)), 1, limit);
    const int fitHeight = std::clamp(toInt32Safe(std::floor(height * scale)), 1, limit);
    TRACE("the video " + path + " says its picture is " + std::to_string(width) + "x" +
          std::to_string(height) + ", larger than the renderer takes (" + std::to_string(limit) +
          " pixels a side); shown at " + std::to_string(fitWidth) + "x" + std::to_string(fitHeight));
    width = fitWidth;
    height = fitHeight;
}

void WebmPlayer::fire(const char* type) {
    openfl::Event e;
    e.type = type;
    dispatchEvent(e);
}

} // namespace services
