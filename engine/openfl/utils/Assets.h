#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/AssetIds.h"

namespace openfl {

enum class AssetType { TEXT, IMAGE, SOUND, MUSIC, BINARY };

// Assets by id: the id-to-file rules of sys::AssetIds (root, mod overlay, resolve, fileFor, ...) under
// the name the game uses, and the loaders of text and bytes. Images and sounds (getBitmapData, getSound,
// cached) live beside this class in their own files and find their files through resolve() and exists().
class Assets : public sys::AssetIds {
public:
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
