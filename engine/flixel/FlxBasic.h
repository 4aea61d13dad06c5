#pragma once
#include <memory>
#include <vector>

#include "core/Properties.h"
#include "flixel/CameraList.h"

// The root of everything a state holds. Held by shared_ptr; after destroy() it stays valid but inert.
class FlxBasic : public PropertyHolder, public std::enable_shared_from_this<FlxBasic> {
public:
    FlxBasic() = default;
    ~FlxBasic() override = default;
    FlxBasic(const FlxBasic&) = delete;
    FlxBasic& operator=(const FlxBasic&) = delete;

    int ID = -1;
    bool exists = true;
    bool alive = true;
    bool active = true;
    bool visible = true;

    // Empty means the default cameras.
    CameraList cameras;
    // Groups hand the list on to their members, which then share it.
    virtual void setCameras(const CameraList& list) {
        if (!cameras.sameAs(list)) cameras = list;
    }
    // The cameras this object draws on: its own, or the default ones.
    const std::vector<std::shared_ptr<FlxCamera>>& getCameras() const;

    virtual void update(double elapsed) { (void)elapsed; }
    virtual void draw() {}
    virtual void destroy();

    virtual void kill() { alive = exists = false; }
    virtual void revive() { alive = exists = true; }

    bool isDestroyed() const override { return destroyed; }
    const PropertyTable& propertyTable() const override;
    static const PropertyTable& basicTable();

protected:
    bool destroyed = false;
};
