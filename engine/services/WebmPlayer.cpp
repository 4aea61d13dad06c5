#include "services/WebmPlayer.h"

#include "openfl/Lib.h"

namespace services {

WebmPlayer::~WebmPlayer() {
    // The stage may be gone already (the end of the program).
    if (auto stage = stageRef.lock(); stage && frameListener) stage->removeEventListener(frameListener);
}

void WebmPlayer::followStage() {
    if (frameListener) return;
    auto& stage = openfl::Lib::stage();
    stageRef = stage.weak_from_this();
    std::weak_ptr<openfl::DisplayObject> self = weak_from_this();
    frameListener = stage.addEventListener(openfl::Event::ENTER_FRAME, [self](const openfl::Event&) {
        if (auto p = std::static_pointer_cast<WebmPlayer>(self.lock())) p->frame();
    });
}

void WebmPlayer::fire(const char* type) {
    openfl::Event e;
    e.type = type;
    dispatchEvent(e);
}

} // namespace services
