/*
 * Finds an object's stage by climbing its parents, and keeps the listeners that its events are
 * delivered to. Entries are held by shared pointer, so a dispatch can walk a copy of the list
 * while handlers change the real one; the removed flag on an entry is what both lists see. Stage
 * notices are ordinary events sent through dispatchEvent.
 */
#include "openfl/display/DisplayObject.h"

#include <algorithm>

#include "core/Owner.h"
#include "core/Properties.h"
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/display/Stage.h"

namespace openfl {

// Starts at 1 because addEventListener returns 0 when given an empty function.
static DisplayObject::ListenerHandle nextHandle = 1;

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parentContainer)
        o = o->parentContainer;
    // The topmost object of a detached tree is not a Stage, so the cast gives null.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

DisplayObject::ListenerHandle DisplayObject::addEventListener(const std::string& type, Listener fn,
                                                              const std::shared_ptr<PropertyHolder>& owner) {
    if (!fn) return 0;
    auto e = std::make_shared<ListenerEntry>(
        ListenerEntry{nextHandle++, type, std::move(fn), owner, owner != nullptr, owner::current()});
    listeners.push_back(e);
    return e->handle;
}

void DisplayObject::removeEventListener(ListenerHandle handle) {
    // Flagged before erasing: a dispatch under way still holds the entry in its copy and skips it
    // by this flag.
    for (auto& l : listeners)
        if (l->handle == handle) l->removed = true;
    listeners.erase(
        std::remove_if(listeners.begin(), listeners.end(), [](const auto& l) { return l->removed; }),
        listeners.end());
}

bool DisplayObject::hasEventListener(const std::string& type) const {
    return std::any_of(listeners.begin(), listeners.end(),
                       [&](const auto& l) { return !l->removed && l->type == type; });
}

void DisplayObject::dispatchEvent(const Event& event) {
    // Every object hears "enterFrame" each frame; most have no listener for it, so skip the copy then.
    if (!hasEventListener(event.type)) return;
    // Keeps this object alive if a handler drops the last reference to it. Unlike
    // shared_from_this(), this gives null rather than throwing when no shared_ptr owns the object.
    auto keep = weak_from_this().lock();
    // A listener added by a handler is not in the copy, so it first hears the next dispatch.
    auto copy = listeners;
    bool dropped = false;
    for (auto& l : copy) {
        if (l->removed || l->type != event.type) continue;
        // An expired owner and no owner both lock to null; hasOwner tells them apart.
        if (l->hasOwner) {
            auto owner = l->owner.lock();
            if (!owner || owner->isDestroyed()) {
                l->removed = dropped = true;
                continue;
            }
        }
        owner::Scope runAs(l->runsAs);
        l->fn(event);
    }
    if (dropped)
        listeners.erase(
            std::remove_if(listeners.begin(), listeners.end(), [](const auto& l) { return l->removed; }),
            listeners.end());
}

void DisplayObject::notifyStage(bool added) {
    Event e;
    e.type = added ? Event::ADDED_TO_STAGE : Event::REMOVED_FROM_STAGE;
    dispatchEvent(e);
}

} // namespace openfl
