#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "openfl/display/PixelAllocator.h"

namespace openfl {

// Decodes the PNGs our content is made of (palette images of up to 8 bits, not interlaced) straight into
// 0xAARRGGBB pixels, in one pass and with no image in between. The pixels are the ones SDL_image and an
// SDL blit give, so a picture looks the same whichever way it was read; every other kind of PNG is left
// to SDL_image.
class PngDecoder {
public:
    struct Header {
        uint32_t width = 0;
        uint32_t height = 0;
        uint8_t bitDepth = 0;
        uint8_t colorType = 0;
        uint8_t interlace = 0;
    };

    // False when the bytes do not start like a PNG.
    static bool readHeader(const uint8_t* bytes, size_t size, Header& header);
    // True for the kinds decode() reads.
    static bool handles(const Header& header);
    // Reads up to size bytes of the file into into and gives the count; must not throw.
    using Read = size_t (*)(void* source, uint8_t* into, size_t size);

    // Reads the whole file from its start and writes header's width × height pixels to out, rows
    // top-down; false with the reason on a damaged file.
    static bool decode(const Header& header, Read read, void* source, uint32_t* out, std::string& error);

    // The same in two halves that may run on different threads: readIndices inflates the rows to one
    // palette index a pixel, counting them in rowsRead as it goes; expand turns rows already read into
    // pixels.
    struct Indexed {
        Header header;
        std::vector<uint8_t, PixelAllocator<uint8_t>> indices;
        uint32_t palette[256] = {};
        std::atomic<uint32_t> rowsRead{0};
    };
    static bool readIndices(Read read, void* source, Indexed& into, std::string& error);
    static void expand(const Indexed& from, uint32_t* out, uint32_t firstRow, uint32_t endRow);
};

} // namespace openfl
