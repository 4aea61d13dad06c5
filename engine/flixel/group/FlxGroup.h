#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <memory_resource>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "core/SmallPool.h"
#include "flixel/FlxBasic.h"

// An ordered list of members that updates and draws them in slot order. Slots may be null: remove without
// splice leaves a hole that the next add fills, so positions of the others never move.
//
// Cost: contains is O(1) and add and remove are O(1) amortised plus O(log holes) (an index of members and
// a min-heap of the holes, so that add still fills the first one); a splice or an insert that shifts
// still moves the later slots, as the slot rules ask.
// Walks (forEach, update, draw, ...) copy nothing: they visit the members present when the walk began,
// in slot order, skip those removed on the way and never the ones added on the way. A member removed
// during a walk stays alive until the walk ends, so a callback may remove (and destroy) the member it is
// given and go on using it.
template <class T>
class FlxTypedGroup : public FlxBasic {
    struct Entry;
    struct Walk;
    // Its records come from the group's own pool: a song's notes join by the tens of thousands.
    using Index = std::pmr::unordered_map<const T*, Entry>;
    static constexpr size_t npos = std::numeric_limits<size_t>::max();

public:
    using Member = std::shared_ptr<T>;

    explicit FlxTypedGroup(int maxSize = 0) : maxSize(maxSize) {}

private:
    std::vector<Member> slots;

public:
    // The slots, read-only: change them through add, insert, remove, removeIf, sort and clear.
    const std::vector<Member>& members = slots;
    // 0 = no limit.
    int maxSize;

    int length() const { return static_cast<int>(slots.size()); }
    Member operator[](int i) const {
        return i >= 0 && i < length() ? slots[static_cast<size_t>(i)] : nullptr;
    }

    // Ignores null and members already in; fills the first empty slot, else appends.
    virtual Member add(Member obj) {
        addNew(obj, [](T&) {});
        return obj;
    }

    // Fills an empty slot at pos, else shifts the later members back.
    Member insert(int pos, Member obj) {
        if (!obj || contains(obj)) return obj;
        const size_t at = static_cast<size_t>(std::clamp(pos, 0, length()));
        if (at < slots.size() && !slots[at]) {
            holes.erase(std::find(holes.begin(), holes.end(), at));
            std::make_heap(holes.begin(), holes.end(), std::greater<>());
        } else {
            slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
            shifted(at, true);
        }
        place(at, obj);
        slotFilled(at);
        if (!cameras.empty()) obj->setCameras(cameras);
        return obj;
    }

    // Never destroys. Without splice the slot becomes null; with splice it is erased.
    Member remove(const Member& obj, bool splice = false) {
        if (!obj) return nullptr;
        auto it = index.find(obj.get());
        if (it == index.end()) return nullptr;
        const size_t slot = slotOf(it->second);
        // Taken out of the slot first: obj may be that very slot.
        Member kept = std::move(slots[slot]);
        if (splice) {
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(slot));
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(slot));
            shifted(slot, false);
        } else {
            entries[slot] = nullptr;
            holes.push_back(slot);
            std::push_heap(holes.begin(), holes.end(), std::greater<>());
        }
        retire(it);
        slotEmptied(slot, splice);
        return kept;
    }

    // Splices out every slot pred accepts (it sees empty slots as null), in one pass. Never destroys.
    void removeIf(const std::function<bool(const Member&)>& pred) {
        std::vector<size_t> gone;
        for (size_t i = 0; i < slots.size(); ++i)
            if (pred(slots[i])) gone.push_back(i);
        if (gone.empty()) return;
        freezeWalks();
        size_t kept = 0;
        for (size_t i = 0, g = 0; i < slots.size(); ++i) {
            if (g < gone.size() && gone[g] == i) {
                ++g;
                if (Entry* e = entries[i]) retire(index.find(e->ptr.get()));
                continue;
            }
            if (kept != i) {
                slots[kept] = std::move(slots[i]);
                entries[kept] = entries[i];
            }
            ++kept;
        }
        slots.resize(kept);
        entries.resize(kept);
        reindexAll();
        reordered();
    }

    bool contains(const Member& obj) const { return obj && index.count(obj.get()) != 0; }
    // Room for this many members without growing again (for a group about to take many at once).
    void reserve(size_t count) {
        slots.reserve(count);
        entries.reserve(count);
        index.reserve(count);
    }

    // The first member that no longer exists, revived; else a new one from the factory, added.
    Member recycle(const std::function<Member()>& factory = [] { return std::make_shared<T>(); }) {
        for (const Member& m : slots)
            if (m && !m->exists) {
                Member found = m;
                found->revive();
                return found;
            }
        Member fresh = factory ? factory() : nullptr;
        return add(fresh);
    }

    // Visits the members present at the call, skipping those removed during the walk.
    void forEach(const std::function<void(const Member&)>& fn) {
        walk([&](const Member& m) { fn(m); });
    }
    // As forEach, but only members that exist and are alive when their turn comes.
    void forEachAlive(const std::function<void(const Member&)>& fn) {
        walk([&](const Member& m) {
            if (m->exists && m->alive) fn(m);
        });
    }

    // Stable; fn(order, a, b) < 0 puts a first. Empty slots go last.
    void sort(const std::function<int(int, const Member&, const Member&)>& fn, int order = -1) {
        sortFrom(0, fn, order);
        reordered();
    }

    // Does not destroy the members.
    void clear() {
        if (walks.empty()) {
            index.clear();
        } else {
            while (!index.empty())
                graveyard.push_back(index.extract(index.begin()));
        }
        slots.clear();
        entries.clear();
        holes.clear();
        dirtyFrom = npos;
        for (Walk* w : walks) {
            w->next = w->end = 0;
            w->keys.clear();
        }
        reordered();
    }

    void setCameras(const CameraList& list) override {
        cameras = list;
        walk([&](const Member& m) { m->setCameras(list); });
    }
    // The cameras members added from now on are given; the members already in keep theirs.
    void setCamerasOfNewMembers(const CameraList& list) { cameras = list; }

    void update(double elapsed) override {
        if (destroyed) return;
        walk([&](const Member& m) {
            if (m->exists && m->active) m->update(elapsed);
        });
    }

    void draw() override {
        if (destroyed) return;
        walk([&](const Member& m) {
            if (m->exists && m->visible) m->draw();
        });
    }

    void kill() override {
        walk([&](const Member& m) {
            if (m->exists) m->kill();
        });
        FlxBasic::kill();
    }
    void revive() override {
        walk([&](const Member& m) {
            if (!m->exists) m->revive();
        });
        FlxBasic::revive();
    }

    // Destroys the members, then empties the group.
    void destroy() override {
        if (destroyed) return;
        std::vector<Member> all = std::move(slots);
        clear();
        for (const Member& m : all)
            if (m) m->destroy();
        FlxBasic::destroy();
    }

protected:
    // add without the virtual call, for a group taking many members at once: false for null, a member
    // already in or a full group. prepare (which must not throw) runs on a member that goes in, before
    // it takes its slot.
    template <class Prepare>
    bool addNew(const Member& obj, Prepare&& prepare) {
        if (!obj) return false;
        // One look-up: the entry is made first and filled in once the member has a slot.
        auto [it, fresh] = index.try_emplace(obj.get());
        if (!fresh) return false;
        size_t slot;
        if (!holes.empty()) {
            std::pop_heap(holes.begin(), holes.end(), std::greater<>());
            slot = holes.back();
            holes.pop_back();
        } else {
            if (maxSize > 0 && length() >= maxSize) {
                index.erase(it);
                return false;
            }
            slot = slots.size();
            try {
                slots.emplace_back();
                entries.push_back(nullptr);
            } catch (...) {
                slots.resize(entries.size());
                index.erase(it);
                throw;
            }
        }
        prepare(*obj);
        Entry& e = it->second;
        e.ptr = obj;
        e.slot = slot;
        e.stamp = ++stamps;
        slots[slot] = obj;
        entries[slot] = &e;
        slotFilled(slot);
        if (!cameras.empty()) obj->setCameras(cameras);
        return true;
    }

    // For groups that keep a run of slots out of their walks: a member went into a slot; a slot was
    // emptied (spliced: erased, later slots moved down by one); the order changed wholesale.
    virtual void slotFilled(size_t) {}
    virtual void slotEmptied(size_t, bool) {}
    virtual void reordered() {}

    // Sorts the slots from `from` on, as sort does; the earlier ones stay where they are.
    void sortFrom(size_t from, const std::function<int(int, const Member&, const Member&)>& fn,
                  int order = -1) {
        from = std::min(from, slots.size());
        freezeWalks();
        std::vector<size_t> perm(slots.size());
        std::iota(perm.begin(), perm.end(), size_t{0});
        std::stable_sort(perm.begin() + static_cast<std::ptrdiff_t>(from), perm.end(),
                         [&](size_t a, size_t b) {
                             const Member& x = slots[a];
                             const Member& y = slots[b];
                             if (!x || !y) return x && !y;
                             return fn(order, x, y) < 0;
                         });
        std::vector<Member> sorted(slots.size());
        std::vector<Entry*> sortedEntries(slots.size());
        for (size_t i = 0; i < perm.size(); ++i) {
            sorted[i] = std::move(slots[perm[i]]);
            sortedEntries[i] = entries[perm[i]];
        }
        slots.swap(sorted);
        entries.swap(sortedEntries);
        reindexAll();
    }

private:
    // One member's record; its address stays put while it is in the index or in the graveyard.
    struct Entry {
        Member ptr;
        // Exact below dirtyFrom; past it, possibly stale after a splice or shifting insert (see slotOf).
        size_t slot = 0;
        // When it was added: walks that began earlier pass it by.
        uint64_t stamp = 0;
    };
    // A walk in progress. It runs over slot positions, moved along by splices and inserts; after a sort or
    // removeIf it runs over the members it still had to visit, looked up by key.
    struct Walk {
        size_t next = 0;
        size_t end = 0;
        size_t current = npos;
        uint64_t stamp = 0;
        bool frozen = false;
        std::vector<const T*> keys;
        size_t nextKey = 0;
    };

    // Declared before the index and the graveyard, which hand their records back to it.
    core::SmallPool records;
    Index index{&records};
    // Beside slots: each member's entry, null for a hole.
    std::vector<Entry*> entries;
    // Empty slots as a min-heap: add takes the first. Shifting every hole past a point by one keeps
    // the heap in order, so splices and inserts can move them in place.
    std::vector<size_t> holes;
    // Entries removed while a walk runs: the member stays alive (and a callback's reference valid) until
    // the last walk ends.
    std::vector<typename Index::node_type> graveyard;
    std::vector<Walk*> walks;
    uint64_t stamps = 0;
    size_t dirtyFrom = npos;

    void place(size_t slot, const Member& obj) {
        Entry& e = index.emplace(obj.get(), Entry{obj, slot, ++stamps}).first->second;
        slots[slot] = obj;
        entries[slot] = &e;
    }

    void retire(typename Index::iterator it) {
        if (walks.empty())
            index.erase(it);
        else
            graveyard.push_back(index.extract(it));
    }

    size_t slotOf(Entry& e) {
        if (e.slot < entries.size() && entries[e.slot] == &e) return e.slot;
        // Most often the member a walk is visiting removes itself.
        for (auto w = walks.rbegin(); w != walks.rend(); ++w) {
            const size_t c = (*w)->current;
            if (c < entries.size() && entries[c] == &e) return e.slot = c;
        }
        const size_t from = dirtyFrom == npos ? 0 : dirtyFrom;
        for (size_t i = from; i < entries.size(); ++i)
            if (entries[i]) entries[i]->slot = i;
        dirtyFrom = npos;
        return e.slot;
    }

    void reindexAll() {
        holes.clear();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i])
                entries[i]->slot = i;
            else
                holes.push_back(i); // ascending, so already a min-heap
        }
        dirtyFrom = npos;
    }

    // A slot was inserted at (or erased from) position at: later slots moved by one.
    void shifted(size_t at, bool inserted) {
        dirtyFrom = std::min(dirtyFrom, at);
        for (size_t& h : holes) {
            if (inserted && h >= at)
                ++h;
            else if (!inserted && h > at)
                --h;
        }
        for (Walk* w : walks) {
            if (w->frozen) continue;
            if (inserted) {
                if (at < w->next)
                    ++w->next, ++w->end;
                else if (at < w->end)
                    ++w->end;
                if (w->current != npos && at <= w->current) ++w->current;
            } else {
                if (at < w->next)
                    --w->next, --w->end;
                else if (at < w->end)
                    --w->end;
                if (w->current == at)
                    w->current = npos;
                else if (w->current != npos && at < w->current)
                    --w->current;
            }
        }
    }

    // Before a reorder: each walk keeps the members it has still to visit, by key.
    void freezeWalks() {
        for (Walk* w : walks) {
            if (w->frozen) continue;
            w->frozen = true;
            for (size_t i = w->next; i < w->end && i < entries.size(); ++i)
                if (entries[i] && entries[i]->stamp <= w->stamp) w->keys.push_back(entries[i]->ptr.get());
            w->current = npos;
        }
    }

    template <class Visit>
    void walk(Visit&& visit) {
        Walk w;
        w.end = slots.size();
        w.stamp = stamps;
        walks.push_back(&w);
        struct Finish {
            FlxTypedGroup& group;
            Walk& walk;
            ~Finish() { group.endWalk(walk); }
        } finish{*this, w};
        for (;;) {
            const Entry* e = nullptr;
            if (!w.frozen) {
                if (w.next >= w.end || w.next >= entries.size()) break;
                w.current = w.next++;
                e = entries[w.current];
            } else {
                if (w.nextKey >= w.keys.size()) break;
                auto it = index.find(w.keys[w.nextKey++]);
                if (it != index.end()) e = &it->second;
            }
            if (!e || e->stamp > w.stamp) continue;
            visit(e->ptr);
        }
    }

    void endWalk(Walk& w) {
        auto it = std::find(walks.begin(), walks.end(), &w);
        if (it != walks.end()) walks.erase(it);
        if (!walks.empty()) return;
        // Freed outside the list, in case a member's destructor reaches back into the group.
        auto dead = std::move(graveyard);
        graveyard.clear();
    }
};

using FlxGroup = FlxTypedGroup<FlxBasic>;
