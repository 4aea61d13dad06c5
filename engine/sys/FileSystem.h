#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Paths are UTF-8 text with "/" separators. Failures give false or an empty result, never a throw.
class FileSystem {
public:
    static bool exists(std::string_view path);
    static bool isDirectory(std::string_view path);
    static bool isFile(std::string_view path);
    // Creates every missing folder on the way; true when the folder is there afterwards.
    static bool createDirectory(std::string_view path);
    // Entry names only, sorted byte-wise; empty (and a log line) when the folder cannot be listed.
    static std::vector<std::string> readDirectory(std::string_view path);
    // Never replaces: false when `to` already exists (or the move fails), and nothing changes.
    static bool rename(std::string_view from, std::string_view to);
    static bool deleteFile(std::string_view path);

    // The working directory, ending in "/".
    static std::string cwdPath();

    // A name fit to put in a path: one component, so not empty, "." or "..", and without "/", "\\", ":" or
    // NUL. Dots inside the name are fine ("Wait...").
    static bool isSafeName(std::string_view name);
    // True when `path`, lexically normalised (no link resolution), lies strictly inside `base`.
    // Relative paths count from the working directory.
    static bool staysUnder(std::string_view base, std::string_view path);

    // `relative` under `base`, matching each name without regard to ASCII case when the exact one is
    // missing; the exact path wins. Nothing when no file or folder matches.
    static std::optional<std::string> findIgnoringCase(std::string_view base, std::string_view relative);

    // UTF-8 text to and from std::filesystem paths (on Windows a plain std::string is not UTF-8).
    static std::filesystem::path toPath(std::string_view utf8);
    static std::string fromPath(const std::filesystem::path& path);
};

} // namespace sys
