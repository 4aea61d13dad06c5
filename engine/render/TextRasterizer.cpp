#include "render/TextRasterizer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Numbers.h"
#include "render/FontRegistry.h"

namespace render {

namespace {

constexpr int GUTTER = TEXT_GUTTER;

int lineWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> splitLines(TTF_Font* font, const std::string& text, const TextFormat& f) {
    std::vector<std::string> out;
    size_t start = 0;
    const int limit = f.fieldWidth - 2 * GUTTER;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (f.fieldWidth <= 0 || !f.wordWrap || lineWidth(font, para) <= limit) {
            out.push_back(para);
        } else {
            // Greedy by words; a word longer than the field stands on its own line.
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && lineWidth(font, candidate) > limit) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Coverage of one line (0..255), laid into the mask at (x, y).
void stampCoverage(std::vector<uint8_t>& mask, int maskW, int maskH, SDL_Surface* line, int x, int y) {
    SDL_LockSurface(line);
    for (int row = 0; row < line->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= maskH) continue;
        const auto* px =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(line->pixels) + row * line->pitch);
        uint8_t* out = mask.data() + static_cast<size_t>(ty) * static_cast<size_t>(maskW);
        const int c0 = std::max(0, -x), c1 = std::min(line->w, maskW - x);
        for (int col = c0; col < c1; ++col)
            out[x + col] = std::max(out[x + col], static_cast<uint8_t>(px[col] >> 24));
    }
    SDL_UnlockSurface(line);
}

// White text, so its alpha is the coverage; colours are applied when the masks are combined.
SDL_Surface* renderLine(TTF_Font* font, const std::string& s) {
    if (s.empty()) return nullptr;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw || raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
    SDL_Surface* argbSurface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argbSurface;
}

// a·b/255, rounded, for 0..255 values.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t v = a * b + 128;
    return (v + (v >> 8)) >> 8;
}
// The same in 16 bits, which the compiler runs eight or sixteen at a time: for 0..255 values nothing
// passes 65407, so no step wraps.
inline uint16_t mul255Narrow(uint16_t a, uint16_t b) {
    const uint16_t v = static_cast<uint16_t>(a * b + 128);
    return static_cast<uint16_t>(static_cast<uint16_t>(v + (v >> 8)) >> 8);
}

// Scratch masks, kept between redraws (text is drawn on the main thread only).
struct Masks {
    std::vector<uint8_t> text, border;
    // How much of what is under one border copy, and under all of them, still shows (0..255).
    std::vector<uint16_t> through, clear;
};
Masks& scratch() {
    static Masks m;
    return m;
}

// Where the border copies of the text go.
std::vector<std::pair<int, int>> borderOffsets(const TextFormat& f) {
    std::vector<std::pair<int, int>> offsets;
    if (f.border == TextBorder::Shadow) {
        const int d = toInt32Safe(std::round(f.borderSize));
        offsets.emplace_back(d, d);
        return offsets;
    }
    const int steps = std::max(1, toInt32Safe(std::round(f.borderSize * f.borderQuality)));
    for (int i = 1; i <= steps; ++i) {
        const int d = toInt32Safe(std::round(f.borderSize * i / steps));
        if (f.border == TextBorder::OutlineFast)
            offsets.insert(offsets.end(), {{-d, -d}, {d, -d}, {-d, d}, {d, d}});
        else
            offsets.insert(offsets.end(),
                           {{-d, -d}, {0, -d}, {d, -d}, {-d, 0}, {d, 0}, {-d, d}, {0, d}, {d, d}});
    }
    return offsets;
}

} // namespace

int measureLine(const std::string& text, const TextFormat& f) {
    TTF_Font* font = FontRegistry::open(FontRegistry::resolve(f.font), std::max(1, f.size));
    return font ? lineWidth(font, text) : 0;
}

int lineHeight(const TextFormat& f) {
    TTF_Font* font = FontRegistry::open(FontRegistry::resolve(f.font), std::max(1, f.size));
    return font ? TTF_FontLineSkip(font) : f.size;
}

TextPixels rasterizeText(const std::string& text, const TextFormat& f) {
    TextPixels out;
    rasterizeTextInto(text, f, [&out](int w, int h) {
        out.width = w;
        out.height = h;
        out.argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        return out.argb.data();
    });
    return out;
}

void rasterizeTextInto(const std::string& text, const TextFormat& f, const PixelRoom& room) {
    TTF_Font* font = FontRegistry::open(FontRegistry::resolve(f.font), std::max(1, f.size));
    if (!font) {
        const int w = std::max(1, f.fieldWidth);
        uint32_t* px = room(w, 1);
        std::fill(px, px + w, 0u);
        return;
    }
    const std::vector<std::string> lines = splitLines(font, text, f);
    const int skip = TTF_FontLineSkip(font);
    std::vector<int> widths;
    int widest = 0;
    for (const auto& l : lines) {
        widths.push_back(lineWidth(font, l));
        widest = std::max(widest, widths.back());
    }
    const bool bordered = f.border != TextBorder::None && (f.borderColor >> 24) != 0 && f.borderSize > 0;
    const int pad = bordered ? toInt32Safe(std::ceil(f.borderSize)) : 0;
    const int inner = f.fieldWidth > 0 ? f.fieldWidth - 2 * GUTTER : widest;
    const int w = (f.fieldWidth > 0 ? f.fieldWidth : widest + 2 * GUTTER) + 2 * pad;
    const int h = static_cast<int>(lines.size()) * skip + 2 * GUTTER + 2 * pad;
    const size_t n = static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h));

    // The text's coverage: one rendering per line, the colours come later.
    Masks& m = scratch();
    m.text.assign(n, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        int lx = GUTTER + pad;
        if (f.align == TextAlign::Center) lx += (inner - widths[i]) / 2;
        if (f.align == TextAlign::Right) lx += inner - widths[i];
        const int ly = GUTTER + pad + static_cast<int>(i) * skip;
        if (SDL_Surface* s = renderLine(font, lines[i])) {
            stampCoverage(m.text, w, h, s, lx, ly);
            SDL_FreeSurface(s);
        }
    }

    // The border: copies of the coverage at each offset laid over one another, as alpha only.
    const uint32_t borderAlpha = f.borderColor >> 24;
    m.border.assign(n, 0);
    if (bordered) {
        m.through.resize(n);
        for (size_t i = 0; i < n; ++i)
            m.through[i] = static_cast<uint16_t>(255 - mul255(m.text[i], borderAlpha));
        // Row by row, each copy in turn (the order of the products is kept, so the result is exact),
        // in a row that stays in the cache.
        const std::vector<std::pair<int, int>> offsets = borderOffsets(f);
        m.clear.resize(static_cast<size_t>(std::max(0, w)));
        uint16_t* acc = m.clear.data();
        for (int y = 0; y < h; ++y) {
            std::fill(acc, acc + w, uint16_t{255});
            for (auto [dx, dy] : offsets) {
                if (y - dy < 0 || y - dy >= h) continue;
                const uint16_t* src = m.through.data() + static_cast<size_t>(y - dy) * static_cast<size_t>(w);
                const int x0 = std::max(0, dx), x1 = std::min(w, w + dx);
                for (int x = x0; x < x1; ++x)
                    acc[x] = mul255Narrow(acc[x], src[x - dx]);
            }
            uint8_t* out = m.border.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = 0; x < w; ++x)
                out[x] = static_cast<uint8_t>(255 - acc[x]);
        }
    }

    // Opaque text colour over the border, straight alpha.
    uint32_t* px = room(std::max(0, w), std::max(0, h));
    const uint32_t textRgb = f.color & 0xFFFFFF, borderRgb = f.borderColor & 0xFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t ta = m.text[i], ba = m.border[i];
        if (ba == 0 || ta == 255) {
            px[i] = ta ? (ta << 24) | textRgb : 0;
        } else if (ta == 0) {
            px[i] = (ba << 24) | borderRgb;
        } else {
            const uint32_t under = mul255(ba, 255 - ta);
            const uint32_t oa = ta + under;
            auto ch = [&](int shift) {
                const uint32_t t = (textRgb >> shift) & 0xFF, b = (borderRgb >> shift) & 0xFF;
                return ((t * ta + b * under + oa / 2) / oa) << shift;
            };
            px[i] = (oa << 24) | ch(16) | ch(8) | ch(0);
        }
    }
}

} // namespace render
