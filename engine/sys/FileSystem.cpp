/*
 * Wraps std::filesystem behind UTF-8 strings: toPath takes text in, fromPath brings results back,
 * and no state is kept between calls. Beyond the thin wrappers, two functions work component by
 * component: staysUnder compares normalised paths as text, while findIgnoringCase walks the disk
 * and builds on readDirectory, whose sorted order decides which name it picks.
 */
#include "sys/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/Log.h"
#include "core/Strings.h"

#if defined(__linux__)
#include <fcntl.h>
#endif

namespace fs = std::filesystem;

namespace sys {

fs::path FileSystem::toPath(std::string_view utf8) {
    // The char8_t string marks the text as UTF-8; from plain char, Windows would decode it by the
    // active code page.
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string FileSystem::fromPath(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

bool FileSystem::exists(std::string_view path) {
    std::error_code ec;
    return fs::exists(toPath(path), ec);
}

bool FileSystem::isDirectory(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(toPath(path), ec);
}

bool FileSystem::isFile(std::string_view path) {
    std::error_code ec;
    return fs::is_regular_file(toPath(path), ec);
}

bool FileSystem::createDirectory(std::string_view path) {
    std::error_code ec;
    const fs::path p = toPath(path);
    fs::create_directories(p, ec);
    if (fs::is_directory(p)) return true;
    TRACE("cannot create folder " + std::string(path) + ": " + ec.message());
    return false;
}

std::vector<std::string> FileSystem::readDirectory(std::string_view path) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(toPath(path), ec);
    if (ec) {
        TRACE("cannot list folder " + std::string(path) + ": " + ec.message());
        return names;
    }
    // A failed increment turns `it` into the end iterator, so the loop stops and the names
    // gathered so far are still returned.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        names.push_back(fromPath(it->path().filename()));
    }
    if (ec) TRACE("listing of folder " + std::string(path) + " stopped early: " + ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileSystem::rename(std::string_view from, std::string_view to) {
    const fs::path source = toPath(from);
    const fs::path target = toPath(to);
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present: it can be moved,
    // and as a target it blocks the move.
    if (!fs::exists(fs::symlink_status(source, ec))) return false;
    if (fs::exists(fs::symlink_status(target, ec))) return false;
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    // Atomic no-replace where the kernel and file system offer it; the check above covers the rest.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes can mean that the kernel or file system lacks the flag, so the plain rename
    // gets a try; other errors, such as a target that appeared after the check, are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    fs::rename(source, target, ec);
    return !ec;
}

bool FileSystem::deleteFile(std::string_view path) {
    std::error_code ec;
    const fs::path p = toPath(path);
    // fs::remove would also delete an empty folder, so folders are turned away first.
    if (fs::is_directory(p, ec)) return false;
    return fs::remove(p, ec);
}

std::string FileSystem::cwdPath() {
    std::error_code ec;
    std::string path = fromPath(fs::current_path(ec));
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

bool FileSystem::isSafeName(std::string_view name) {
    // Without separators the name is one path component, so only "." and ".." themselves lead elsewhere;
    // dots inside a name ("Wait...", "Springtime...ogg") are part of it.
    if (name.empty() || name == "." || name == "..") return false;
    // The length is given because the literal holds a NUL, where a view built from the pointer
    // alone would stop.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// With base "/a/b", "/a/b/c" leaves "c" over and gives true. "/a/bc" differs at the second name,
// "/a/b/../c" normalises to "/a/c", and "/a/b" itself leaves nothing, so those three give false.
// Whole components are compared, not string prefixes.
bool FileSystem::staysUnder(std::string_view base, std::string_view path) {
    std::error_code ec;
    const fs::path b = fs::absolute(toPath(base), ec).lexically_normal();
    if (ec) return false;
    const fs::path p = fs::absolute(toPath(path), ec).lexically_normal();
    if (ec) return false;
    auto bi = b.begin();
    auto pi = p.begin();
    for (; bi != b.end(); ++bi) {
        // A trailing "/" on the base leaves an empty last element.
        if (bi->empty() && std::next(bi) == b.end()) break;
        if (pi == p.end() || *bi != *pi) return false;
        ++pi;
    }
    for (; pi != p.end(); ++pi)
        if (!pi->empty()) return true;
    return false;
}

std::optional<std::string> FileSystem::findIgnoringCase(std::string_view base, std::string_view relative) {
    const fs::path exact = toPath(base) / toPath(relative);
    std::error_code ec;
    if (fs::exists(exact, ec)) return fromPath(exact);
    fs::path current = toPath(base);
    for (const std::string& part : strings::split(relative, "/")) {
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        // Each name takes the spelling found on disk: with "songs/Intro.ogg" there, a request for
        // "Songs/intro.ogg" comes back as "songs/Intro.ogg" under the base.
        const fs::path direct = current / toPath(part);
        if (fs::exists(direct, ec)) {
            current = direct;
            continue;
        }
        if (!fs::is_directory(current, ec)) return std::nullopt;
        bool found = false;
        // Names listed in byte order, so the choice among several case variants is stable.
        for (const std::string& name : readDirectory(fromPath(current))) {
            if (strings::equalsIgnoreCase(name, part)) {
                current /= toPath(name);
                found = true;
                // The first match is final: the walk does not return to try another case variant
                // when a later name is missing below this one.
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    return fromPath(current);
}

} // namespace sys
