/*
 * Keeps the child list and the children's parent pointers in step, and passes stage notices down
 * the tree. Insertions go through addChildAt and removals through removeChild, which change both
 * links before sending the notice, so handlers see the tree as it now is.
 */
#include "openfl/display/DisplayObjectContainer.h"

#include <algorithm>

namespace openfl {

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child,
                                                                  int index) {
    if (!child || child.get() == this) return child;
    // Detached even when already in this container, so the index counts the list without the child
    // and is clamped only afterwards. With A, B, C, addChildAt(A, 3) leaves B, C, clamps 3 to 2
    // and gives B, C, A.
    if (child->parentContainer) child->parentContainer->removeChild(child);
    index = std::clamp(index, 0, numChildren());
    children.insert(children.begin() + index, child);
    child->parentContainer = this;
    if (stage()) child->notifyStage(true);
    return child;
}

std::shared_ptr<DisplayObject>
DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return nullptr;
    bool onStage = stage() != nullptr;
    // The argument may refer to the very element being erased, as it does from removeChildren, so
    // from here on only this copy is used.
    auto keep = *it;
    children.erase(it);
    keep->parentContainer = nullptr;
    if (onStage) keep->notifyStage(false);
    return keep;
}

void DisplayObjectContainer::removeChildren() {
    // Tests the list afresh on each pass, so children added by a removal handler go too.
    while (!children.empty())
        removeChild(children.back());
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
    // Starts at the child itself, so a container contains itself; null gives false.
    for (const DisplayObject* o = child; o; o = o->parent())
        if (o == this) return true;
    return false;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children[static_cast<size_t>(index)];
}

void DisplayObjectContainer::render() {
    for (size_t i = 0; i < children.size(); ++i) {
        std::shared_ptr<DisplayObject> c = children[i];
        if (c->visible) c->render();
    }
}

void DisplayObjectContainer::forEachDescendant(const std::function<void(DisplayObject&)>& fn) {
    // By index, holding each child while it is visited: a handler may add or remove children.
    for (size_t i = 0; i < children.size(); ++i) {
        std::shared_ptr<DisplayObject> c = children[i];
        fn(*c);
        if (auto* box = dynamic_cast<DisplayObjectContainer*>(c.get())) box->forEachDescendant(fn);
    }
}

void DisplayObjectContainer::notifyStage(bool added) {
    DisplayObject::notifyStage(added);
    // Handlers may change the list; the copy keeps the loop valid and the children alive.
    auto copy = children;
    for (auto& c : copy)
        c->notifyStage(added);
}

} // namespace openfl
