/*
 * Keeps a picture as ARGB pixels in memory and, on request, as a texture in the active renderer.
 * Pixel edits pass through changing(), which brings dropped pixels back, forgets the source file
 * and marks the texture stale. The next texture() call uploads them, and may then drop pixels that
 * a file can supply again. Reads call holdPixels() first, so a dropped picture is decoded again
 * before its data is looked at. Files are decoded by PngDecoder where it can, otherwise by
 * SDL_image.
 */
#include "openfl/display/BitmapData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Numbers.h"
#include "openfl/display/DecodeAhead.h"
#include "openfl/display/DisplayObject.h"
#include "openfl/display/PngDecoder.h"
#include "render/Renderer.h"

namespace openfl {

namespace {

std::atomic<bool> dropping{true};

// Mixes colours weighted by alpha, then divides by the resulting alpha to get back to straight
// alpha. The early returns leave sa at 1 or more, so oa is not zero. 0x80FFFFFF over 0xFF000000
// gives 0xFF808080.
uint32_t over(uint32_t dst, uint32_t src) {
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const uint32_t da = dst >> 24;
    const double a = sa / 255.0, b = da / 255.0 * (1 - a);
    const double oa = a + b;
    auto ch = [&](int shift) {
        const double s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return static_cast<uint32_t>(std::clamp(toInt32Safe((s * a + d * b) / oa + 0.5), 0, 255)) << shift;
    };
    return (static_cast<uint32_t>(toInt32Safe(oa * 255 + 0.5)) << 24) | ch(16) | ch(8) | ch(0);
}

} // namespace

// Negative sizes become 0. The pixel count uses w and h, which are declared before data and so are
// set first. An opaque bitmap forces the fill's alpha: 0x00123456 is stored as 0xFF123456.
BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fill)
    : w(std::max(0, width)), h(std::max(0, height)), isTransparent(transparent),
      data(static_cast<size_t>(w) * static_cast<size_t>(h), transparent ? fill : (fill | 0xFF000000u)) {}

BitmapData::~BitmapData() { releaseTexture(); }

void BitmapData::setDropUploadedPixels(bool on) { dropping = on; }
bool BitmapData::dropUploadedPixels() { return dropping; }

void BitmapData::readAgain() const {
    // Cleared before decoding, so a failed attempt is not repeated at the next read.
    pixelsDropped = false;
    std::string problem;
    auto again = decodeFile(source, problem);
    if (again && again->w == w && again->h == h) {
        data = std::move(again->data);
        return;
    }
    // A failed decode has already filled in problem; only the changed size needs its own text.
    if (again) problem = "image " + source + " is no longer the size it was first read at";
    TRACE(problem + "; its pixels read as transparent from now on");
    // The old size is kept, so pixel indices stay in range. With the source forgotten, texture()
    // will not drop these pixels and the file is not tried again.
    data.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    source.clear();
}

// clear() alone would keep the memory reserved. The flag tells this empty vector from that of a
// disposed bitmap.
void BitmapData::dropPixels() {
    data.clear();
    data.shrink_to_fit();
    pixelsDropped = true;
}

void BitmapData::releaseTexture() {
    if (textureGeneration != 0) {
        auto* r = render::Renderer::active();
        // An id belongs to the renderer generation that made it. One from an earlier generation is
        // only forgotten, since deleting it could hit an unrelated texture.
        if (r && r->generation() == textureGeneration) r->deleteTexture(textureId);
    }
    textureGeneration = 0;
    textureId = 0;
}

// Sizing the vector without a value leaves construction to PixelAllocator, where a fill value
// would be written to every pixel.
BitmapData::BitmapData(int width, int height, Unfilled)
    : w(std::max(0, width)), h(std::max(0, height)), isTransparent(true),
      data(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

namespace {

// A side exactly at the limit passes; one pixel more is refused.
bool tooLarge(const std::string& path, uint64_t width, uint64_t height, std::string& problem) {
    const auto limit = static_cast<uint64_t>(render::Renderer::textureLimit());
    if (width <= limit && height <= limit) return false;
    problem = "image " + path + " is " + std::to_string(width) + "x" + std::to_string(height) +
              ", larger than the renderer takes (" + std::to_string(limit) + " pixels a side), not loaded";
    return true;
}

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

// An item size of 1 makes the returned count a number of bytes.
size_t readFrom(void* source, uint8_t* into, size_t size) {
    return SDL_RWread(static_cast<SDL_RWops*>(source), into, 1, size);
}

} // namespace

// A path held by a DecodeAhead is handed out once per slot; otherwise the file is decoded here, on
// the calling thread. decodeFile only reports its problem, so the logging falls to this method.
std::shared_ptr<BitmapData> BitmapData::fromFile(const std::string& path) {
    DecodeAhead::Decoded d;
    if (!DecodeAhead::take(path, d)) d.bitmap = decodeFile(path, d.problem);
    if (!d.problem.empty()) TRACE(d.problem);
    return d.bitmap;
}

// Each null return leaves its reason in problem, and source is set only once the pixels are
// complete.
std::shared_ptr<BitmapData> BitmapData::decodeFile(const std::string& path, std::string& problem,
                                                   const PaletteReader& readPalette) {
    // The header first: an image too large is refused before a decoder allocates for it, and the PNGs
    // our content is made of are decoded here without SDL_image's surface and a converting blit.
    {
        std::unique_ptr<SDL_RWops, RwCloser> in(SDL_RWFromFile(path.c_str(), "rb"));
        if (in) {
            uint8_t head[29] = {};
            PngDecoder::Header header;
            const bool isPng =
                PngDecoder::readHeader(head, SDL_RWread(in.get(), head, 1, sizeof head), header);
            if (isPng && tooLarge(path, header.width, header.height, problem)) return nullptr;
            if (isPng && PngDecoder::handles(header)) {
                auto bmp = std::make_shared<BitmapData>(static_cast<int>(header.width),
                                                        static_cast<int>(header.height), Unfilled{});
                std::string error;
                // Reading the header moved the file position, so the decoder is sent back to the
                // first byte.
                const bool ok =
                    SDL_RWseek(in.get(), 0, RW_SEEK_SET) == 0 &&
                    (readPalette ? readPalette(header, readFrom, in.get(), bmp->data.data(), error)
                                 : PngDecoder::decode(header, readFrom, in.get(), bmp->data.data(), error));
                if (!ok) {
                    problem = "could not read image " + path + ": " + error;
                    return nullptr;
                }
                // From here texture() may drop the pixels, as this file can give them again.
                bmp->source = path;
                return bmp;
            }
        }
    }
    // Reached by other formats, by PNGs that PngDecoder does not handle, and by files that could
    // not be opened, for which IMG_Load supplies the error text.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        problem = "could not read image " + path + ": " + IMG_GetError();
        return nullptr;
    }
    if (tooLarge(path, static_cast<uint64_t>(loaded->w), static_cast<uint64_t>(loaded->h), problem)) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    // Converted straight into the bitmap's own pixels: the decoded image and ours, no third copy. Pixels
    // a colour key leaves out stay transparent black.
    auto bmp = std::make_shared<BitmapData>(loaded->w, loaded->h, true, 0);
    // This surface borrows the bitmap's memory, so freeing it later leaves the pixels in place.
    SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(bmp->data.data(), bmp->w, bmp->h, 32, bmp->w * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    bool ok = into != nullptr;
    if (ok) {
        // Blending would mix the picture with the transparent black below it and darken
        // translucent colours; without it, colour and alpha are copied as they are.
        SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
        ok = SDL_BlitSurface(loaded, nullptr, into, nullptr) == 0;
        SDL_FreeSurface(into);
    }
    SDL_FreeSurface(loaded);
    if (!ok) {
        problem = "could not convert image " + path + ": " + SDL_GetError();
        return nullptr;
    }
    bmp->source = path;
    return bmp;
}

// Squares are 8 pixels wide: (0,0) falls in an even one and is magenta, (8,0) in an odd one and
// stays black. There is no source file, so these pixels are not dropped after upload.
std::shared_ptr<BitmapData> BitmapData::placeholder() {
    auto bmp = std::make_shared<BitmapData>(32, 32, true, 0xFF000000);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (((x / 8) + (y / 8)) % 2 == 0) bmp->data[static_cast<size_t>(y * 32 + x)] = 0xFFFF00FF;
    return bmp;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    // Must come before the empty test, or a dropped picture would pass for a disposed one.
    // dispose() leaves w and h as they were, so that test is what stops a read from freed pixels.
    holdPixels();
    if (x < 0 || y < 0 || x >= w || y >= h || data.empty()) return 0;
    return data[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
}

// Replaces the pixel, alpha included, where blendPixel mixes. A write outside the bitmap returns
// before changing(), so the source file and the texture stay valid.
void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    holdPixels();
    if (x < 0 || y < 0 || x >= w || y >= h || data.empty()) return;
    changing();
    if (!isTransparent) argb |= 0xFF000000u;
    data[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = argb;
}

void BitmapData::blendPixel(int x, int y, uint32_t argb) {
    holdPixels();
    if (x < 0 || y < 0 || x >= w || y >= h || data.empty()) return;
    changing();
    uint32_t& d = data[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    d = over(d, argb);
    if (!isTransparent) d |= 0xFF000000u;
}

void BitmapData::fillRect(const Rectangle& rect, uint32_t argb) {
    holdPixels();
    if (data.empty()) return;
    changing();
    if (!isTransparent) argb |= 0xFF000000u;
    const int x0 = std::max(0, toInt32Safe(rect.x)), y0 = std::max(0, toInt32Safe(rect.y));
    // The far edges come from the unclipped rect, so cutting the near side does not shift them.
    // With x -5 and width 20 on a bitmap 10 wide, columns 0 to 9 are filled.
    const int x1 = std::min(w, toInt32Safe(rect.x + rect.width)),
              y1 = std::min(h, toInt32Safe(rect.y + rect.height));
    for (int y = y0; y < y1; ++y)
        std::fill_n(data.begin() + static_cast<ptrdiff_t>(y) * w + x0, std::max(0, x1 - x0), argb);
}

// The caller must supply width * height * 4 bytes for the whole rect, even where it hangs over the
// edge: clipped pixels are skipped, but the row length stays that of the rect.
void BitmapData::setPixels(const Rectangle& rect, const uint8_t* bytes, PixelFormat format) {
    holdPixels();
    if (!bytes || data.empty()) return;
    changing();
    const int rx = toInt32Safe(rect.x), ry = toInt32Safe(rect.y);
    const int rw = toInt32Safe(rect.width), rh = toInt32Safe(rect.height);
    for (int y = 0; y < rh; ++y) {
        for (int x = 0; x < rw; ++x) {
            const uint8_t* p =
                bytes + (static_cast<size_t>(y) * static_cast<size_t>(rw) + static_cast<size_t>(x)) * 4;
            uint32_t r, g, b, a;
            if (format == PixelFormat::RGBA)
                r = p[0], g = p[1], b = p[2], a = p[3];
            else
                b = p[0], g = p[1], r = p[2], a = format == PixelFormat::BGRX ? 255 : p[3];
            const int tx = rx + x, ty = ry + y;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            data[static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)] =
                ((isTransparent ? a : 255) << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

// Walks the destination pixels and maps each centre back into the source, so enlarging leaves no
// holes. At scale 2, destination column 3 has its centre at 3.5, which maps to 1.75, source column
// 1. A matrix that cannot be inverted draws nothing.
void BitmapData::draw(const BitmapData& source, const Matrix& matrix, bool smoothing) {
    holdPixels();
    source.holdPixels();
    if (data.empty() || source.data.empty()) return;
    changing();
    Matrix inv = matrix;
    if (!inv.invert()) return;
    // The destination box of the source's corners, clipped to this bitmap.
    const double sw = source.w, sh = source.h;
    const double xs[4] = {matrix.mapX(0, 0), matrix.mapX(sw, 0), matrix.mapX(sw, sh), matrix.mapX(0, sh)};
    const double ys[4] = {matrix.mapY(0, 0), matrix.mapY(sw, 0), matrix.mapY(sw, sh), matrix.mapY(0, sh)};
    const int x0 = std::max(0, toInt32Safe(std::floor(*std::min_element(xs, xs + 4))));
    const int x1 = std::min(w, toInt32Safe(std::ceil(*std::max_element(xs, xs + 4))));
    const int y0 = std::max(0, toInt32Safe(std::floor(*std::min_element(ys, ys + 4))));
    const int y1 = std::min(h, toInt32Safe(std::ceil(*std::max_element(ys, ys + 4))));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double sx = inv.mapX(cx, cy), sy = inv.mapY(cx, cy);
            // The box around a rotated or skewed picture also covers pixels that lie outside the
            // picture itself.
            if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
            uint32_t c;
            if (!smoothing) {
                c = source.getPixel32(toInt32Safe(sx), toInt32Safe(sy));
            } else {
                // Bilinear on straight-alpha channels, weighted by alpha.
                const double fx = sx - 0.5, fy = sy - 0.5;
                // Pixel centres lie at half coordinates, hence the shift by 0.5. With sx 1.75, fx
                // is 1.25, so ix is 1 and ax 0.25: column 1 weighs 75% and column 2 25%.
                const int ix = toInt32Safe(std::floor(fx)), iy = toInt32Safe(std::floor(fy));
                const double ax = fx - ix, ay = fy - iy;
                double acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    // The low bit of k picks the column and the high bit the row. Clamping repeats
                    // the edge pixel where a neighbour would fall outside.
                    const int px = std::clamp(ix + (k & 1), 0, source.w - 1);
                    const int py = std::clamp(iy + (k >> 1), 0, source.h - 1);
                    const double wgt = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
                    const uint32_t p = source.getPixel32(px, py);
                    const double pa = (p >> 24) / 255.0;
                    acc[0] += wgt * pa;
                    acc[1] += wgt * pa * ((p >> 16) & 0xFF);
                    acc[2] += wgt * pa * ((p >> 8) & 0xFF);
                    acc[3] += wgt * pa * (p & 0xFF);
                }
                if (acc[0] <= 0) continue;
                // Dividing by the summed alpha undoes the weighting, so transparent neighbours do
                // not tint the colour. Opaque red and transparent black in equal parts give
                // 0x80FF0000, still full red.
                auto ch = [&](double v) {
                    return static_cast<uint32_t>(std::clamp(toInt32Safe(v / acc[0] + 0.5), 0, 255));
                };
                c = (static_cast<uint32_t>(std::clamp(toInt32Safe(acc[0] * 255 + 0.5), 0, 255)) << 24) |
                    (ch(acc[1]) << 16) | (ch(acc[2]) << 8) | ch(acc[3]);
            }
            blendPixel(x, y, c);
        }
    }
}

// The source decides how it is drawn: a Bitmap's rasterize comes back to the other draw with its
// own smoothing setting, which is why the argument here has no effect.
void BitmapData::draw(const DisplayObject& source, const Matrix& matrix, bool smoothing) {
    (void)smoothing;
    holdPixels();
    if (data.empty()) return;
    source.rasterize(*this, matrix);
}

// Copies without blending, so transparent source pixels overwrite what is there. The source side
// is clipped here, the destination side in setPixel32.
void BitmapData::copyPixels(const BitmapData& source, const Rectangle& rect, int destX, int destY) {
    const int rx = toInt32Safe(rect.x), ry = toInt32Safe(rect.y);
    for (int y = 0; y < toInt32Safe(rect.height); ++y)
        for (int x = 0; x < toInt32Safe(rect.width); ++x) {
            if (rx + x < 0 || ry + y < 0 || rx + x >= source.w || ry + y >= source.h) continue;
            setPixel32(destX + x, destY + y, source.getPixel32(rx + x, ry + y));
        }
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // Besides filling data, this settles source: a file that can no longer be read clears it, and
    // the copy must not inherit a stale path.
    holdPixels();
    auto copy = std::make_shared<BitmapData>(w, h, isTransparent, 0);
    copy->data = data;
    copy->isDisposed = isDisposed;
    // An unchanged copy of a file's picture can let go of its pixels as well.
    copy->source = source;
    return copy;
}

void BitmapData::dispose() {
    releaseTexture();
    data.clear();
    data.shrink_to_fit();
    // With the flag and the path cleared, a later read finds an empty bitmap and does not load the
    // file again.
    pixelsDropped = false;
    source.clear();
    isDisposed = true;
}

void BitmapData::resize(int width, int height) {
    if (isDisposed) return;
    w = std::max(0, width);
    h = std::max(0, height);
    // The old pixels are unwanted, so they are not read back first. Leaving the flag set would
    // make the next read decode for nothing and replace the new pixels.
    pixelsDropped = false;
    source.clear();
    data.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    dirty = true;
}

render::TextureId BitmapData::texture() {
    auto* r = render::Renderer::active();
    if (!r || isDisposed || w <= 0 || h <= 0) return render::WHITE_TEXTURE;
    // A texture made by another renderer generation cannot be used in this one, so a new one is
    // created and marked for a full upload.
    if (textureGeneration != r->generation()) {
        textureId = r->createTexture(w, h);
        textureGeneration = r->generation();
        dirty = true;
    }
    if (dirty) {
        // A new renderer can ask for an upload after the pixels were dropped, so they must be back
        // before data.data() is taken.
        holdPixels();
        r->uploadTexture(textureId, w, h, data.data());
        dirty = false;
        // The texture has them now, and the file can give them again.
        if (!source.empty() && dropping) dropPixels();
    }
    return textureId;
}

} // namespace openfl
