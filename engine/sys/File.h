#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Whole-file reads and writes. A failure gives nothing or false and a log line; a caller that reports
// failures its own way passes `error` and gets the reason there instead of the log line.
class File {
public:
    static std::optional<std::string> getContent(std::string_view path, std::string* error = nullptr);
    static std::optional<std::vector<uint8_t>> getBytes(std::string_view path, std::string* error = nullptr);
    // Creates or truncates; an empty content makes an empty file.
    static bool saveContent(std::string_view path, std::string_view content, std::string* error = nullptr);
    // Writes a temporary file beside the target, syncs it and renames it over the target, so the
    // target holds either the old or the new content, never a part.
    static bool saveContentAtomic(std::string_view path, std::string_view content,
                                  std::string* error = nullptr);
};

} // namespace sys
