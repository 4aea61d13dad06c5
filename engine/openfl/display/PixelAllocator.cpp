#include "openfl/display/PixelAllocator.h"

#include <atomic>
#include <cstdlib>

namespace openfl {

namespace {
std::atomic<size_t> live{0};
}

void* allocatePixelBytes(size_t bytes) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    live.fetch_add(bytes, std::memory_order_relaxed);
    return p;
}

void freePixelBytes(void* p, size_t bytes) {
    if (!p) return;
    live.fetch_sub(bytes, std::memory_order_relaxed);
    std::free(p);
}

size_t livePixelBytes() { return live.load(std::memory_order_relaxed); }

} // namespace openfl
