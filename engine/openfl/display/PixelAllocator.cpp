#include "openfl/display/PixelAllocator.h"

#include <atomic>
#include <cstdlib>

#include "core/LargeBlocks.h"

namespace openfl {

namespace {
std::atomic<size_t> live{0};

// Pictures this large get pages of their own, handed back to the system when they go. From the heap, a
// decoded atlas freed after its upload stays held by the allocator (its threshold for using pages of
// their own grows with each such block freed), and the next pictures land in it. The pages are aligned
// for huge pages, so that writing a decoded atlas for the first time costs a few page faults rather than
// thousands. Under AddressSanitizer they stay on the heap, where it watches their bounds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIREFANG_PIXELS_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(MIREFANG_PIXELS_ON_HEAP)
constexpr bool OWN_PAGES = false;
#else
constexpr bool OWN_PAGES = true;
#endif
constexpr size_t OWN_PAGES_FROM = size_t{1} << 20;

bool ownPages(size_t bytes) { return OWN_PAGES && bytes >= OWN_PAGES_FROM; }
} // namespace

void* allocatePixelBytes(size_t bytes) {
    void* p = ownPages(bytes) ? core::mapLargeBlock(bytes) : std::malloc(bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    live.fetch_add(bytes, std::memory_order_relaxed);
    return p;
}

void freePixelBytes(void* p, size_t bytes) {
    if (!p) return;
    live.fetch_sub(bytes, std::memory_order_relaxed);
    if (ownPages(bytes))
        core::unmapLargeBlock(p, bytes);
    else
        std::free(p);
}

size_t livePixelBytes() { return live.load(std::memory_order_relaxed); }

} // namespace openfl
