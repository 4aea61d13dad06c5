/*
 * Moves whole files between disk and memory and hands back each outcome as a value. Both readers
 * share one template that differs only in the container it fills, and it checks what kind of file
 * it has before taking bytes. Both writers go through writeFile; the atomic one aims it at a
 * temporary neighbour and then renames. The cleanup recognises those neighbours by name alone, so
 * temporaryName and removeStaleTemporaries have to change together.
 */
#include "sys/File.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "core/Log.h"
#include "sys/FileSystem.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace sys {
namespace {

bool fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    else
        TRACE(message);
    return false;
}

// The C stdio route, so that the data can be synced before the handle closes.
std::FILE* openForWrite(const fs::path& path) {
#ifdef _WIN32
    return ::_wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

bool syncFile(std::FILE* file) {
#ifdef _WIN32
    return ::_commit(::_fileno(file)) == 0;
#else
    return ::fsync(::fileno(file)) == 0;
#endif
}

// So that a rename survives a crash as well as the data.
void syncDirectory([[maybe_unused]] const fs::path& folder) {
#ifndef _WIN32
    // parent_path() of a bare name such as "save.json" is empty, and open("") would fail, so "."
    // stands in for it.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Nothing is reported: the rename has already happened by now, so the save still counts as
    // done.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

bool writeFile(const fs::path& path, std::string_view content, bool sync, std::string& reason) {
    std::FILE* file = openForWrite(path);
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = content.empty() || std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Flushed before the sync because fsync and _commit see only what has reached the descriptor,
    // not bytes still in the stdio buffer. `ok` stands last so that the flush runs even after a
    // short write.
    ok = std::fflush(file) == 0 && ok;
    if (ok && sync) ok = syncFile(file);
    // Taken before fclose, which may overwrite errno.
    if (!ok) reason = std::strerror(errno);
    // The handle is closed on success and failure alike; a close error counts only when nothing
    // failed earlier, so the first reason is kept.
    if (std::fclose(file) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool refuse(std::string* error, const std::string& message) {
    // Logged even for callers that report failures themselves: this is a damaged or hostile file.
    TRACE(message);
    if (error) *error = message;
    return false;
}

template <class Container>
std::optional<Container> readFile(std::string_view path, std::string* error, uint64_t maxBytes) {
    const fs::path p = FileSystem::toPath(path);
    const std::string name(path);
    const std::string tooLarge =
        "refused to read " + name + ": larger than " + std::to_string(maxBytes) + " bytes";
#ifdef _WIN32
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        fail(error, "cannot read " + name + ": it is a folder");
        return std::nullopt;
    }
    if (fs::exists(p, ec) && !fs::is_regular_file(p, ec)) {
        refuse(error, "refused to read " + name + ": not a regular file");
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        fail(error, "cannot read " + name + ": " + std::strerror(errno));
        return std::nullopt;
    }
    Container data;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read is usually short and sets the fail bit, yet gcount() still gives its
        // bytes; they are appended before the loop condition ends the loop.
        data.insert(data.end(), buffer, buffer + in.gcount());
        if (data.size() > maxBytes) {
            refuse(error, tooLarge);
            return std::nullopt;
        }
    }
    if (in.bad()) {
        fail(error, "cannot read " + name + ": read error");
        return std::nullopt;
    }
    return data;
#else
    // Opened without blocking, so a FIFO with no writer cannot hold us up before the check below.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(error, "cannot read " + name + ": " + std::strerror(errno));
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        fail(error, "cannot read " + name + ": " + std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        fail(error, "cannot read " + name + ": it is a folder");
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(error, "refused to read " + name + ": not a regular file");
        return std::nullopt;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        refuse(error, tooLarge);
        return std::nullopt;
    }
    Container data;
    // Only a hint to spare reallocations: the loop below goes on until read() gives 0, whatever
    // size fstat reported.
    data.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(error, "cannot read " + name + ": " + std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0) break;
        // The file may grow while we read it.
        if (data.size() + static_cast<size_t>(got) > maxBytes) {
            refuse(error, tooLarge);
            return std::nullopt;
        }
        data.insert(data.end(), buffer, buffer + got);
    }
    return data;
#endif
}

constexpr std::string_view temporaryMarker = ".tmp-";

// For "save.json" with salt 123 the first name is ".save.json.tmp-123-0" and the next ends in
// "-1". The atomic counter keeps threads of one process apart, the random salt separates
// processes.
std::string temporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    std::string name(".");
    name += FileSystem::fromPath(target.filename());
    name += std::string(temporaryMarker) + std::to_string(salt) + "-" + std::to_string(counter.fetch_add(1));
    return name;
}

} // namespace

std::optional<std::string> File::getContent(std::string_view path, std::string* error, uint64_t maxBytes) {
    return readFile<std::string>(path, error, maxBytes);
}

std::optional<std::vector<uint8_t>> File::getBytes(std::string_view path, std::string* error,
                                                   uint64_t maxBytes) {
    return readFile<std::vector<uint8_t>>(path, error, maxBytes);
}

// Call it only when no atomic save of the same path is under way: a live temporary has the same
// form of name and would be removed too.
int File::removeStaleTemporaries(std::string_view path) {
    const fs::path target = FileSystem::toPath(path);
    const std::string prefix = "." + FileSystem::fromPath(target.filename()) + std::string(temporaryMarker);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    // "<salt>-<counter>", both decimal: anything else under a similar name is not ours to delete.
    const auto ours = [&](const std::string& name) {
        if (name.compare(0, prefix.size(), prefix) != 0) return false;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        // For "save.json", the name ".save.json.tmp-123-0" leaves "123-0" with the dash at 3 and
        // passes. "-0" lacks a salt, "123-" lacks a counter, and in "1-2-3" the second dash fails
        // the digit test.
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return false;
        for (size_t i = 0; i < rest.size(); ++i)
            if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
        return true;
    };
    int removed = 0;
    // increment() resets ec, so an entry that cannot be removed goes uncounted and the walk
    // continues; a failure to open the folder or to advance ends it.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = FileSystem::fromPath(it->path().filename());
        // symlink_status looks at the entry itself, so a link with a matching name is left alone.
        if (!ours(name) || it->symlink_status(ec).type() != fs::file_type::regular) continue;
        if (fs::remove(it->path(), ec)) ++removed;
    }
    if (removed)
        TRACE("removed " + std::to_string(removed) + " unfinished save file(s) beside " + std::string(path));
    return removed;
}

bool File::saveContent(std::string_view path, std::string_view content, std::string* error) {
    std::string reason;
    if (!writeFile(FileSystem::toPath(path), content, false, reason))
        return fail(error, "cannot write " + std::string(path) + ": " + reason);
    return true;
}

bool File::saveContentAtomic(std::string_view path, std::string_view content, std::string* error) {
    const fs::path target = FileSystem::toPath(path);
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return fail(error, "cannot write " + std::string(path) + ": it is a folder");
    // Kept in the target's own folder, since a rename cannot cross file systems.
    const fs::path temporary = target.parent_path() / temporaryName(target);
    std::string reason;
    if (!writeFile(temporary, content, true, reason)) {
        fs::remove(temporary, ec);
        return fail(error, "cannot write " + std::string(path) + ": " + reason);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        // Copied out first, because the remove below overwrites ec.
        reason = ec.message();
        fs::remove(temporary, ec);
        return fail(error, "cannot replace " + std::string(path) + ": " + reason);
    }
    syncDirectory(target.parent_path());
    return true;
}

} // namespace sys
