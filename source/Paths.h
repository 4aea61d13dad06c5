#pragma once
#include <memory>
#include <optional>
#include <string>

#include "openfl/utils/Assets.h"

class FlxAtlasFrames;
class FlxGraphic;

// Short asset keys to asset ids: "assets/<p>" in the default library, "<lib>:assets/<lib>/<p>" elsewhere.
class Paths {
public:
    using Library = std::optional<std::string>;

    static constexpr const char* SOUND_EXT = "ogg";
    // The current library in lower case; none until a song is loaded through the menus.
    static Library currentLevel;

    static void setCurrentLevel(const std::string& name);

    static std::string getPreloadPath(const std::string& file);
    static std::string getLibraryPathForce(const std::string& file, const std::string& library);
    static std::string getLibraryPath(const std::string& file, const std::string& library = "preload");
    // A given library is used as it is; otherwise the current library, then "shared", is tried for an asset
    // that exists, and the default library's id is the answer when neither has it.
    static std::string getPath(const std::string& file, openfl::AssetType type, const Library& library);

    static std::string file(const std::string& file, openfl::AssetType type = openfl::AssetType::TEXT,
                            const Library& library = std::nullopt);
    static std::string txt(const std::string& key, const Library& library = std::nullopt);
    static std::string xml(const std::string& key, const Library& library = std::nullopt);
    static std::string json(const std::string& key, const Library& library = std::nullopt);
    static std::string lua(const std::string& key, const Library& library = std::nullopt);
    static std::string luaImage(const std::string& key, const Library& library = std::nullopt);
    static std::string image(const std::string& key, const Library& library = std::nullopt);
    static std::string sound(const std::string& key, const Library& library = std::nullopt);
    static std::string soundRandom(const std::string& key, int min, int max,
                                   const Library& library = std::nullopt);
    static std::string music(const std::string& key, const Library& library = std::nullopt);
    static std::string video(const std::string& key, const Library& library = std::nullopt);
    static std::string font(const std::string& key);
    // Sprite atlases: the image "images/<key>.png" and its description "images/<key>.xml" (sparrow) or
    // ".txt" (packer). A character's image is looked up under "characters/" in whatever library holds it,
    // while its description comes from the given library.
    static std::shared_ptr<FlxAtlasFrames>
    getSparrowAtlas(const std::string& key, const Library& library = std::nullopt, bool isCharacter = false);
    static std::shared_ptr<FlxAtlasFrames>
    getPackerAtlas(const std::string& key, const Library& library = std::nullopt, bool isCharacter = false);

    static std::string inst(const std::string& song);
    static std::string voices(const std::string& song);

    // The start-up screen's preloaded character image; a key it does not hold is loaded the usual way.
    static std::shared_ptr<FlxGraphic> imageCached(const std::string& key);

    // The file an image asset id would be decoded from, or "" when the graphics cache already holds it
    // (for decoding pictures ahead of the screen that shows them).
    static std::string imageFileToDecode(const std::string& id);
    // The same for the image of a character atlas: "" as well when the start-up cache holds it.
    static std::string characterImageFileToDecode(const std::string& key);

    // The one song-name rule for every folder a song's files live in (charts, audio, offsets, replays,
    // modcharts): Song::folderName (blanks to "-", lower case, the two old folder names), then made one
    // plain path component: "/", "\\", ":" and NUL become "-", and a name that is empty or only dots
    // becomes as many dashes (at least one).
    static std::string songFolder(const std::string& song);
    // The asset id of a song's chart: "data/<songFolder(song)>/<chart name in lower case>.json" by the
    // library lookup (the current library, then "shared", then the default one). The chart name keeps its
    // blanks and is made one component the same way. `chartName` is the song name with "-easy" or
    // "-hard" appended for those difficulties.
    static std::string chart(const std::string& chartName, const std::string& song);
};
