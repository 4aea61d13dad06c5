#pragma once
#include <cstdint>

// Who owns what is started now: a screen's number (FlxState::ownerId), or 0 for the game's own. Timers and
// tweens take the current owner when they start and die with it; listeners and signal handlers take the
// owner in effect when they are added and run as it, so what they start belongs to the one who added them.
namespace owner {

// This thread's current owner.
uint64_t current();

// Makes owner the current one until the scope ends.
class Scope {
public:
    explicit Scope(uint64_t owner);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    uint64_t previous;
};

} // namespace owner
