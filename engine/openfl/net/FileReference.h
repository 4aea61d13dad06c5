#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "openfl/events/Event.h"

namespace backend {
class SaveDialog;
}

namespace openfl {

// Saves text to a file the player picks. save() opens the system's save dialog without blocking the
// frame; exactly one of "complete", "cancel" or "ioError" follows, on the main thread, at a later frame.
// Without a dialog program (or on the headless backend) the file goes to charts/<name> under the game's
// folder. Listeners added with an owner die with it; a FileReference that goes away hears nothing, but a
// name the player already confirmed is still written.
class FileReference : public std::enable_shared_from_this<FileReference> {
public:
    using Listener = std::function<void(const Event&)>;
    using ListenerHandle = uint64_t;

    FileReference();
    ~FileReference();
    FileReference(const FileReference&) = delete;
    FileReference& operator=(const FileReference&) = delete;

    ListenerHandle addEventListener(const std::string& type, Listener fn,
                                    const std::shared_ptr<PropertyHolder>& owner = nullptr);
    void removeEventListener(ListenerHandle handle);
    bool hasEventListener(const std::string& type) const;

    // defaultName is cut to a plain file name (no folders, separators or control characters). A save
    // while one is open is refused with "ioError".
    void save(const std::string& text, const std::string& defaultName);
    bool saving() const;

    // The plain file name save() proposes for a given name ("" when nothing is left: "chart.json").
    static std::string plainName(const std::string& name);
    // Where the fallback writes ("charts/" under the working folder).
    static std::string fallbackFolder();

    // Tests put a fake dialog in (null: the system's again).
    using DialogFactory = std::function<std::unique_ptr<backend::SaveDialog>()>;
    static void setDialogFactory(DialogFactory factory);

private:
    struct Pending;
    struct Entry {
        ListenerHandle handle;
        std::string type;
        Listener fn;
        std::weak_ptr<PropertyHolder> owner;
        bool hasOwner;
        uint64_t runsAs;
    };
    std::vector<Entry> listeners;
    ListenerHandle nextHandle = 1;
    std::shared_ptr<Pending> pending;               // the open dialog
    std::vector<std::shared_ptr<Pending>> inflight; // every outcome still to come
    void deliver(const char* type);
    friend struct Pending;
};

} // namespace openfl
