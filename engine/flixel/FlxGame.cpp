/*
 * Runs the game's life from stage to shutdown. Being added to the stage hooks the stage's
 * callbacks and creates the first state; after that a frame takes any pending switch, routes
 * backend events to the input managers, and steps time, sound, timers, tweens, state and cameras
 * in that order. Switch requests may come from other threads, so they wait in a mutex-guarded slot
 * that the frame start empties. State code runs on the main thread only.
 */
#include "flixel/FlxGame.h"

#include <algorithm>
#include <cmath>

#include "backend/Backend.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxState.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/util/FlxTimer.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"

FlxGame::FlxGame(int gameWidth, int gameHeight, StateFactory initialState, double z, int updateFramerate,
                 int drawFramerate, bool skipSplash, bool fullscreen)
    : initial(std::move(initialState)), mainThread(std::this_thread::get_id()), startFullscreen(fullscreen) {
    (void)skipSplash;
    // Written as a negated test so that NaN is caught as well as 0 and negatives. The fit may
    // enlarge gameWidth and gameHeight, so it has to come before they are copied into FlxG.
    if (!(z > 0) || !std::isfinite(z)) {
        auto& stage = openfl::Lib::stage();
        z = fitToStage(stage.stageWidth, stage.stageHeight, gameWidth, gameHeight);
    }
    zoom = z;
    FlxG::width = gameWidth;
    FlxG::height = gameHeight;
    FlxG::updateFramerate = updateFramerate;
    FlxG::drawFramerate = drawFramerate;
    FlxG::elapsed = 0;
    FlxG::game = this;
    addEventListener(openfl::Event::ADDED_TO_STAGE, [this](const openfl::Event&) { onAddedToStage(); });
    addEventListener(openfl::Event::REMOVED_FROM_STAGE,
                     [this](const openfl::Event&) { onRemovedFromStage(); });
    addEventListener(openfl::Event::ENTER_FRAME, [this](const openfl::Event&) { step(); });
}

FlxGame::~FlxGame() { shutdown(); }

// A 1600x720 stage and a 1280x720 game give ratios 1.25 and 1, so zoom is 1 and the game widens to
// 1600x720. A stage with a zero side gives ratio 0: zoom 1 is returned and the sizes stay
// untouched.
double FlxGame::fitToStage(int stageWidth, int stageHeight, int& gameWidth, int& gameHeight) {
    double z =
        std::min(static_cast<double>(stageWidth) / gameWidth, static_cast<double>(stageHeight) / gameHeight);
    if (!(z > 0) || !std::isfinite(z)) return 1;
    gameWidth = toInt32Safe(std::ceil(stageWidth / z));
    gameHeight = toInt32Safe(std::ceil(stageHeight / z));
    return z;
}

void FlxGame::onAddedToStage() {
    if (current) return;
    hookedStage = stage();
    if (!hookedStage) return;
    hookedStage->onFrameStart = [this] { frameStart(); };
    hookedStage->onBackendEvent = [this](const backend::Event& e) { onBackendEvent(e); };
    // Both clocks start before the first state is created, so the time its create takes counts
    // towards the first step, where the cap on dt absorbs a long load.
    startMs = lastMs = backend::installed() ? backend::current().nowMs() : 0;
    if (startFullscreen) FlxG::setFullscreen(true);
    FlxG::keys.reset();
    FlxG::mouse.reset();
    // Pads plugged in before start stay; the first screen's create (player settings) looks for them. The
    // backend announces them with its first events, so take those now; the first frame delivers them
    // again with the rest, which changes nothing.
    FlxG::gamepads.releaseButtons();
    for (const auto& e : lime::Application::current().pollAhead())
        if (e.type == backend::EventType::PadAdded || e.type == backend::EventType::PadRemoved)
            FlxG::gamepads.handleEvent(e);
    FlxG::cameras.reset();
    current = initial ? initial() : nullptr;
    if (current) current->runCreate();
}

void FlxGame::onRemovedFromStage() {
    if (!hookedStage) return;
    hookedStage->onFrameStart = nullptr;
    hookedStage->onBackendEvent = nullptr;
    hookedStage = nullptr;
}

void FlxGame::requestSwitch(std::shared_ptr<FlxState> next) {
    if (!next) return;
    if (std::this_thread::get_id() == mainThread) {
        // Consulted before the lock is taken: switchTo may itself call requestSwitch, and locking
        // a std::mutex twice on one thread is undefined. A refusal leaves any earlier request in
        // place.
        if (current && !consultSwitch(next)) return;
        std::lock_guard lock(switchMutex);
        requested = std::move(next);
        requestNeedsConsult = false;
    } else {
        std::lock_guard lock(switchMutex);
        // Another thread only stores the request, replacing one not yet taken; the flag makes
        // takeSwitch consult the current state on the main thread.
        requested = std::move(next);
        requestNeedsConsult = true;
    }
}

bool FlxGame::consultSwitch(const std::shared_ptr<FlxState>& next) {
    // An out-transition started here is the current screen's, even when an overlay asked for the switch.
    FlxState::OwnerScope scope(current->ownerId());
    return current->switchTo(next);
}

void FlxGame::frameStart() {
    takeSwitch();
    ++inputFrames;
}

void FlxGame::takeSwitch() {
    std::shared_ptr<FlxState> next;
    bool consult;
    {
        // The slot is emptied under the lock and acted on outside it, so a switch asked for while
        // states are destroyed or created can lock again. It then waits for the next frame.
        std::lock_guard lock(switchMutex);
        next = std::move(requested);
        requested = nullptr;
        consult = requestNeedsConsult;
        requestNeedsConsult = false;
    }
    if (!next) return;
    if (consult && current && !consultSwitch(next)) return;
    performSwitch(std::move(next));
}

void FlxGame::performSwitch(std::shared_ptr<FlxState> next) {
    if (current) current->destroy();
    // Cleared after the old state's destroy, which may still start some, and before the new
    // state's create, whose own timers and tweens must survive.
    FlxTimer::globalManager.clear();
    FlxTween::globalManager.clear();
    // The old screen lets go of everything it holds (its own fields too) before unused graphics go, so
    // one switch frees its images.
    current = nullptr;
    FlxG::bitmap.clearUnused();
    FlxG::sound.onStateSwitch();
    FlxG::cameras.reset();
    // Set before create runs, so FlxG::state() already gives the new state inside it.
    current = std::move(next);
    current->runCreate();
}

void FlxGame::onBackendEvent(const backend::Event& e) {
    using backend::EventType;
    switch (e.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::TextInput:
        FlxG::keys.handleEvent(e);
        break;
    case EventType::MouseMove:
    case EventType::MouseButtonDown:
    case EventType::MouseButtonUp:
    case EventType::MouseWheel:
        FlxG::mouse.handleEvent(e);
        break;
    case EventType::PadAdded:
    case EventType::PadRemoved:
    case EventType::PadButtonDown:
    case EventType::PadButtonUp:
    case EventType::PadAxis:
        FlxG::gamepads.handleEvent(e);
        break;
    case EventType::FocusLost:
        // lostFocus is set only when this pause really happened, so regaining focus resumes sound
        // only then, even if autoPause was changed in between. The state hears of both events
        // either way.
        if (FlxG::autoPause && !lostFocus) {
            lostFocus = true;
            FlxG::sound.onFocusLost();
        }
        if (current) current->onFocusLost();
        break;
    case EventType::FocusGained:
        if (lostFocus) {
            lostFocus = false;
            FlxG::sound.onFocusGained();
        }
        if (current) current->onFocus();
        break;
    default:
        break;
    }
}

void FlxGame::step() {
    double now = backend::installed() ? backend::current().nowMs() : lastMs;
    double dt = std::max(0.0, (now - lastMs) / 1000.0);
    // Sound gets the real time beside the limited one. After a 500 ms stall with maxElapsed 0.1,
    // dt is 0.1 and clockDt 0.5.
    const double clockDt = dt;
    lastMs = now;
    // Capped at the largest int, since converting a larger double is undefined.
    ticks = static_cast<int>(std::min(now - startMs, 2147483647.0));
    if (FlxG::fixedTimestep)
        dt = 1.0 / std::max(1, FlxG::updateFramerate);
    else
        dt = std::min(dt, FlxG::maxElapsed);
    // Input moves on before the early return below, so it keeps updating while the game is paused
    // or has no state.
    FlxG::keys.update();
    FlxG::gamepads.update();
    FlxG::mouse.update();
    if (lostFocus || !current) return;
    FlxG::elapsed = dt;
    FlxG::sound.update(dt, clockDt);
    FlxTimer::globalManager.update(dt);
    FlxTween::globalManager.update(dt);
    // The extra reference keeps the state alive through its update, whatever happens to `current`
    // meanwhile.
    auto state = current;
    state->tryUpdate(dt);
    FlxG::cameras.update(dt);
}

void FlxGame::render() {
    if (!current) return;
    FlxG::cameras.beginDraw();
    auto state = current;
    state->draw();
    FlxG::cameras.endDraw();
    openfl::Sprite::render();
}

void FlxGame::shutdown() {
    // A second call, or the end of a game that a newer one has replaced, must not clear the
    // globals in use.
    if (FlxG::game != this) return;
    if (current) {
        // `current` is emptied first, so FlxG::state() gives null while the last state is
        // destroyed.
        auto s = std::move(current);
        current = nullptr;
        s->destroy();
    }
    {
        std::lock_guard lock(switchMutex);
        requested = nullptr;
    }
    FlxTimer::globalManager.clear();
    FlxTween::globalManager.clear();
    FlxG::sound.shutdown();
    FlxG::cameras.clear();
    FlxG::bitmap.clearCache();
    FlxG::keys.reset();
    FlxG::mouse.reset();
    FlxG::gamepads.reset();
    lime::Application::current().discardPolledAhead();
    FlxG::game = nullptr;
}
