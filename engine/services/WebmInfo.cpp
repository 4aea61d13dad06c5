/*
 * Reads a video's length and picture size from the head of the file, without decoding. read loads
 * the head and hands it to parse, which checks the leading EBML element and sends one Reader
 * through walk; walk recurses into the containers and fills its results through references. The
 * Reader's position is shared by every depth of that recursion. What isn't found stays 0.
 */
#include "services/WebmInfo.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace services {

namespace {

constexpr uint32_t EBML = 0x1A45DFA3, SEGMENT = 0x18538067, INFO = 0x1549A966, TIMECODE_SCALE = 0x2AD7B1,
                   DURATION = 0x4489, TRACKS = 0x1654AE6B, TRACK_ENTRY = 0xAE, VIDEO = 0xE0, PIXEL_WIDTH = 0xB0,
                   PIXEL_HEIGHT = 0xBA, CLUSTER = 0x1F43B675;
// The headers sit at the start; the clusters of pictures after them are never needed.
constexpr size_t HEAD_BYTES = 256 * 1024;

// Borrows the bytes, which must outlive it. at never passes size, so size - at can't wrap.
struct Reader {
    const uint8_t* p;
    size_t size;
    size_t at = 0;

    // An element id keeps its length marker; false at the end or on a broken id.
    bool id(uint32_t& out) {
        if (at >= size) return false;
        const uint8_t first = p[at];
        int length = 0;
        for (int i = 0; i < 4; ++i)
            if (first & (0x80 >> i)) {
                length = i + 1;
                break;
            }
        if (length == 0 || at + length > size) return false;
        out = 0;
        for (int i = 0; i < length; ++i)
            out = (out << 8) | p[at + i];
        at += length;
        return true;
    }
    // A size without its marker; unknown (all ones) comes back as the rest of the data.
    bool length(uint64_t& out) {
        if (at >= size) return false;
        const uint8_t first = p[at];
        int n = 0;
        for (int i = 0; i < 8; ++i)
            if (first & (0x80 >> i)) {
                n = i + 1;
                break;
            }
        if (n == 0 || at + n > size) return false;
        // Drops the marker bit: 0x40 0x02 has n = 2 and mask 0x3F, giving 2. A lone 0xFF leaves
        // 0x7F, all ones, so the size is unknown.
        uint64_t v = first & (0xFF >> n);
        bool allOnes = v == (0xFFu >> n);
        for (int i = 1; i < n; ++i) {
            v = (v << 8) | p[at + i];
            allOnes = allOnes && p[at + i] == 0xFF;
        }
        at += n;
        out = allOnes ? size - at : v;
        if (out > size - at) out = size - at; // cut off by the head we read
        return true;
    }
};

uint64_t unsignedValue(const uint8_t* p, uint64_t n) {
    uint64_t v = 0;
    for (uint64_t i = 0; i < n && i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

double floatValue(const uint8_t* p, uint64_t n) {
    if (n == 4) {
        // The bytes are big-endian; building the integer first makes the result independent of the
        // machine's byte order.
        const uint32_t bits = static_cast<uint32_t>(unsignedValue(p, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    if (n == 8) {
        const uint64_t bits = unsignedValue(p, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    return 0;
}

// Walks the children of [start, end), descending into the containers that hold what is wanted.
void walk(Reader& r, size_t end, WebmInfo& info, uint64_t& scale, double& duration, int depth = 0) {
    if (depth > 6) return; // deeper than any WebM head: not one
    while (r.at < end) {
        uint32_t id;
        uint64_t n;
        if (!r.id(id) || !r.length(n)) return;
        const size_t bodyStart = r.at;
        const size_t bodyEnd = bodyStart + static_cast<size_t>(n);
        if (bodyEnd > end) return;
        switch (id) {
        case SEGMENT:
        case INFO:
        case TRACKS:
        case TRACK_ENTRY:
        case VIDEO: walk(r, bodyEnd, info, scale, duration, depth + 1); break;
        case TIMECODE_SCALE: scale = unsignedValue(r.p + bodyStart, n); break;
        case DURATION: duration = floatValue(r.p + bodyStart, n); break;
        case PIXEL_WIDTH:
            // The first size found wins when there are several tracks. The mask keeps the value
            // within 65535, so the cast can't turn negative.
            if (info.width == 0) info.width = static_cast<int>(unsignedValue(r.p + bodyStart, n) & 0xFFFF);
            break;
        case PIXEL_HEIGHT:
            if (info.height == 0) info.height = static_cast<int>(unsignedValue(r.p + bodyStart, n) & 0xFFFF);
            break;
        case CLUSTER: r.at = end; return;
        default: break;
        }
        // Skips elements not handled above, and puts the position right when a nested walk gave up
        // early.
        r.at = bodyEnd;
    }
}

} // namespace

std::optional<WebmInfo> WebmInfo::parse(const std::string& bytes) {
    Reader r{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    uint32_t id;
    uint64_t n;
    if (!r.id(id) || id != EBML || !r.length(n)) return std::nullopt;
    r.at += static_cast<size_t>(n);
    WebmInfo info;
    uint64_t scale = 1000000; // ns per tick
    double duration = 0;
    walk(r, r.size, info, scale, duration);
    // Multiplied only after the walk, since the scale may come after the duration. 5000 ticks at
    // the default scale give 5000 ms.
    const double ms = duration * static_cast<double>(scale) / 1e6;
    // NaN fails both comparisons, so it too becomes 0.
    info.durationMs = ms > 0 && ms < 1e12 ? ms : 0;
    return info;
}

std::optional<WebmInfo> WebmInfo::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(HEAD_BYTES, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the head would otherwise be parsed with its zero padding.
    head.resize(static_cast<size_t>(in.gcount()));
    return parse(head);
}

} // namespace services
