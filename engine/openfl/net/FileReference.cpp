/*
 * Saves text through a dialog polled once per stage frame, or straight into a folder when there is
 * no dialog. save() makes a Pending record and hangs it on the stage's ENTER_FRAME; its frame()
 * waits for an outcome, unhooks itself and passes the outcome to the FileReference, which calls
 * its listeners. The stage listener and the inflight list share the record. Stage frames must keep
 * running for an outcome to arrive.
 */
#include "openfl/net/FileReference.h"

#include <algorithm>

#include "backend/Backend.h"
#include "backend/SaveDialog.h"
#include "core/Log.h"
#include "core/Owner.h"
#include "openfl/Lib.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

namespace openfl {

namespace {

FileReference::DialogFactory& factorySlot() {
    static FileReference::DialogFactory factory;
    return factory;
}

// A factory that was set goes first. Null means no dialog, which sends save() to the fallback
// folder.
std::unique_ptr<backend::SaveDialog> makeDialog() {
    if (auto& f = factorySlot()) return f();
    if (backend::installed() && !backend::current().showsDialogs()) return nullptr;
    return backend::makeZenityDialog();
}

// Gives the event type to send, so the result can be stored as an outcome as it is.
const char* writeOut(const std::string& path, const std::string& text) {
    std::string error;
    if (sys::File::saveContent(path, text, &error)) return Event::COMPLETE;
    TRACE("could not save " + path + ": " + error);
    return Event::IO_ERROR;
}

} // namespace

// One save in flight. The stage's frame listener keeps it alive and polls it, so a name the player
// confirms is written even when the FileReference has gone; the outcome only goes to a live one.
struct FileReference::Pending {
    // Not owned; the FileReference's destructor sets it to null.
    FileReference* target = nullptr;
    std::unique_ptr<backend::SaveDialog> dialog;
    std::string text;
    // Null while the dialog is undecided; save() sets it at once for a refusal or a fallback
    // write.
    const char* outcome = nullptr;
    std::weak_ptr<DisplayObject> stage;
    DisplayObject::ListenerHandle listener = 0;

    void frame() {
        // An outcome set by save() skips the poll and goes out at the first frame.
        if (!outcome && dialog) {
            switch (dialog->poll()) {
            case backend::SaveDialog::State::Running:
                return;
            case backend::SaveDialog::State::Chosen:
                outcome = writeOut(dialog->path(), text);
                break;
            case backend::SaveDialog::State::Cancelled:
                outcome = Event::CANCEL;
                break;
            case backend::SaveDialog::State::Failed:
                TRACE("the save dialog failed");
                outcome = Event::IO_ERROR;
                break;
            }
        }
        if (!outcome) return;
        FileReference* t = target;
        // Once the record has left inflight the destructor can no longer clear target, so only the
        // local copy is used from here.
        target = nullptr;
        std::shared_ptr<Pending> self; // keeps this alive past the listener's removal
        if (t) {
            auto it = std::find_if(t->inflight.begin(), t->inflight.end(),
                                   [this](const auto& q) { return q.get() == this; });
            if (it != t->inflight.end()) {
                self = *it;
                t->inflight.erase(it);
            }
            // A refused save is not the pending one and leaves the open dialog's record in place.
            // Clearing this before deliver() lets a listener start the next save at once.
            if (t->pending.get() == this) t->pending.reset();
        }
        if (auto s = stage.lock()) s->removeEventListener(listener);
        if (t) t->deliver(outcome);
    }
};

FileReference::FileReference() = default;

FileReference::~FileReference() {
    // The records live on in the stage's listeners and must not call back into a destroyed object.
    for (auto& p : inflight)
        p->target = nullptr;
}

FileReference::ListenerHandle FileReference::addEventListener(const std::string& type, Listener fn,
                                                              const std::shared_ptr<PropertyHolder>& owner) {
    // Handles start at 1, so 0 can mean that nothing was added.
    if (!fn) return 0;
    // An expired weak pointer cannot tell a dead owner from none, hence the separate flag.
    listeners.push_back({nextHandle, type, std::move(fn), owner, owner != nullptr, owner::current()});
    return nextHandle++;
}

void FileReference::removeEventListener(ListenerHandle handle) {
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [handle](const Entry& e) { return e.handle == handle; }),
                    listeners.end());
}

bool FileReference::hasEventListener(const std::string& type) const {
    return std::any_of(listeners.begin(), listeners.end(), [&](const Entry& e) { return e.type == type; });
}

bool FileReference::saving() const { return pending != nullptr; }

std::string FileReference::plainName(const std::string& name) {
    // The last path part, without control characters.
    const size_t cut = name.find_last_of("/\\");
    // Both kinds of slash cut: "a/b\c.json" gives "c.json", and "a/" leaves nothing and ends as
    // the default name.
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    std::string out;
    for (char c : base) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, which keeps UTF-8 letters; without the unsigned cast they could
        // be negative and be dropped.
        if (u >= 0x20 && u != 0x7F && c != ':') out.push_back(c);
    }
    if (out.empty() || out == "." || out == ".." || !sys::FileSystem::isSafeName(out)) return "chart.json";
    return out;
}

std::string FileReference::fallbackFolder() { return "charts"; }

void FileReference::setDialogFactory(DialogFactory factory) { factorySlot() = std::move(factory); }

void FileReference::save(const std::string& text, const std::string& defaultName) {
    auto p = std::make_shared<Pending>();
    p->target = this;
    const std::string name = plainName(defaultName);
    if (pending) {
        TRACE("a save dialog is open already");
        p->outcome = Event::IO_ERROR;
    } else {
        p->text = text;
        p->dialog = makeDialog();
        // A dialog that does not start is dropped, so the fallback below serves this case too.
        if (p->dialog && !p->dialog->start(name)) {
            TRACE("the save dialog could not be opened; saving under " + fallbackFolder() + "/");
            p->dialog.reset();
        }
        if (!p->dialog) {
            // No dialog: straight into the game's charts folder.
            sys::FileSystem::createDirectory(fallbackFolder());
            p->outcome = writeOut(fallbackFolder() + "/" + name, text);
        }
        // Set after a fallback write as well, so saving() is true until the outcome is delivered
        // and another save before then is refused.
        pending = p;
    }
    // The outcome follows on the main thread at a frame to come, never inside save().
    auto& stage = Lib::stage();
    p->stage = stage.weak_from_this();
    inflight.push_back(p);
    p->listener = stage.addEventListener(Event::ENTER_FRAME, [p](const Event&) { p->frame(); });
}

void FileReference::deliver(const char* type) {
    Event e;
    e.type = type;
    // Listeners may add or remove entries while they run, so the loop walks a copy; one removed
    // during delivery can still be called this time.
    auto copy = listeners;
    for (auto& l : copy) {
        if (l.type != type) continue;
        if (l.hasOwner) {
            auto o = l.owner.lock();
            if (!o || o->isDestroyed()) continue;
        }
        owner::Scope runAs(l.runsAs);
        // A listener that throws a std::exception does not keep the others from hearing the
        // outcome.
        try {
            l.fn(e);
        } catch (const std::exception& ex) {
            TRACE(std::string("a save listener failed: ") + ex.what());
        }
    }
}

} // namespace openfl
