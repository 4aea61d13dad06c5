/*
 * Counts down a set of one-shot callbacks to a final one, and switches screens after setting the
 * asset level. Each handed-out callback reaches the shared State through a weak pointer and fires
 * its own id there, which moves it from unfired to fired. Register them before the first one
 * fires, since the final callback runs whenever the remaining count reaches zero.
 */
#include "LoadingState.h"

#include "Paths.h"
#include "PlayState.h"
#include "core/Log.h"
#include "flixel/FlxG.h"
#include "flixel/FlxState.h"
#include "flixel/sound/FlxSound.h"
#include "core/Numbers.h"

MultiCallback::MultiCallback(std::function<void()> callback, std::optional<std::string> logId)
    : state(std::make_shared<State>()) {
    state->callback = std::move(callback);
    state->logId = std::move(logId);
}

std::function<void()> MultiCallback::add(const std::string& id) {
    // The running count keeps ids unique even for equal names: two calls with "a" give "0:a" and
    // "1:a".
    const std::string fullId = formatNumber(state->length) + ":" + id;
    ++state->length;
    ++state->numRemaining;
    std::weak_ptr<State> weak = state;
    std::function<void()> func = [weak, fullId] {
        // The lock also keeps State alive for the whole call, even if the final callback drops the
        // MultiCallback.
        if (auto alive = weak.lock()) alive->fire(fullId);
    };
    state->unfired[fullId] = func;
    return func;
}

void MultiCallback::log(const std::string& msg) const { state->log(msg); }

void MultiCallback::State::log(const std::string& msg) const {
    if (logId) TRACE(*logId + ": " + msg);
}

void MultiCallback::State::fire(const std::string& fullId) {
    auto it = unfired.find(fullId);
    if (it == unfired.end()) {
        log("already fired " + fullId);
        return;
    }
    unfired.erase(it);
    fired.push_back(fullId);
    --numRemaining;
    log("fired " + fullId + ", " + formatNumber(numRemaining) + " remaining");
    if (numRemaining == 0) {
        log("all callbacks fired");
        if (callback) callback();
    }
}

std::vector<std::string> MultiCallback::getFired() const { return state->fired; }

std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> ids;
    for (const auto& [id, func] : state->unfired)
        ids.push_back(id);
    return ids;
}

std::shared_ptr<FlxState> LoadingState::getNextState(std::shared_ptr<FlxState> target, bool stopMusic) {
    Paths::setCurrentLevel("week" + formatNumber(PlayState::storyWeek));
    if (stopMusic && FlxG::sound.music) FlxG::sound.music->stop();
    return target;
}

void LoadingState::loadAndSwitchState(std::shared_ptr<FlxState> target, bool stopMusic) {
    FlxG::switchState(getNextState(std::move(target), stopMusic));
}
