/*
 * Prints each message to standard output and, while recording is on, also keeps a copy in memory
 * that can be searched. One mutex guards the flag and the lines and keeps messages from different
 * threads whole.
 */
#include "core/Log.h"

#include <cstdio>
#include <mutex>

namespace logging {
namespace {
std::mutex mutex;
bool recording = false;
std::vector<LogLine> lines;
} // namespace

void write(const char* file, int line, const std::string& text) {
    std::lock_guard lock(mutex);
    std::fprintf(stdout, "%s:%d: %s\n", file, line, text.c_str());
    std::fflush(stdout);
    if (recording) lines.push_back({file, line, text});
}

void startRecording() {
    std::lock_guard lock(mutex);
    recording = true;
    lines.clear();
}

void stopRecording() {
    std::lock_guard lock(mutex);
    recording = false;
}

std::vector<LogLine> recorded() {
    std::lock_guard lock(mutex);
    // Copied under the lock, so the caller can go through the result while other threads log.
    return lines;
}

void clearRecorded() {
    std::lock_guard lock(mutex);
    lines.clear();
}

bool recordedContains(const std::string& needle) {
    std::lock_guard lock(mutex);
    for (const auto& l : lines)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

} // namespace logging
