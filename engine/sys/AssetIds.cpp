/*
 * Turns asset ids into file paths and decides which plain paths loaders may open. pathOf checks
 * only the text of an id; resolve builds on it and looks at the disk; fileFor tries resolve, then
 * the paths named on purpose, then the place where the asset would be. Two shared states have a
 * mutex each: the settings, copied out so that resolve touches the disk without holding their
 * lock, and the plain paths that filePath and allowFilesUnder add to.
 */
#include "sys/AssetIds.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "core/Log.h"
#include "core/Strings.h"
#include "sys/FileSystem.h"

namespace sys {
namespace {

struct Settings {
    std::string root; // empty: default
    bool overlay = false;
    std::string modRoot;
    std::vector<std::string> modDirs;
};

std::mutex mutex;
Settings settings;

Settings snapshot() {
    std::lock_guard lock(mutex);
    return settings;
}

std::string effectiveRoot(const Settings& s) {
    if (!s.root.empty()) return s.root;
    const char* env = std::getenv("MIREFANG_ASSET_ROOT");
    if (env && *env) return env;
    return ".";
}

std::string join(const std::string& root, std::string_view relative) {
    // Plain "assets/..." paths when the root is the working directory.
    if (root == ".") return std::string(relative);
    return FileSystem::fromPath(FileSystem::toPath(root) / FileSystem::toPath(relative));
}

bool isLevelLibrary(std::string_view name) {
    // A number is required: "week12" passes, "week" and "week1a" do not.
    if (!strings::startsWith(name, "week") || name.size() == 4) return false;
    for (char c : name.substr(4))
        if (c < '0' || c > '9') return false;
    return true;
}

bool isNamedLibrary(std::string_view name) {
    return name == "shared" || name == "songs" || name == "sm" || isLevelLibrary(name);
}

// Each part of the path must be a plain name, so that an id can never reach outside the tree.
bool plainRelative(std::string_view path) {
    if (path.empty()) return false;
    // The explicit length of 3 makes the NUL character part of the set; without it the view would
    // end before the NUL.
    if (path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    for (const std::string& part : strings::split(path, "/"))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// Plain paths callers named on purpose. Function-local, so static set-up code may already add to it.
struct PlainFiles {
    std::mutex mutex;
    // The transparent std::less<> lets count take a string_view without building a string.
    std::set<std::string, std::less<>> files;
    std::vector<std::string> folders;
};

PlainFiles& plainFiles() {
    static PlainFiles plain;
    return plain;
}

std::vector<std::string> pathParts(std::string_view path) {
    std::string slashed(path);
    // Backslashes count as separators here, so the ".." in "a\..\b" is seen by hasParentPart.
    for (char& c : slashed)
        if (c == '\\') c = '/';
    return strings::split(slashed, "/");
}

bool hasParentPart(std::string_view path) {
    for (const std::string& part : pathParts(path))
        if (part == "..") return true;
    return false;
}

bool isAbsolute(std::string_view path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
    return path.size() >= 2 && path[1] == ':'; // a drive letter
}

bool namedOnPurpose(std::string_view path) {
    if (path.empty()) return false;
    PlainFiles& plain = plainFiles();
    std::lock_guard lock(plain.mutex);
    // Comes before the ".." test: a path given to filePath is accepted exactly as written, while
    // one that merely lies under an allowed folder may not contain "..".
    if (plain.files.count(path)) return true;
    if (hasParentPart(path)) return false;
    for (const std::string& folder : plain.folders)
        if (FileSystem::staysUnder(folder, path)) return true;
    return false;
}

} // namespace

void AssetIds::setRoot(const std::string& root) {
    std::lock_guard lock(mutex);
    settings.root = root;
}

std::string AssetIds::root() { return effectiveRoot(snapshot()); }

void AssetIds::enableModOverlay(const std::string& modRoot, const std::vector<std::string>& dirs) {
    std::vector<std::string> kept;
    for (const std::string& dir : dirs) {
        if (FileSystem::isSafeName(dir))
            kept.push_back(dir);
        else
            TRACE("mod folder name refused: \"" + dir + "\"");
    }
    // Returning here leaves the settings of an earlier call as they were.
    if (!plainRelative(modRoot)) {
        TRACE("mod root refused: \"" + modRoot + "\"");
        return;
    }
    std::lock_guard lock(mutex);
    settings.overlay = true;
    settings.modRoot = modRoot;
    // Replaces the folders of an earlier call; nothing is merged.
    settings.modDirs = std::move(kept);
}

void AssetIds::disableModOverlay() {
    std::lock_guard lock(mutex);
    settings.overlay = false;
    settings.modRoot.clear();
    settings.modDirs.clear();
}

std::optional<std::string> AssetIds::pathOf(std::string_view id) {
    std::string_view path = id;
    const size_t colon = id.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view library = id.substr(0, colon);
        path = id.substr(colon + 1);
        // "songs:assets/songs/a.ogg" gives "assets/songs/a.ogg", but "songs:assets/shared/a.ogg"
        // is refused because library and folder differ. The two default names need no folder of
        // their own.
        if (library != "preload" && library != "default") {
            if (!isNamedLibrary(library)) return std::nullopt;
            const std::string prefix = "assets/" + std::string(library) + "/";
            if (!strings::startsWith(path, prefix)) return std::nullopt;
        }
    }
    // Runs on the part after the first colon, so a second colon is refused by plainRelative.
    if (!strings::startsWith(path, "assets/") || !plainRelative(path)) return std::nullopt;
    return std::string(path);
}

std::optional<std::string> AssetIds::resolve(std::string_view id) {
    const std::optional<std::string> relative = pathOf(id);
    if (!relative) return std::nullopt;
    // One copy serves the whole lookup, so root and overlay belong together even if another thread
    // changes them meanwhile.
    const Settings s = snapshot();
    const std::string base = effectiveRoot(s);
    if (s.overlay) {
        const std::string inner = relative->substr(std::string_view("assets/").size());
        // Backwards, so that later folders win: with {"a", "b"}, "assets/x.png" is looked for in
        // b, then in a, then under assets/.
        for (auto dir = s.modDirs.rbegin(); dir != s.modDirs.rend(); ++dir) {
            const std::string candidate = join(base, s.modRoot + "/" + *dir + "/" + inner);
            if (FileSystem::isFile(candidate)) return candidate;
        }
    }
    const std::string exact = join(base, *relative);
    if (FileSystem::isFile(exact)) return exact;
    // Imported chart folders come from other systems with other ideas of case.
    constexpr std::string_view imported = "assets/sm/";
    if (strings::startsWith(*relative, imported)) {
        const std::optional<std::string> loose = FileSystem::findIgnoringCase(
            join(base, imported), std::string_view(*relative).substr(imported.size()));
        if (loose && FileSystem::isFile(*loose)) {
            TRACE("asset " + std::string(id) + " found as " + *loose + " (case differs)");
            return loose;
        }
    }
    return std::nullopt;
}

std::string AssetIds::fileFor(std::string_view id) {
    // An existing asset wins over a plain path with the same text.
    if (auto file = resolve(id)) return *file;
    if (namedOnPurpose(id)) return std::string(id);
    // The id is well formed but no file serves it. The path returned lies under the asset root,
    // never in a mod folder.
    if (auto relative = pathOf(id)) return join(root(), *relative);
    if (isAbsolute(id) || hasParentPart(id))
        TRACE("refused \"" + std::string(id) + "\": asset ids stay inside the asset folders");
    return {};
}

std::string AssetIds::filePath(std::string_view path) {
    PlainFiles& plain = plainFiles();
    std::lock_guard lock(plain.mutex);
    // The text is kept as given, so another spelling of the same file isn't covered by this entry.
    // Naming a path twice changes nothing.
    plain.files.emplace(path);
    return std::string(path);
}

void AssetIds::allowFilesUnder(std::string_view folder) {
    if (folder.empty()) return;
    PlainFiles& plain = plainFiles();
    std::lock_guard lock(plain.mutex);
    plain.folders.emplace_back(folder);
}

} // namespace sys
