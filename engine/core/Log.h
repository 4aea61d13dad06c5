#pragma once
#include <string>
#include <vector>

// One line per message on standard output: "file:line: text".
namespace logging {

struct LogLine {
    std::string file;
    int line = 0;
    std::string text;
};

void write(const char* file, int line, const std::string& text);

// Tests record lines instead of (as well as) printing them.
void startRecording();
void stopRecording();
std::vector<LogLine> recorded();
void clearRecorded();
// True when any recorded line contains the given text.
bool recordedContains(const std::string& needle);

} // namespace logging

#define TRACE(text) ::logging::write(__FILE__, __LINE__, (text))
