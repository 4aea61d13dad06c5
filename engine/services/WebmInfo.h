#pragma once
#include <optional>
#include <string>

namespace services {

// What the head of a WebM file says about it: the length and the picture size, read from its EBML headers.
struct WebmInfo {
    double durationMs = 0;
    int width = 0;
    int height = 0;

    // Nothing when the file cannot be read or is not WebM.
    static std::optional<WebmInfo> read(const std::string& path);
    static std::optional<WebmInfo> parse(const std::string& bytes);
};

} // namespace services
