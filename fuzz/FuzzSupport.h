#pragma once
// Shared by the fuzz targets: a scratch folder, the headless backend (alerts, clock) and a check that
// stops the run with a message when a round trip breaks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"

namespace fuzzing {

inline std::string_view textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A scratch folder of this process, made once; targets write their files under it.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirefang-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The headless backend, so alerts and the clock work as in the game; alerts are dropped each run.
inline backend::HeadlessBackend& headless() {
    static backend::HeadlessBackend* be = [] {
        auto b = std::make_unique<backend::HeadlessBackend>();
        auto* raw = b.get();
        backend::install(std::move(b));
        return raw;
    }();
    return *be;
}

[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

inline void require(bool ok, const char* what) {
    if (!ok) broken(what);
}

} // namespace fuzzing
