#pragma once
#include <string>

struct _TTF_Font;

namespace render {

// Fonts by file ("assets/fonts/vcr.ttf") or by family name ("VCR OSD Mono"), opened once per size.
// Main thread only.
class FontRegistry {
public:
    // The file for a path or family name; an unknown one gives the default font and a log line
    // (once per name). Empty when no font file exists at all.
    static std::string resolve(const std::string& nameOrPath);
    static std::string defaultFont();
    // Null when the file cannot be opened.
    static _TTF_Font* open(const std::string& file, int size);
    // Closes every open font and the font library (the renderer's teardown, the end of the process);
    // the next text opens them again.
    static void closeAll();

private:
    static std::string lookUp(const std::string& nameOrPath);
};

} // namespace render
