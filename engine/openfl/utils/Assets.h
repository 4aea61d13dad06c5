#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace openfl {

enum class AssetType { TEXT, IMAGE, SOUND, MUSIC, BINARY };

// Asset ids to files under the asset root (the folder holding assets/ and mods/):
//   "assets/<p>"                      -> assets/<p>   (the default library, also "preload:"/"default:")
//   "<lib>:assets/<lib>/<p>"          -> assets/<lib>/<p> for the libraries shared, songs, sm and week<N>
// Ids are case-sensitive; under assets/sm/ (imported charts) a case-insensitive match is used, with a log
// line. Once the mod overlay is on, <modRoot>/<dir>/<p> overrides assets/<p>.
//
// Images and sounds (getBitmapData, getSound, cached) live beside this class in their own files and find
// their files through resolve() and exists().
class Assets {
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

    // The kind a file's extension makes it: images, sounds (SOUND; MUSIC asks for the same files),
    // known binary kinds (video, fonts, archives), and TEXT for the rest.
    static AssetType typeOfPath(std::string_view path);
    // The asset is there and its extension suits the type; BINARY accepts any file.
    static bool exists(std::string_view id, AssetType type = AssetType::BINARY);

    // A missing asset gives a log line and empty text or bytes.
    static std::string getText(std::string_view id);
    static std::vector<uint8_t> getBytes(std::string_view id);
};

} // namespace openfl
