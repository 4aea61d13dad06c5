#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "flixel/FlxBasic.h"

// An ordered list of members that updates and draws them in slot order. Slots may be null: remove without
// splice leaves a hole that the next add fills, so positions of the others never move.
template <class T>
class FlxTypedGroup : public FlxBasic {
public:
    using Member = std::shared_ptr<T>;

    explicit FlxTypedGroup(int maxSize = 0) : maxSize(maxSize) {}

    std::vector<Member> members;
    // 0 = no limit.
    int maxSize;

    int length() const { return static_cast<int>(members.size()); }
    Member operator[](int i) const {
        return i >= 0 && i < length() ? members[static_cast<size_t>(i)] : nullptr;
    }

    // Ignores null and members already in; fills the first empty slot, else appends.
    virtual Member add(Member obj) {
        if (!obj || contains(obj)) return obj;
        auto hole = std::find(members.begin(), members.end(), nullptr);
        if (hole != members.end()) {
            *hole = obj;
        } else {
            if (maxSize > 0 && length() >= maxSize) return obj;
            members.push_back(obj);
        }
        if (!cameras.empty()) obj->setCameras(cameras);
        return obj;
    }

    // Fills an empty slot at pos, else shifts the later members back.
    Member insert(int pos, Member obj) {
        if (!obj || contains(obj)) return obj;
        pos = std::clamp(pos, 0, length());
        if (pos < length() && members[static_cast<size_t>(pos)] == nullptr)
            members[static_cast<size_t>(pos)] = obj;
        else
            members.insert(members.begin() + pos, obj);
        if (!cameras.empty()) obj->setCameras(cameras);
        return obj;
    }

    // Never destroys. Without splice the slot becomes null; with splice it is erased.
    Member remove(const Member& obj, bool splice = false) {
        auto it = std::find(members.begin(), members.end(), obj);
        if (!obj || it == members.end()) return nullptr;
        if (splice)
            members.erase(it);
        else
            *it = nullptr;
        ++removals;
        return obj;
    }

    bool contains(const Member& obj) const {
        return obj && std::find(members.begin(), members.end(), obj) != members.end();
    }

    // The first member that no longer exists, revived; else a new one from the factory, added.
    Member recycle(const std::function<Member()>& factory = [] { return std::make_shared<T>(); }) {
        for (auto& m : members)
            if (m && !m->exists) {
                m->revive();
                return m;
            }
        Member fresh = factory ? factory() : nullptr;
        return add(fresh);
    }

    // Visits the members present at the call, skipping those removed during the walk.
    void forEach(const std::function<void(const Member&)>& fn) { walk(fn, false); }
    // As forEach, but only members that exist and are alive when their turn comes.
    void forEachAlive(const std::function<void(const Member&)>& fn) { walk(fn, true); }

    // Stable; fn(order, a, b) < 0 puts a first. Empty slots go last.
    void sort(const std::function<int(int, const Member&, const Member&)>& fn, int order = -1) {
        std::stable_sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
            if (!a || !b) return a && !b;
            return fn(order, a, b) < 0;
        });
    }

    // Does not destroy the members.
    void clear() {
        members.clear();
        ++removals;
    }

    void setCameras(const std::vector<std::shared_ptr<FlxCamera>>& list) override {
        cameras = list;
        for (auto& m : members)
            if (m) m->setCameras(list);
    }

    void update(double elapsed) override {
        if (destroyed) return;
        for (size_t i = 0; i < members.size(); ++i) {
            Member m = members[i];
            if (m && m->exists && m->active) m->update(elapsed);
        }
    }

    void draw() override {
        if (destroyed) return;
        for (size_t i = 0; i < members.size(); ++i) {
            Member m = members[i];
            if (m && m->exists && m->visible) m->draw();
        }
    }

    void kill() override {
        for (auto& m : snapshot())
            if (m && m->exists) m->kill();
        FlxBasic::kill();
    }
    void revive() override {
        for (auto& m : snapshot())
            if (m && !m->exists) m->revive();
        FlxBasic::revive();
    }

    // Destroys the members, then empties the group.
    void destroy() override {
        if (destroyed) return;
        auto all = snapshot();
        members.clear();
        ++removals;
        for (auto& m : all)
            if (m) m->destroy();
        FlxBasic::destroy();
    }

private:
    size_t removals = 0;

    std::vector<Member> snapshot() const { return members; }

    void walk(const std::function<void(const Member&)>& fn, bool aliveOnly) {
        auto copy = snapshot();
        size_t seenRemovals = removals;
        for (auto& m : copy) {
            if (!m) continue;
            if (removals != seenRemovals && !contains(m)) continue;
            if (aliveOnly && !(m->exists && m->alive)) continue;
            fn(m);
        }
    }
};

using FlxGroup = FlxTypedGroup<FlxBasic>;
