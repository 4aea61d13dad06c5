#pragma once
#include <functional>
#include <memory>

class FlxObject;
class FlxTimer;

// Makes an object blink by toggling visible. Runs on the global timers, so a state switch ends it.
class FlxFlicker {
public:
    // duration 0 = until stopped. Not forced while flickering: the running one is kept.
    static std::shared_ptr<FlxFlicker> flicker(const std::shared_ptr<FlxObject>& object, double duration = 1,
                                               double interval = 0.04, bool endVisibility = true,
                                               bool forceRestart = true,
                                               std::function<void(FlxFlicker&)> completionCallback = nullptr);
    static bool isFlickering(const std::shared_ptr<FlxObject>& object);
    static void stopFlickering(const std::shared_ptr<FlxObject>& object);

    std::weak_ptr<FlxObject> object;
    bool endVisibility = true;
    std::function<void(FlxFlicker&)> completionCallback;

    // Sets the end visibility and stops (no callback).
    void stop();
    bool running() const;

private:
    std::shared_ptr<FlxTimer> timer;
};
