/*
 * Finds font files by name or path and keeps the opened fonts in one table by file and size.
 * resolve() remembers its answers and asks lookUp() only about new names; open() starts SDL_ttf on
 * demand and reuses what the table holds. The fonts are closed before the library, on closeAll()
 * or at the end of the process.
 */
#include "render/FontRegistry.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <utility>

#include "core/Log.h"
#include "sys/AssetIds.h"

namespace render {

namespace {

// Files are listed in order of preference; the first that exists is taken.
struct Families {
    std::map<std::string, std::vector<std::string>> byName = {
        {"VCR OSD Mono", {"assets/fonts/vcr.ttf"}},
        {"Pixel Arial 11 Bold", {"assets/fonts/pixel.ttf", "assets/fonts/pixel.otf"}},
    };
};

// The open fonts; whatever is still open when the process ends is closed with the font library, so
// nothing of it is left behind.
struct OpenFonts {
    std::map<std::pair<std::string, int>, TTF_Font*> byFileAndSize;
    void close() {
        // Failed opens stay in the table as null and are skipped. The fonts have to go before
        // TTF_Quit, and the emptied table lets open() start afresh.
        for (auto& [key, font] : byFileAndSize)
            if (font) TTF_CloseFont(font);
        byFileAndSize.clear();
        if (TTF_WasInit()) TTF_Quit();
    }
    ~OpenFonts() { close(); }
};

OpenFonts& fontTable() {
    static OpenFonts fonts;
    return fonts;
}

std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() { return fontTable().byFileAndSize; }

bool isFile(const std::string& p) {
    // With an error code, a file-system error gives false instead of an exception.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

} // namespace

std::string FontRegistry::defaultFont() {
    for (const char* candidate :
         {"assets/fonts/vcr.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (isFile(candidate)) return candidate;
    return "";
}

std::string FontRegistry::resolve(const std::string& nameOrPath) {
    // Looked up once per name, so redrawing text touches no files.
    static std::map<std::string, std::string> resolved;
    auto known = resolved.find(nameOrPath);
    if (known != resolved.end()) return known->second;
    std::string file = lookUp(nameOrPath);
    // A fallback to the default font is remembered too, so an unknown name is logged once, and a
    // file that appears under it later goes unnoticed.
    resolved[nameOrPath] = file;
    return file;
}

std::string FontRegistry::lookUp(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return defaultFont();
    const std::string path = sys::AssetIds::fileFor(nameOrPath);
    // An existing file wins over a family of the same name.
    if (isFile(path)) return path;
    static const Families families;
    auto it = families.byName.find(nameOrPath);
    if (it != families.byName.end())
        for (const auto& file : it->second)
            if (isFile(file)) return file;
    TRACE("unknown font " + nameOrPath + ", using the default font");
    return defaultFont();
}

TTF_Font* FontRegistry::open(const std::string& file, int size) {
    if (file.empty() || size <= 0) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        TRACE(std::string("fonts cannot start: ") + TTF_GetError());
        return nullptr;
    }
    auto key = std::make_pair(file, size);
    auto& fonts = openFonts();
    auto it = fonts.find(key);
    // A null entry is a hit as well: a font that failed to open is not tried or logged again until
    // the table is cleared.
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) TRACE("could not open font " + file + ": " + TTF_GetError());
    fonts[key] = font;
    return font;
}

// Pointers given out by open() are invalid after this; names already resolved stay known.
void FontRegistry::closeAll() { fontTable().close(); }

} // namespace render
