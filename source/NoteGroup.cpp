#include "NoteGroup.h"

void NoteGroup::draw() {
    if (isDestroyed()) return;
    for (bool player : {false, true})
        for (size_t i = 0; i < members.size(); ++i) {
            const Member& m = members[i];
            if (m && m->exists && m->visible && m->mustPress == player) m->draw();
        }
}
