#include "openfl/display/PixelAllocator.h"

#include <atomic>
#include <cstdlib>

#include "core/LargeBlocks.h"

namespace openfl {

namespace {
std::atomic<size_t> live{0};
// A picture this large (a character atlas, a stage backdrop) is mapped on its own.
bool large(size_t bytes) { return bytes >= core::kHugePageBytes; }
} // namespace

void* allocatePixelBytes(size_t bytes) {
    void* p = large(bytes) ? core::mapLargeBlock(bytes) : std::malloc(bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    live.fetch_add(bytes, std::memory_order_relaxed);
    return p;
}

void freePixelBytes(void* p, size_t bytes) {
    if (!p) return;
    live.fetch_sub(bytes, std::memory_order_relaxed);
    if (large(bytes))
        core::unmapLargeBlock(p, bytes);
    else
        std::free(p);
}

size_t livePixelBytes() { return live.load(std::memory_order_relaxed); }

} // namespace openfl
