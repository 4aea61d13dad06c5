/*
 * Calls a list of handlers and stays steady while those handlers add, remove or dispatch again.
 * Removal only marks a slot; compact() erases marked slots once no dispatch is running. Dispatch
 * walks a copy of the slot pointers, so additions don't disturb it, while marks show through
 * because both lists point at the same slots.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Owner.h"

// Handlers run in add order. One removed mid-dispatch is skipped; one added mid-dispatch waits for the next.
// A handler runs as the owner in effect when it was added (core/Owner.h), so what it starts belongs there.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    using Handle = uint64_t;

    Handle add(Handler fn) { return push(std::move(fn), false); }
    Handle addOnce(Handler fn) { return push(std::move(fn), true); }

    void remove(Handle handle) {
        for (auto& s : slots)
            if (s->handle == handle) s->removed = true;
        compact();
    }
    void removeAll() {
        for (auto& s : slots)
            s->removed = true;
        compact();
    }
    bool has(Handle handle) const {
        return std::any_of(slots.begin(), slots.end(),
                           [handle](const auto& s) { return s->handle == handle && !s->removed; });
    }
    // During a dispatch this still counts slots that are marked but not yet erased.
    size_t size() const { return slots.size(); }

    void dispatch(Args... args) {
        auto copy = slots;
        ++depth;
        for (auto& s : copy) {
            if (s->removed) continue;
            // Marked before the call, so a handler that dispatches the same signal again does not
            // run itself twice.
            if (s->once) s->removed = true;
            owner::Scope runAs(s->runsAs);
            s->fn(args...);
        }
        --depth;
        compact();
    }

private:
    struct Slot {
        Handle handle;
        Handler fn;
        bool once;
        uint64_t runsAs;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Slot>> slots;
    Handle next = 1;
    int depth = 0;

    Handle push(Handler fn, bool once) {
        // An empty function would throw when called, so it is not stored; 0 tells the caller so,
        // as handles start at 1.
        if (!fn) return 0;
        auto s = std::make_shared<Slot>(Slot{next++, std::move(fn), once, owner::current()});
        slots.push_back(s);
        return s->handle;
    }
    void compact() {
        // A nested dispatch brings depth from 2 to 1 and leaves the slots alone; the outermost one
        // cleans up.
        if (depth > 0) return;
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const auto& s) { return s->removed; }),
                    slots.end());
    }
};
