#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "openfl/display/PixelAllocator.h"
#include "openfl/display/PngDecoder.h"
#include "openfl/geom/Matrix.h"
#include "openfl/geom/Rectangle.h"
#include "render/DrawList.h"

namespace openfl {

class DisplayObject;

enum class PixelFormat { BGRA, RGBA, BGRX };

// Pixels in memory (0xAARRGGBB, straight alpha, rows top-down) and, once drawn, a texture that follows
// every change at the next draw. Decoding (fromFile) is safe on any thread; the upload happens on the
// main thread when the texture is first asked for.
//
// A picture read from a file and never changed lets go of its pixels once they are uploaded: the
// texture has them, and the file can give them again. Anything that reads them after that (a new
// renderer's upload, a copy, drawing it into another bitmap, a pixel read) decodes the file once more
// and keeps them from then on. A change to the pixels makes them the bitmap's own, kept for good.
class BitmapData {
    struct Unfilled {};

public:
    using Pixels = std::vector<uint32_t, PixelAllocator<uint32_t>>;

    BitmapData(int width, int height, bool transparent = true, uint32_t fill = 0xFFFFFFFF);
    // Pixels left unset, for a decoder that writes them all (only BitmapData can name the tag).
    BitmapData(int width, int height, Unfilled);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    // A PNG (or anything SDL_image reads); null with a log line when it cannot be read. An image a live
    // DecodeAhead holds for the path comes from there.
    static std::shared_ptr<BitmapData> fromFile(const std::string& path);
    // The same without the log line or DecodeAhead: null and the line in problem when it cannot be read.
    // A palette PNG's pixels come from readPalette when it is given (in the way PngDecoder::decode does).
    using PaletteReader = std::function<bool(const PngDecoder::Header&, PngDecoder::Read, void* source,
                                             uint32_t* out, std::string& error)>;
    static std::shared_ptr<BitmapData> decodeFile(const std::string& path, std::string& problem,
                                                  const PaletteReader& readPalette = nullptr);
    // The visible stand-in for a missing image: a magenta and black checkerboard.
    static std::shared_ptr<BitmapData> placeholder();

    int width() const { return w; }
    int height() const { return h; }
    bool transparent() const { return isTransparent; }
    bool disposed() const { return isDisposed; }

    // Whether uploaded pictures read from files let go of their pixels (on by default). Main thread.
    static void setDropUploadedPixels(bool on);
    static bool dropUploadedPixels();
    // The file the pixels can be read from again: set while they are still exactly the file's.
    const std::string& sourceFile() const { return source; }
    // False while the pixels are let go (they come back when read).
    bool pixelsHeld() const { return !pixelsDropped; }

    // 0 outside the bitmap.
    uint32_t getPixel32(int x, int y) const;
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, uint32_t argb);

    // Clipped to the bitmap.
    void fillRect(const Rectangle& rect, uint32_t argb);
    // 32-bit rows of rect's width, clipped to the bitmap. BGRX gets alpha 255.
    void setPixels(const Rectangle& rect, const uint8_t* bytes, PixelFormat format = PixelFormat::BGRA);
    // Draws over what is there (nothing is cleared), clipped at the edge.
    void draw(const BitmapData& source, const Matrix& matrix = {}, bool smoothing = false);
    void draw(const DisplayObject& source, const Matrix& matrix = {}, bool smoothing = false);
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, int destX, int destY);
    // Source-over one pixel (straight alpha).
    void blendPixel(int x, int y, uint32_t argb);

    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels and the texture; the object stays valid and draws nothing.
    void dispose();
    // New transparent pixels of another size; the texture follows (remade in place) at the next draw.
    void resize(int width, int height);

    const Pixels& pixels() const {
        holdPixels();
        return data;
    }
    // Direct writes; the texture follows at the next draw.
    Pixels& editPixels() {
        changing();
        return data;
    }
    void markDirty() { changing(); }

    // The texture in the active renderer, uploaded if the pixels changed. Main thread only.
    render::TextureId texture();

private:
    int w, h;
    bool isTransparent;
    bool isDisposed = false;
    bool dirty = true;
    // Let go after an upload; read again from source when wanted.
    mutable bool pixelsDropped = false;
    mutable Pixels data;
    mutable std::string source;
    uint64_t textureGeneration = 0;
    render::TextureId textureId = 0;
    void releaseTexture();
    // The pixels back in memory if they were let go. Main thread.
    void holdPixels() const {
        if (pixelsDropped) readAgain();
    }
    void readAgain() const;
    void dropPixels();
    // Before any write: the pixels are held and become the bitmap's own.
    void changing() {
        holdPixels();
        source.clear();
        dirty = true;
    }
};

} // namespace openfl
