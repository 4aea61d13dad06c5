/*
 * Keeps a short history of a sprite's look and shows it through a fixed row of sprites made in the
 * constructor. Each update may push a record to the front of the queue, then copies record i onto
 * member i, so the first member shows the newest one. Members without a record yet stay hidden.
 */
#include "flixel/effects/FlxTrail.h"

#include <algorithm>

FlxTrail::FlxTrail(const std::shared_ptr<FlxSprite>& t, std::shared_ptr<FlxGraphic> graphic, int len, int d,
                   double a, double df)
    : target(t), delay(std::max(0, d)), trailAlpha(a), diff(df), trailLength(std::max(0, len)),
      followFrames(!graphic) {
    for (int i = 0; i < trailLength; ++i) {
        auto s = std::make_shared<FlxSprite>();
        if (graphic)
            s->loadGraphic(graphic);
        else if (t)
            s->setFrames(t->frames);
        s->visible = false;
        s->moves = false;
        // With an alpha of 0.4 and a diff of 0.05 the first sprites get 0.4, 0.35 and 0.3. update
        // leaves alpha alone, so these values belong to the slot, not the record.
        s->alpha = a - i * df;
        add(s);
    }
}

void FlxTrail::resetTrail() {
    records.clear();
    for (auto& m : members)
        if (m) m->visible = false;
}

void FlxTrail::update(double elapsed) {
    auto t = target.lock();
    // With the target gone nothing is recorded or moved; the members just update where they are.
    if (!t || t->isDestroyed()) {
        FlxTypedGroup<FlxSprite>::update(elapsed);
        return;
    }
    // A delay of 3 records on the 3rd, 6th and 9th update; 0 and 1 both record on each one.
    if (++counter >= delay) {
        counter = 0;
        records.push_front({t->x, t->y, t->angle, t->scale, t->offset, t->origin, t->frameIndex(), t->flipX,
                            t->flipY, t->color});
        while (static_cast<int>(records.size()) > trailLength)
            records.pop_back();
    }
    for (int i = 0; i < static_cast<int>(members.size()); ++i) {
        auto& s = members[static_cast<size_t>(i)];
        if (!s) continue;
        if (i >= static_cast<int>(records.size())) {
            s->visible = false;
            continue;
        }
        const Record& r = records[static_cast<size_t>(i)];
        // The sprite follows the target's frames, in case they changed.
        if (followFrames && t->frames && s->frames != t->frames) s->setFrames(t->frames);
        s->x = r.x, s->y = r.y, s->angle = r.angle;
        s->scale = r.scale, s->offset = r.offset, s->origin = r.origin;
        // Set after the frames, since the recorded index counts into them.
        s->setFrameIndex(r.frame);
        s->flipX = r.flipX, s->flipY = r.flipY;
        s->color = r.color;
        s->scrollFactor = t->scrollFactor;
        s->antialiasing = t->antialiasing;
        if (s->cameras.empty() && !t->cameras.empty()) s->cameras = t->cameras;
        s->visible = true;
    }
    FlxTypedGroup<FlxSprite>::update(elapsed);
}
