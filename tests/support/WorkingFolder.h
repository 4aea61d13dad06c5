#pragma once
#include <filesystem>
#include <string>

#include "engine/TempFolder.h"

// A fresh folder as the working directory for the scope, empty or holding a copy of a fixture tree, for
// the screens that read and write relative to it. The old working directory comes back, and the folder
// goes with everything in it, at the end.
class WorkingFolder {
public:
    // `fixtureTree`: a folder of the source tree (for example "tests/fixtures/menus/freeplay") whose
    // contents are copied in; empty for an empty folder.
    explicit WorkingFolder(const std::string& fixtureTree = "") {
        if (!fixtureTree.empty())
            std::filesystem::copy(std::filesystem::path(MIREFANG_SOURCE_DIR) / fixtureTree, folder.path(),
                                  std::filesystem::copy_options::recursive);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
    }
    ~WorkingFolder() {
        std::error_code ec;
        std::filesystem::current_path(previous, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return folder.path(); }
    std::string str() const { return folder.str(); }
    std::string operator/(const std::string& relative) const { return folder / relative; }

private:
    TempFolder folder;
    std::filesystem::path previous;
};
