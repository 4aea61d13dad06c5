#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FlxTween;
class PropertyHolder;

struct TweenOptions {
    // Null means linear.
    std::function<double(double)> ease;
    double startDelay = 0;
    std::function<void(FlxTween&)> onStart;
    std::function<void(FlxTween&)> onUpdate;
    std::function<void(FlxTween&)> onComplete;
};

// Runs every tween once a frame, after the timers, even under a sub-state; in creation order.
class FlxTweenManager {
public:
    void update(double elapsed);
    void add(const std::shared_ptr<FlxTween>& tween);
    // Cancels every tween (a state switch).
    void clear();
    // Cancels the tweens of one screen (FlxState::ownerId): it closed or was destroyed.
    void cancelOwnedBy(uint64_t owner);
    size_t count() const { return tweens.size(); }

private:
    friend class FlxTween;
    std::vector<std::shared_ptr<FlxTween>> tweens;
    bool updating = false;
    void sweep();
};

// Moves numbers from their start to their end over a duration, through an ease. A tween whose duration
// ends on a frame boundary completes on that frame (the time is compared with a nanosecond's tolerance).
//
// Ownership, as for FlxTimer: every tween made by tween/num/angle/color belongs to FlxState::currentOwner()
// at that moment, i.e. the screen whose create, update or open/close callback is running, or the owner of
// the timer, tween, stage listener or signal handler whose callback is running. Closing or destroying that
// screen cancels it (no writes,
// no onComplete). Made elsewhere it is the game's own (owner 0): only a state switch cancels it.
class FlxTween : public std::enable_shared_from_this<FlxTween> {
public:
    using PropertyList = std::vector<std::pair<std::string, double>>;

    static FlxTweenManager globalManager;

    // Named numeric properties of target (x, y, alpha, angle, scale.x, zoom, ...). Unknown names are logged
    // and skipped. The target is held weakly: once it is gone or destroyed the tween ends silently.
    static std::shared_ptr<FlxTween> tween(const std::shared_ptr<PropertyHolder>& target, PropertyList values,
                                           double duration, TweenOptions options = {});
    static std::shared_ptr<FlxTween> num(double from, double to, double duration, TweenOptions options,
                                         std::function<void(double)> apply);
    static std::shared_ptr<FlxTween> angle(const std::shared_ptr<PropertyHolder>& target, double from,
                                           double to, double duration, TweenOptions options = {});
    // Lerps each ARGB channel into the target's "color".
    static std::shared_ptr<FlxTween> color(const std::shared_ptr<PropertyHolder>& target, double duration,
                                           uint32_t from, uint32_t to, TweenOptions options = {});
    // Stops the tweens of an object: all of them, or only their named properties.
    static void cancelTweensOf(const PropertyHolder* target, const std::vector<std::string>& fields = {});

    // Stops at once: no more writes and no onComplete. Safe from any callback, its own included.
    void cancel();

    bool active = true;
    bool finished = false;
    // The screen it belongs to (FlxState::ownerId), 0 for the game's own.
    uint64_t owner = 0;
    double duration = 0;
    double startDelay = 0;
    std::function<double(double)> ease;
    std::function<void(FlxTween&)> onStart;
    std::function<void(FlxTween&)> onUpdate;
    std::function<void(FlxTween&)> onComplete;

    // Time fraction 0..1, not eased.
    double percent() const { return fraction; }

    void update(double elapsed);

    FlxTween() = default;

private:
    friend class FlxTweenManager;

    struct Property {
        std::string name;
        double start = 0;
        double end = 0;
    };

    std::weak_ptr<PropertyHolder> target;
    bool hasTarget = false;
    std::vector<Property> properties;
    // Writes the value at eased fraction k (k = 1 is the exact end).
    std::function<void(FlxTween&, double)> applyFn;
    std::function<void(FlxTween&)> startFn;

    double seconds = 0;
    double fraction = 0;
    bool started = false;
    bool cancelled = false;
    bool inManager = false;

    static std::shared_ptr<FlxTween> make(double duration, TweenOptions& options);
    // Writes every named property at eased fraction k (k = 1 is the exact end).
    static void writeProperties(FlxTween& tween, double k);
};
