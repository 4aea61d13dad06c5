#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Asset ids to files under the asset root (the folder holding assets/ and mods/):
//   "assets/<p>"                      -> assets/<p>   (the default library, also "preload:"/"default:")
//   "<lib>:assets/<lib>/<p>"          -> assets/<lib>/<p> for the libraries shared, songs, sm and week<N>
// Ids are case-sensitive; under assets/sm/ (imported charts) a case-insensitive match is used, with a log
// line. Once the mod overlay is on, <modRoot>/<dir>/<p> overrides assets/<p>.
//
// It sits below everything that loads files by id (text, sound, fonts, images), so each of them finds its
// files the same way; openfl's Assets offers it under its own name.
class AssetIds {
public:
    // "" goes back to the default: $MIREFANG_ASSET_ROOT, else the working directory.
    static void setRoot(const std::string& root);
    static std::string root();

    // Turns the overlay on (the title screen does, with "mods" and {"introMod"}); later dirs win.
    static void enableModOverlay(const std::string& modRoot, const std::vector<std::string>& dirs);
    static void disableModOverlay();

    // The relative file path an id names ("assets/shared/images/x.png"), without looking at the disk;
    // nothing for malformed ids, unknown libraries and paths that leave the tree.
    static std::optional<std::string> pathOf(std::string_view id);
    // The file that serves the id (overlay, exact name, then the case-insensitive match); nothing when
    // there is none. No log line: callers that give up report it.
    static std::optional<std::string> resolve(std::string_view id);
    // The file a loader opens for an id. Ids resolve under the asset roots only: a missing asset gives its
    // would-be file there (the loader reports it), and anything else gives "" (ids leading out of the tree
    // - a ".." part or an absolute path - with a log line), so content can never open files elsewhere.
    // The one exception is a plain path a caller has named on purpose through filePath/allowFilesUnder.
    static std::string fileFor(std::string_view id);
    // Marks a plain path as meant (a file the user picked, a tool's input) and gives it back: loaders then
    // open it as given wherever it is.
    static std::string filePath(std::string_view path);
    // Every file under the folder may be named by its plain path (test fixture trees).
    static void allowFilesUnder(std::string_view folder);
};

} // namespace sys
