/*
 * Decodes palette PNGs with libpng, drawing the bytes from a caller's read function. readHeader
 * and handles decide from the start of a file whether it qualifies. After that, decode writes
 * 32-bit pixels row by row, while readIndices stores one-byte indices and announces the rows as
 * they arrive, so that expand can turn them into pixels on other threads. Both fill a Reading and
 * go through readRows, where a libpng error jumps back and ends as false with a message.
 */
#include "openfl/display/PngDecoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace openfl {

namespace {

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG numbers are big-endian, so 00 00 01 2C reads as 300 on any host. The bytes are widened to
// unsigned first so that a high top byte is not shifted into a sign bit.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Everything the libpng calls touch lives here, outside the frame that sets the jump point, so it keeps
// its values when an error jumps back.
struct Reading {
    PngDecoder::Read read = nullptr;
    void* source = nullptr;
    uint32_t* out = nullptr;
    // Set when the rows go to an index buffer instead (with the palette copied out).
    PngDecoder::Indexed* indexed = nullptr;
    // Scratch for one row of indices, owned by decode; unused when indexed is set.
    uint8_t* row = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // A full 256 entries, so that any one-byte index finds one.
    uint32_t palette[256] = {};
    char message[256] = {};
};

// libpng requires that an error handler not return. The text is copied into the Reading first,
// where it outlasts the jump and the destroyed png struct.
void onError(png_structp png, png_const_charp text) {
    auto* r = static_cast<Reading*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", text ? text : "damaged PNG");
    png_longjmp(png, 1);
}

void onRead(png_structp png, png_bytep into, size_t length) {
    auto* r = static_cast<Reading*>(png_get_io_ptr(png));
    // A short read counts as damage; png_error does not come back here.
    if (r->read(r->source, into, length) != length) png_error(png, "file ends early");
}

// SDL_image's rule for a palette's transparency: a single fully clear entry with every other one opaque
// is a colour key, and the blit leaves those pixels as they were (transparent black); anything else keeps
// each entry's own colour under its alpha.
void buildPalette(Reading& r) {
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(r.png, r.info, &colors, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_get_tRNS(r.png, r.info, &alphas, &alphaCount, nullptr);
    int key = -1;
    // Alphas 255, 0, 255 give key 1. A second clear entry, or a partly clear one, cancels the key
    // and ends the search. Entries past alphaCount are opaque, so they cannot break the rule.
    for (int i = 0; i < alphaCount; ++i) {
        if (alphas[i] == 0 && key < 0) {
            key = i;
        } else if (alphas[i] != 255) {
            key = -1;
            break;
        }
    }
    for (int i = 0; i < 256; ++i) {
        // An index beyond the file's palette shows as opaque black.
        if (i >= count || !colors) {
            r.palette[i] = 0xFF000000u;
            continue;
        }
        const uint32_t a = i < alphaCount ? alphas[i] : 255;
        r.palette[i] =
            (a << 24) | (uint32_t{colors[i].red} << 16) | (uint32_t{colors[i].green} << 8) | colors[i].blue;
    }
    // Done after the loop, which gave this entry its own colour under alpha 0.
    if (key >= 0) r.palette[key] = 0;
}

// No C++ object with a destructor lives in this frame: an error jumps back into it from libpng.
bool readRows(Reading& r) {
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, nullptr);
    if (!r.png) {
        std::snprintf(r.message, sizeof r.message, "out of memory");
        return false;
    }
    r.info = png_create_info_struct(r.png);
    if (!r.info) {
        std::snprintf(r.message, sizeof r.message, "out of memory");
        return false;
    }
    // Errors in the calls below land here. The structs are left for the caller to destroy, which
    // it can do because their pointers are in its Reading.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r, onRead);
    png_read_info(r.png, r.info);
    // The caller sized its buffers from the header it was given, so a different size here would
    // run past them.
    if (png_get_image_width(r.png, r.info) != r.width || png_get_image_height(r.png, r.info) != r.height)
        png_error(r.png, "size differs from the header");
    buildPalette(r);
    // Indices of 1, 2 or 4 bits come one to a byte.
    png_set_packing(r.png);
    // Applies the packing setting, so the row size checked next is the unpacked one: a 4-bit row
    // 10 pixels wide counts 10 bytes, not 5.
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != r.width) png_error(r.png, "unexpected row size");
    if (r.indexed) {
        // Copied before the first row is announced, so a thread that sees a row ready has the
        // palette too.
        std::memcpy(r.indexed->palette, r.palette, sizeof r.palette);
        for (uint32_t y = 0; y < r.height; ++y) {
            png_read_row(r.png, r.indexed->indices.data() + static_cast<size_t>(y) * r.width, nullptr);
            // Stored only once the row is complete; a thread that loads y + 1 with acquire order
            // sees rows 0 to y in full.
            r.indexed->rowsRead.store(y + 1, std::memory_order_release);
        }
        return true;
    }
    for (uint32_t y = 0; y < r.height; ++y) {
        png_read_row(r.png, r.row, nullptr);
        uint32_t* line = r.out + static_cast<size_t>(y) * r.width;
        for (uint32_t x = 0; x < r.width; ++x)
            line[x] = r.palette[r.row[x]];
    }
    return true;
}

} // namespace

bool PngDecoder::readHeader(const uint8_t* bytes, size_t size, Header& header) {
    // 29 bytes reach just past the interlace byte: 8 of signature, 4 of length, 4 of type and 13
    // of IHDR data.
    if (size < 29 || std::memcmp(bytes, SIGNATURE, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    header.width = be32(bytes + 16);
    header.height = be32(bytes + 20);
    header.bitDepth = bytes[24];
    header.colorType = bytes[25];
    header.interlace = bytes[28];
    return true;
}

// Interlaced files are refused because readRows reads the rows in a single pass.
bool PngDecoder::handles(const Header& header) {
    return header.colorType == PNG_COLOR_TYPE_PALETTE && header.interlace == PNG_INTERLACE_NONE &&
           (header.bitDepth == 1 || header.bitDepth == 2 || header.bitDepth == 4 || header.bitDepth == 8) &&
           header.width > 0 && header.height > 0;
}

bool PngDecoder::decode(const Header& header, Read read, void* source, uint32_t* out, std::string& error) {
    if (!handles(header)) {
        error = "not a palette PNG";
        return false;
    }
    // Lives here and not in readRows, where an error's jump would skip its destructor.
    std::vector<uint8_t> row(header.width);
    Reading r;
    r.read = read;
    r.source = source;
    r.out = out;
    r.row = row.data();
    r.width = header.width;
    r.height = header.height;
    const bool ok = readRows(r);
    // Needed on success and failure alike; it accepts pointers that are still null.
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    if (!ok) error = r.message;
    return ok;
}

// The caller fills in into.header beforehand. On failure rowsRead stays at the number of rows that
// did arrive.
bool PngDecoder::readIndices(Read read, void* source, Indexed& into, std::string& error) {
    if (!handles(into.header)) {
        error = "not a palette PNG";
        return false;
    }
    // Sized in full before reading, so rows do not move while other threads expand them. The cast
    // keeps the product from wrapping at 32 bits, as 70000 by 70000 would.
    into.indices.resize(static_cast<size_t>(into.header.width) * into.header.height);
    Reading r;
    r.read = read;
    r.source = source;
    r.indexed = &into;
    r.width = into.header.width;
    r.height = into.header.height;
    const bool ok = readRows(r);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    if (!ok) error = r.message;
    return ok;
}

// Covers firstRow up to but not including endRow, cut at the image height: rows 96 to 128 of a
// 100-row image stop after 99. Calls for separate bands write separate parts of out, so they can
// run at once, provided their rows have already been read.
void PngDecoder::expand(const Indexed& from, uint32_t* out, uint32_t firstRow, uint32_t endRow) {
    const size_t width = from.header.width;
    for (uint32_t y = firstRow; y < endRow && y < from.header.height; ++y) {
        const uint8_t* in = from.indices.data() + y * width;
        uint32_t* line = out + y * width;
        for (size_t x = 0; x < width; ++x)
            line[x] = from.palette[in[x]];
    }
}

} // namespace openfl
