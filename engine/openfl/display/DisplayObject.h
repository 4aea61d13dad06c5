#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "openfl/events/Event.h"

class PropertyHolder;

namespace openfl {

class BitmapData;
class DisplayObjectContainer;
class Stage;
struct Matrix;

// Something on the display list, with event listeners.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    using Listener = std::function<void(const Event&)>;
    using ListenerHandle = uint64_t;

    DisplayObject() = default;
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    double x = 0;
    double y = 0;
    double alpha = 1;
    bool visible = true;
    std::string name;

    virtual double width() const { return explicitWidth; }
    virtual double height() const { return explicitHeight; }
    virtual void setWidth(double w) { explicitWidth = w; }
    virtual void setHeight(double h) { explicitHeight = h; }

    DisplayObjectContainer* parent() const { return parentContainer; }
    // Position on the stage and alpha, through the parents.
    void stageTransform(double& sx, double& sy, double& salpha) const;
    // The stage this object is on, or null.
    Stage* stage() const;

    // An owner that is gone or destroyed takes its listeners with it. A listener runs as the owner in
    // effect when it was added (core/Owner.h): timers and tweens it starts belong to that screen.
    ListenerHandle addEventListener(const std::string& type, Listener fn,
                                    const std::shared_ptr<PropertyHolder>& owner = nullptr);
    void removeEventListener(ListenerHandle handle);
    bool hasEventListener(const std::string& type) const;
    void dispatchEvent(const Event& event);

    // Draws this object (and its children) onto the window; called once a frame in display order.
    virtual void render() {}
    // Paints this object (and its children) into a bitmap through a transform (BitmapData::draw).
    virtual void rasterize(BitmapData& target, const Matrix& matrix) const {
        (void)target;
        (void)matrix;
    }

protected:
    friend class DisplayObjectContainer;
    DisplayObjectContainer* parentContainer = nullptr;
    virtual void notifyStage(bool added);

private:
    struct ListenerEntry {
        ListenerHandle handle;
        std::string type;
        Listener fn;
        std::weak_ptr<PropertyHolder> owner;
        bool hasOwner;
        uint64_t runsAs = 0; // owner::current() when added
        bool removed = false;
    };
    std::vector<std::shared_ptr<ListenerEntry>> listeners;
    double explicitWidth = 0;
    double explicitHeight = 0;
};

} // namespace openfl
