/*
 * Wraps an ordinary group in a sprite, so that a set of members can be placed, faded, hidden,
 * killed and drawn as one object. The inner group holds the list and runs the members, while this
 * class remembers the position and alpha it last handed on, and sync() applies the difference to
 * each member. A member's coordinates therefore already include the group's position. Adding,
 * removing, updating and hitbox changes end in updateBounds(), which measures width and height
 * anew.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "flixel/FlxSprite.h"
#include "flixel/group/FlxGroup.h"

// A group that is itself a sprite: members sit relative to the group's position, take its alpha, scroll
// factor and cameras, and move with it. Its width and height are the members' bounds.
//
// Moves and alpha changes reach the members at once through setPosition/setX/setY/setAlpha (and by-name
// writes), or at the next update or draw when x, y or alpha were written directly.
template <class T>
class FlxTypedSpriteGroup : public FlxSprite {
public:
    using Member = std::shared_ptr<T>;

    explicit FlxTypedSpriteGroup(double x = 0, double y = 0, int maxSize = 0)
        : group(std::make_shared<FlxTypedGroup<T>>(maxSize)) {
        // The last values start equal to the given position, so the first sync() sees no move and
        // shifts nothing.
        this->x = lastX = x;
        this->y = lastY = y;
        width = height = 0;
    }

    std::shared_ptr<FlxTypedGroup<T>> group;

    const std::vector<Member>& members() const { return group->members; }
    int length() const { return group->length(); }

    // Places the member relative to the group and gives it the group's alpha, scroll factor and cameras.
    Member add(Member obj) {
        if (!obj || group->contains(obj)) return obj;
        // Pending direct writes must reach the old members first. With x written from 0 to 10, a
        // member added at 5 lands at 15; if lastX were still 0, the next sync() would push it on
        // to 25.
        sync();
        obj->x += x;
        obj->y += y;
        obj->alpha = obj->alpha * alpha;
        obj->scrollFactor = scrollFactor;
        if (!cameras.empty()) obj->setCameras(cameras);
        group->add(obj);
        updateBounds();
        return obj;
    }
    Member remove(const Member& obj, bool splice = false) {
        auto out = group->remove(obj, splice);
        updateBounds();
        return out;
    }
    void clear() {
        group->clear();
        updateBounds();
    }
    void forEach(const std::function<void(const Member&)>& fn) { group->forEach(fn); }
    void forEachAlive(const std::function<void(const Member&)>& fn) { group->forEachAlive(fn); }

    void setPosition(double nx, double ny) {
        x = nx;
        y = ny;
        sync();
    }
    void setX(double nx) { setPosition(nx, y); }
    void setY(double ny) { setPosition(x, ny); }
    void setAlpha(double a) {
        alpha = a;
        sync();
    }
    // Overwrites each member's own flag; add() does not pass it on to later members.
    void setVisible(bool on) {
        visible = on;
        for (auto& m : group->members)
            if (m) m->visible = on;
    }
    void setActive(bool on) {
        active = on;
        for (auto& m : group->members)
            if (m) m->active = on;
    }

    void setCameras(const CameraList& list) override {
        cameras = list;
        group->setCameras(list);
    }
    void kill() override {
        group->kill();
        FlxSprite::kill();
    }
    void revive() override {
        group->revive();
        FlxSprite::revive();
    }
    void updateHitbox() override {
        for (auto& m : group->members)
            if (m) m->updateHitbox();
        updateBounds();
    }

    void update(double elapsed) override {
        if (destroyed) return;
        // Members are moved before they update, and the bounds are measured afterwards because an
        // update may move or resize them.
        sync();
        group->update(elapsed);
        updateBounds();
    }
    void draw() override {
        if (destroyed) return;
        // Catches x, y or alpha written after this frame's update, so the members are not drawn a
        // frame behind.
        sync();
        group->draw();
    }
    void destroy() override {
        if (destroyed) return;
        group->destroy();
        FlxSprite::destroy();
    }

    const PropertyTable& propertyTable() const override {
        // Built once per T on first use, on top of the sprite's table. The entries for x, y and
        // alpha write through the setters instead of the plain fields.
        static const PropertyTable table = [] {
            PropertyTable t(&FlxSprite::spriteTable());
            t.number<FlxTypedSpriteGroup>(
                "x", [](FlxTypedSpriteGroup& g) { return g.x; },
                [](FlxTypedSpriteGroup& g, double v) { g.setX(v); });
            t.number<FlxTypedSpriteGroup>(
                "y", [](FlxTypedSpriteGroup& g) { return g.y; },
                [](FlxTypedSpriteGroup& g, double v) { g.setY(v); });
            t.number<FlxTypedSpriteGroup>(
                "alpha", [](FlxTypedSpriteGroup& g) { return static_cast<double>(g.alpha); },
                [](FlxTypedSpriteGroup& g, double v) { g.setAlpha(v); });
            return t;
        }();
        return table;
    }

private:
    double lastX = 0;
    double lastY = 0;
    double lastAlpha = 1;

    // Hands position and alpha changes made since the last sync on to the members.
    void sync() {
        // Moving by the difference keeps whatever motion a member has made on its own within the
        // group.
        double dx = x - lastX, dy = y - lastY;
        double a = alpha;
        if (dx != 0 || dy != 0) {
            for (auto& m : group->members)
                if (m) {
                    m->x += dx;
                    m->y += dy;
                }
        }
        if (a != lastAlpha) {
            // Scaling by the ratio keeps the members' relative alphas: when the group goes from 1
            // to 0.5, a member at 0.8 goes to 0.4. From 0 there is no ratio to use, so the members
            // take the group's new alpha itself.
            double factor = lastAlpha > 0 ? a / lastAlpha : 0;
            for (auto& m : group->members)
                if (m) m->alpha = lastAlpha > 0 ? m->alpha * factor : a;
        }
        lastX = x;
        lastY = y;
        lastAlpha = a;
    }

    void updateBounds() {
        // The edges start inverted, so the first existing member sets all four, and a group
        // without one fails both tests below and gets size 0. Members spanning 10 to 30 and 50 to
        // 60 give a width of 50.
        double left = std::numeric_limits<double>::infinity(), top = left;
        double right = -left, bottom = -left;
        for (auto& m : group->members) {
            if (!m || !m->exists) continue;
            left = std::min(left, m->x);
            top = std::min(top, m->y);
            right = std::max(right, m->x + m->width);
            bottom = std::max(bottom, m->y + m->height);
        }
        width = right > left ? right - left : 0;
        height = bottom > top ? bottom - top : 0;
    }
};

using FlxSpriteGroup = FlxTypedSpriteGroup<FlxSprite>;
