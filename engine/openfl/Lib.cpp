/*
 * Holds the one stage and its root sprite, built together on first use and replaced together on
 * reset.
 */
#include "openfl/Lib.h"

#include "backend/Backend.h"
#include "core/Numbers.h"

namespace openfl {

namespace {
std::shared_ptr<Stage> theStage;
std::shared_ptr<Sprite> theRoot;

void ensure() {
    if (theStage) return;
    theStage = std::make_shared<Stage>();
    theRoot = std::make_shared<Sprite>();
    theStage->addChild(theRoot);
}
} // namespace

std::shared_ptr<Sprite> Lib::current() {
    ensure();
    return theRoot;
}

Stage& Lib::stage() {
    ensure();
    return *theStage;
}

int Lib::getTimer() { return backend::installed() ? toInt32Safe(backend::current().nowMs()) : 0; }

void Lib::reset() {
    if (theStage) {
        // The globals are emptied before the teardown, so a call to current() or stage() during it
        // gets a new tree; the local references keep the old one alive until it is done.
        auto oldStage = theStage;
        auto oldRoot = theRoot;
        theStage = nullptr;
        theRoot = nullptr;
        oldRoot->removeChildren();
        oldStage->removeChildren();
        oldStage->onFrameStart = nullptr;
        oldStage->onBackendEvent = nullptr;
    }
    ensure();
}

} // namespace openfl
