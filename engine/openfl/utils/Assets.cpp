/*
 * Sorts assets by file extension and loads text and bytes by id. Every lookup goes through
 * resolve() first; the kind then comes from the file it found, not from the id, and the loaders
 * hand that file to sys::File.
 */
#include "openfl/utils/Assets.h"

#include "core/Log.h"
#include "core/Strings.h"
#include "sys/File.h"

namespace openfl {
namespace {

std::string lowerExtension(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension and counts
    // as TEXT, while "a/B.PNG" gives "png".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return strings::toLower(path.substr(dot + 1));
}

} // namespace

AssetType Assets::typeOfPath(std::string_view path) {
    const std::string ext = lowerExtension(path);
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "gif")
        return AssetType::IMAGE;
    if (ext == "ogg" || ext == "wav" || ext == "mp3" || ext == "flac") return AssetType::SOUND;
    if (ext == "mp4" || ext == "webm" || ext == "ttf" || ext == "otf" || ext == "zip" || ext == "bin")
        return AssetType::BINARY;
    return AssetType::TEXT;
}

bool Assets::exists(std::string_view id, AssetType type) {
    const std::optional<std::string> file = resolve(id);
    if (!file) return false;
    if (type == AssetType::BINARY) return true;
    const AssetType kind = typeOfPath(*file);
    // typeOfPath never answers MUSIC, so comparing the kinds directly would always fail here.
    if (type == AssetType::MUSIC) return kind == AssetType::SOUND;
    return kind == type;
}

std::string Assets::getText(std::string_view id) {
    const std::optional<std::string> file = resolve(id);
    if (!file) {
        TRACE("asset not found: " + std::string(id));
        return {};
    }
    // A file that was found but gives no content ends as empty text, with no line logged here.
    return sys::File::getContent(*file).value_or(std::string());
}

std::vector<uint8_t> Assets::getBytes(std::string_view id) {
    const std::optional<std::string> file = resolve(id);
    if (!file) {
        TRACE("asset not found: " + std::string(id));
        return {};
    }
    return sys::File::getBytes(*file).value_or(std::vector<uint8_t>());
}

} // namespace openfl
