#pragma once
#include <memory>
#include <string>

namespace backend {

// A save-file dialog running beside the game: started once, then polled each frame until it answers.
class SaveDialog {
public:
    enum class State { Running, Chosen, Cancelled, Failed };
    virtual ~SaveDialog() = default;
    // Opens the dialog proposing a plain file name; false when it could not be started.
    virtual bool start(const std::string& proposedName) = 0;
    // Never blocks. Once Chosen, path() is the file the player picked.
    virtual State poll() = 0;
    virtual std::string path() const = 0;
};

// zenity's save dialog, run from argv (no shell); null when zenity is not on the PATH or the platform
// cannot run it. Exit 0 with a path: Chosen; exit 1: Cancelled; anything else: Failed.
std::unique_ptr<SaveDialog> makeZenityDialog();

} // namespace backend
