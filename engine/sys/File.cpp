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
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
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
    ok = std::fflush(file) == 0 && ok;
    if (ok && sync) ok = syncFile(file);
    if (!ok) reason = std::strerror(errno);
    if (std::fclose(file) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    return ok;
}

template <class Container>
std::optional<Container> readFile(std::string_view path, std::string* error) {
    const fs::path p = FileSystem::toPath(path);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        fail(error, "cannot read " + std::string(path) + ": it is a folder");
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        fail(error, "cannot read " + std::string(path) + ": " + std::strerror(errno));
        return std::nullopt;
    }
    Container data;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        data.insert(data.end(), buffer, buffer + in.gcount());
    }
    if (in.bad()) {
        fail(error, "cannot read " + std::string(path) + ": read error");
        return std::nullopt;
    }
    return data;
}

std::string temporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    std::string name(".");
    name += FileSystem::fromPath(target.filename());
    name += ".tmp-" + std::to_string(salt) + "-" + std::to_string(counter.fetch_add(1));
    return name;
}

} // namespace

std::optional<std::string> File::getContent(std::string_view path, std::string* error) {
    return readFile<std::string>(path, error);
}

std::optional<std::vector<uint8_t>> File::getBytes(std::string_view path, std::string* error) {
    return readFile<std::vector<uint8_t>>(path, error);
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
    const fs::path temporary = target.parent_path() / temporaryName(target);
    std::string reason;
    if (!writeFile(temporary, content, true, reason)) {
        fs::remove(temporary, ec);
        return fail(error, "cannot write " + std::string(path) + ": " + reason);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        reason = ec.message();
        fs::remove(temporary, ec);
        return fail(error, "cannot replace " + std::string(path) + ": " + reason);
    }
    syncDirectory(target.parent_path());
    return true;
}

} // namespace sys
