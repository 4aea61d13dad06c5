#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FlxState;

// Runs a final callback once every callback handed out by add() has been called.
class MultiCallback {
public:
    explicit MultiCallback(std::function<void()> callback, std::optional<std::string> logId = std::nullopt);

    // A one-shot callback. Once this object is gone, calling it does nothing.
    std::function<void()> add(const std::string& id = "untitled");
    void log(const std::string& msg) const;

    std::vector<std::string> getFired() const;
    std::vector<std::string> getUnfired() const;

    int length() const { return state->length; }
    int numRemaining() const { return state->numRemaining; }

private:
    struct State {
        std::function<void()> callback;
        std::optional<std::string> logId;
        int length = 0;
        int numRemaining = 0;
        std::map<std::string, std::function<void()>> unfired;
        std::vector<std::string> fired;
        void log(const std::string& msg) const;
        void fire(const std::string& fullId);
    };
    std::shared_ptr<State> state;
};

// How screens move on, above all to the song screen: the current week's assets come first.
class LoadingState {
public:
    // Sets the asset level to "week" + the story week and, when asked, stops the music; returns target.
    static std::shared_ptr<FlxState> getNextState(std::shared_ptr<FlxState> target, bool stopMusic = false);
    static void loadAndSwitchState(std::shared_ptr<FlxState> target, bool stopMusic = false);
};
