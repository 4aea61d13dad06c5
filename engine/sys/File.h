#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Whole-file reads and writes. A failure gives nothing or false and a log line; a caller that reports
// failures its own way passes `error` and gets the reason there instead of the log line.
//
// Reads take regular files only (a FIFO or a device at the path would block or never end) and refuse a
// file larger than the limit, always with a log line: saves, charts, replays and text lists come from
// downloads and damaged disks.
class File {
public:
    // What a text read takes at most: far above any save, chart, replay or text list of ours.
    static constexpr uint64_t textLimit = 64ull << 20;
    static constexpr uint64_t noLimit = UINT64_MAX;

    static std::optional<std::string> getContent(std::string_view path, std::string* error = nullptr,
                                                 uint64_t maxBytes = textLimit);
    static std::optional<std::vector<uint8_t>> getBytes(std::string_view path, std::string* error = nullptr,
                                                        uint64_t maxBytes = noLimit);
    // Creates or truncates; an empty content makes an empty file.
    static bool saveContent(std::string_view path, std::string_view content, std::string* error = nullptr);
    // Writes a temporary file beside the target, syncs it and renames it over the target, so the
    // target holds either the old or the new content, never a part.
    static bool saveContentAtomic(std::string_view path, std::string_view content,
                                  std::string* error = nullptr);
    // Removes the temporary files that interrupted atomic saves of `path` left beside it (only names
    // of the form saveContentAtomic makes for that file); gives how many went.
    static int removeStaleTemporaries(std::string_view path);
};

} // namespace sys
