/*
 * Declares a display object that owns its children by shared pointer, while they point back with a
 * plain one. It also defines stageTransform, whose walk up the parents needs this class complete.
 */
#pragma once
#include <memory>
#include <vector>

#include "openfl/display/DisplayObject.h"

namespace openfl {

class DisplayObjectContainer : public DisplayObject {
public:
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    // Moves a child that already has a parent; null or the container itself is handed back without
    // being added.
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Null when the object is not a direct child.
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    void removeChildren();
    bool contains(const DisplayObject* child) const;
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    int numChildren() const { return static_cast<int>(children.size()); }

    // Children render after (over) their parent, in order.
    void render() override;

    // Every object in the subtree, parents before children.
    void forEachDescendant(const std::function<void(DisplayObject&)>& fn);

protected:
    void notifyStage(bool added) override;

private:
    std::vector<std::shared_ptr<DisplayObject>> children;
};

} // namespace openfl

namespace openfl {

// Offsets add and alphas multiply: x 10, alpha 0.5 inside x 100, alpha 0.5 gives 110 and 0.25.
inline void DisplayObject::stageTransform(double& sx, double& sy, double& salpha) const {
    sx = x, sy = y, salpha = alpha;
    for (const DisplayObject* p = parent(); p; p = p->parent()) {
        sx += p->x;
        sy += p->y;
        salpha *= p->alpha;
    }
}

} // namespace openfl
