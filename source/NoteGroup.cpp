#include "NoteGroup.h"

#include <algorithm>
#include <cmath>

void NoteGroup::addDormant(const std::vector<NotePtr>& ascending, const CameraChoice& camerasOf) {
    // Latest first, ties in the order given: the earliest dormant note stands next to the boundary, and
    // notes of one time wake in chart order. The times are read once into a list of their own: a song's
    // notes are many and cold, so every pass over them counts.
    struct Item {
        double time;
        const NotePtr* note;
    };
    std::vector<Item> given;
    given.reserve(ascending.size());
    for (const NotePtr& n : ascending)
        if (n) given.push_back({n->strumTime, &n});
    std::vector<Item> latestFirst;
    const bool inOrder = std::is_sorted(given.begin(), given.end(),
                                        [](const Item& a, const Item& b) { return a.time < b.time; });
    if (inOrder) {
        // As given, they need no sort: runs of one time from the last, each run in the order given.
        latestFirst.reserve(given.size());
        for (size_t end = given.size(); end > 0;) {
            size_t start = end - 1;
            while (start > 0 && given[start - 1].time == given[end - 1].time)
                --start;
            latestFirst.insert(latestFirst.end(), given.begin() + static_cast<std::ptrdiff_t>(start),
                               given.begin() + static_cast<std::ptrdiff_t>(end));
            end = start;
        }
    } else {
        latestFirst = std::move(given);
        std::stable_sort(latestFirst.begin(), latestFirst.end(),
                         [](const Item& a, const Item& b) { return a.time > b.time; });
    }
    // Only a group whose every slot so far is dormant can take more at the front.
    const bool front = dormant == members.size();
    reserve(members.size() + latestFirst.size());
    for (const Item& item : latestFirst)
        addNew(*item.note, [&](Note& n) {
            n.active = false;
            n.visible = false;
            if (camerasOf) n.setCameras(camerasOf(n));
        });
    if (front) dormant = members.size();
}

void NoteGroup::wake(double songPosition, double ahead) {
    while (dormant > 0) {
        const NotePtr& n = members[dormant - 1];
        if (n && n->strumTime - songPosition >= ahead) break;
        --dormant;
    }
}

double NoteGroup::wakeAheadMs(double viewHeight, double scrollSpeed, double least) {
    constexpr double kSlowest = 0.05;
    const double speed = std::abs(scrollSpeed);
    const double pxPerMs = 0.45 * (speed >= kSlowest ? speed : kSlowest);
    const double height = viewHeight > 0 ? viewHeight : 0;
    const double crossing = (height + 2 * Note::swagWidth) / pxPerMs;
    return crossing > least ? crossing : least;
}

void NoteGroup::sortAwake(const std::function<int(int, const NotePtr&, const NotePtr&)>& fn) {
    // Notes keep their order as they scroll, so the beat's sort mostly finds them in it already: a stable
    // sort would change nothing then.
    bool ordered = true;
    for (size_t i = dormant; ordered && i + 1 < members.size(); ++i) {
        const NotePtr& a = members[i];
        const NotePtr& b = members[i + 1];
        if (!a)
            ordered = !b; // empty slots go last
        else if (b)
            ordered = fn(-1, b, a) >= 0;
    }
    if (!ordered) sortFrom(dormant, fn);
}

void NoteGroup::update(double elapsed) {
    if (isDestroyed()) return;
    // A plain run over the slots: a note's own update never adds to or takes from the group.
    for (size_t i = dormant; i < members.size(); ++i) {
        Note* m = members[i].get();
        if (m && m->exists && m->active) m->update(elapsed);
    }
}

void NoteGroup::draw() {
    if (isDestroyed()) return;
    // The opponent's notes in one run over the slots, the player's kept aside on the way and drawn after.
    playerScratch.clear();
    for (size_t i = dormant; i < members.size(); ++i) {
        Note* m = members[i].get();
        if (!m || !m->exists || !m->visible) continue;
        if (m->mustPress)
            playerScratch.push_back(m);
        else
            m->draw();
    }
    for (Note* m : playerScratch)
        m->draw();
}

void NoteGroup::slotFilled(size_t slot) {
    // Anything that lands among the dormant notes is walked from now on, with the dormant notes after it.
    if (slot < dormant) dormant = slot;
}

void NoteGroup::slotEmptied(size_t slot, bool spliced) {
    if (spliced && slot < dormant) --dormant;
}
