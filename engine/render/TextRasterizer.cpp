#include "render/TextRasterizer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Numbers.h"
#include "openfl/display/BitmapData.h"
#include "render/FontRegistry.h"

namespace render {

namespace {

constexpr int GUTTER = 2;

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

// One line in one colour, blended into the bitmap at (x, y).
void stamp(openfl::BitmapData& into, SDL_Surface* line, int x, int y) {
    SDL_LockSurface(line);
    for (int row = 0; row < line->h; ++row) {
        const auto* px =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(line->pixels) + row * line->pitch);
        for (int col = 0; col < line->w; ++col)
            if (px[col] >> 24) into.blendPixel(x + col, y + row, px[col]);
    }
    SDL_UnlockSurface(line);
}

SDL_Surface* renderLine(TTF_Font* font, const std::string& s, uint32_t argb) {
    if (s.empty()) return nullptr;
    SDL_Color c{static_cast<Uint8>((argb >> 16) & 0xFF), static_cast<Uint8>((argb >> 8) & 0xFF),
                static_cast<Uint8>(argb & 0xFF), static_cast<Uint8>(argb >> 24)};
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, s.c_str(), c);
    if (!raw) return nullptr;
    SDL_Surface* argbSurface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argbSurface;
}

} // namespace

std::shared_ptr<openfl::BitmapData> rasterizeText(const std::string& text, const TextFormat& f) {
    TTF_Font* font = FontRegistry::open(FontRegistry::resolve(f.font), std::max(1, f.size));
    if (!font) return std::make_shared<openfl::BitmapData>(std::max(1, f.fieldWidth), 1, true, 0);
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
    auto bmp = std::make_shared<openfl::BitmapData>(w, h, true, 0);

    // Offsets of the border copies.
    std::vector<std::pair<double, double>> offsets;
    if (bordered) {
        if (f.border == TextBorder::Shadow) {
            offsets.emplace_back(f.borderSize, f.borderSize);
        } else {
            const int steps = std::max(1, toInt32Safe(std::round(f.borderSize * f.borderQuality)));
            for (int i = 1; i <= steps; ++i) {
                const double d = f.borderSize * i / steps;
                if (f.border == TextBorder::OutlineFast) {
                    offsets.insert(offsets.end(), {{-d, -d}, {d, -d}, {-d, d}, {d, d}});
                } else {
                    offsets.insert(offsets.end(),
                                   {{-d, -d}, {0, -d}, {d, -d}, {-d, 0}, {d, 0}, {-d, d}, {0, d}, {d, d}});
                }
            }
        }
    }

    const uint32_t textColor = 0xFF000000u | (f.color & 0xFFFFFF);
    for (size_t i = 0; i < lines.size(); ++i) {
        int lx = GUTTER + pad;
        if (f.align == TextAlign::Center) lx += (inner - widths[i]) / 2;
        if (f.align == TextAlign::Right) lx += inner - widths[i];
        const int ly = GUTTER + pad + static_cast<int>(i) * skip;
        if (bordered) {
            if (SDL_Surface* b = renderLine(font, lines[i], f.borderColor)) {
                for (auto [dx, dy] : offsets)
                    stamp(*bmp, b, lx + toInt32Safe(std::round(dx)), ly + toInt32Safe(std::round(dy)));
                SDL_FreeSurface(b);
            }
        }
        if (SDL_Surface* s = renderLine(font, lines[i], textColor)) {
            stamp(*bmp, s, lx, ly);
            SDL_FreeSurface(s);
        }
    }
    return bmp;
}

} // namespace render
