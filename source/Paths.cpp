/*
 * Turns short asset keys into asset ids and loads the pictures behind sprite atlases. The typed
 * helpers add a folder and an extension and pass the result to getPath, which picks the library.
 * Song files take their folder name from songFolder, so charts, audio and offset files of one song
 * agree on it. Character pictures can also come from the start-up cache in Caching::bitmapData,
 * and the two functions that name files for decoding ahead have to follow the same choice as the
 * loading code.
 */
#include "Paths.h"

#include <algorithm>

#include "Caching.h"
#include "Settings.h"
#include "Song.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"

using openfl::AssetType;

Paths::Library Paths::currentLevel;

void Paths::setCurrentLevel(const std::string& name) { currentLevel = strings::toLower(name); }

std::string Paths::getPreloadPath(const std::string& file) { return "assets/" + file; }

std::string Paths::getLibraryPathForce(const std::string& file, const std::string& library) {
    return library + ":assets/" + library + "/" + file;
}

std::string Paths::getLibraryPath(const std::string& file, const std::string& library) {
    // The default library's ids carry no library prefix, so its two names are handled before the
    // "<lib>:" form is built.
    if (library == "preload" || library == "default") return getPreloadPath(file);
    return getLibraryPathForce(file, library);
}

std::string Paths::getPath(const std::string& file, AssetType type, const Library& library) {
    if (library) return getLibraryPath(file, *library);
    // With the current library "week6", "images/a.png" is tried as
    // "week6:assets/week6/images/a.png", then as "shared:assets/shared/images/a.png", and ends as
    // "assets/images/a.png". That last id is returned without asking whether it exists, so a
    // caller that cares must check.
    if (currentLevel) {
        std::string level = getLibraryPathForce(file, *currentLevel);
        if (openfl::Assets::exists(level, type)) return level;
        std::string shared = getLibraryPathForce(file, "shared");
        if (openfl::Assets::exists(shared, type)) return shared;
    }
    return getPreloadPath(file);
}

std::string Paths::file(const std::string& f, AssetType type, const Library& library) {
    return getPath(f, type, library);
}
std::string Paths::txt(const std::string& key, const Library& library) {
    return getPath(key + ".txt", AssetType::TEXT, library);
}
std::string Paths::xml(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".xml", AssetType::TEXT, library);
}
std::string Paths::json(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".json", AssetType::TEXT, library);
}
std::string Paths::lua(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".lua", AssetType::TEXT, library);
}
std::string Paths::luaImage(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".png", AssetType::IMAGE, library);
}
std::string Paths::image(const std::string& key, const Library& library) {
    return getPath("images/" + key + ".png", AssetType::IMAGE, library);
}
std::string Paths::sound(const std::string& key, const Library& library) {
    return getPath("sounds/" + key + "." + SOUND_EXT, AssetType::SOUND, library);
}
std::string Paths::soundRandom(const std::string& key, int min, int max, const Library& library) {
    // The number is appended to the key before the extension: "missnote" with 1 to 3 gives for
    // example "missnote2".
    return sound(key + std::to_string(FlxG::random.int_(min, max)), library);
}
std::string Paths::music(const std::string& key, const Library& library) {
    return getPath("music/" + key + "." + SOUND_EXT, AssetType::MUSIC, library);
}
std::string Paths::video(const std::string& key, const Library& library) {
    TRACE("assets/videos/" + key + ".mp4");
    return getPath("videos/" + key + ".mp4", AssetType::BINARY, library);
}
std::string Paths::font(const std::string& key) { return "assets/fonts/" + key; }

namespace {

// One plain path component: no separator, no drive mark, and never "", "." or "..".
std::string oneComponent(std::string name) {
    // Separators go first, so "a/b" becomes "a-b" and stays one name. The test for dots follows,
    // because ".." holds none of the replaced characters and would still mean the parent folder;
    // it becomes "--".
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') c = '-';
    if (name.find_first_not_of('.') == std::string::npos)
        name = std::string(std::max<size_t>(name.size(), 1), '-');
    return name;
}

} // namespace

std::string Paths::songFolder(const std::string& song) { return oneComponent(Song::folderName(song)); }

std::string Paths::chart(const std::string& chartName, const std::string& song) {
    // The folder and the file name are cleaned separately, so the only slash in the key is the one
    // put between them here.
    return json(songFolder(song) + "/" + oneComponent(strings::toLower(chartName)));
}

std::string Paths::inst(const std::string& song) {
    // Audio has a fixed "songs" library, so neither the current library nor "shared" is searched.
    return "songs:assets/songs/" + songFolder(song) + "/Inst." + SOUND_EXT;
}
std::string Paths::voices(const std::string& song) {
    return "songs:assets/songs/" + songFolder(song) + "/Voices." + SOUND_EXT;
}

namespace {

// A character's image by the usual lookup (current library, then shared, then the default one).
std::string characterImageId(const std::string& key) { return Paths::image("characters/" + key); }

std::shared_ptr<FlxGraphic> characterImageByLookup(const std::string& key) {
    return FlxGraphic::fromAssetKey(characterImageId(key));
}

bool usesStartupCache() { return Settings::read(Setting::cacheImages); }

using AtlasBuilder = std::shared_ptr<FlxAtlasFrames> (*)(std::shared_ptr<FlxGraphic>, const std::string&);

// Both atlas kinds: a character's image from the start-up cache while "cacheImages" is on, else by the
// lookup; its description from the given library. Other atlases take both from "images/".
std::shared_ptr<FlxAtlasFrames> buildAtlas(const std::string& key, const Paths::Library& library,
                                           bool isCharacter, const char* extension, AtlasBuilder build) {
    if (isCharacter) {
        // The given library counts only for the description here; the character's picture is found
        // by its key alone.
        auto image = usesStartupCache() ? Paths::imageCached(key) : characterImageByLookup(key);
        return build(image, Paths::file("images/characters/" + key + extension, AssetType::TEXT, library));
    }
    return build(FlxGraphic::fromAssetKey(Paths::image(key, library)),
                 Paths::file("images/" + key + extension, AssetType::TEXT, library));
}

} // namespace

std::shared_ptr<FlxGraphic> Paths::imageCached(const std::string& key) {
    auto it = Caching::bitmapData.find(key);
    // An entry holding a null picture counts as absent, so the caller gets a loaded picture
    // instead of the null.
    if (it == Caching::bitmapData.end() || !it->second) {
        // Not preloaded (the cache is filled only while "cacheImages" is on): load it the usual way.
        TRACE("finding " + key + " - not cached, loading it");
        return characterImageByLookup(key);
    }
    const auto& g = it->second;
    TRACE("finding " + key + " - BitmapData(" + std::to_string(g->width()) + "x" +
          std::to_string(g->height()) + ")");
    return g;
}

std::string Paths::imageFileToDecode(const std::string& id) {
    // An id already in the graphics cache needs no decoding, and "" tells the caller to skip it.
    if (FlxG::bitmap.get(id)) return "";
    return openfl::Assets::fileFor(id);
}

std::string Paths::characterImageFileToDecode(const std::string& key) {
    // Follows the order of buildAtlas and imageCached: the start-up cache is asked only while its
    // setting is on, then the usual lookup. If the two differed, a file would be decoded that is
    // not the one used later.
    if (usesStartupCache()) {
        auto it = Caching::bitmapData.find(key);
        if (it != Caching::bitmapData.end() && it->second) return "";
    }
    return imageFileToDecode(characterImageId(key));
}

std::shared_ptr<FlxAtlasFrames> Paths::getSparrowAtlas(const std::string& key, const Library& library,
                                                       bool isCharacter) {
    return buildAtlas(key, library, isCharacter, ".xml", &FlxAtlasFrames::fromSparrow);
}

std::shared_ptr<FlxAtlasFrames> Paths::getPackerAtlas(const std::string& key, const Library& library,
                                                      bool isCharacter) {
    return buildAtlas(key, library, isCharacter, ".txt", &FlxAtlasFrames::fromSpriteSheetPacker);
}
