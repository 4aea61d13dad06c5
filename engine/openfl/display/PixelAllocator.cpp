#include "openfl/display/PixelAllocator.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>

namespace openfl {

namespace {
std::atomic<size_t> live{0};

// Pictures this large get pages of their own, handed back to the system when they go. From the heap, a
// decoded atlas freed after its upload stays held by the allocator (its threshold for using pages of
// their own grows with each such block freed), and the next pictures land in it. Under AddressSanitizer
// they stay on the heap, where it watches their bounds.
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
    void* p = nullptr;
    if (ownPages(bytes)) {
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) p = nullptr;
    } else {
        p = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (!p) throw std::bad_alloc();
    live.fetch_add(bytes, std::memory_order_relaxed);
    return p;
}

void freePixelBytes(void* p, size_t bytes) {
    if (!p) return;
    live.fetch_sub(bytes, std::memory_order_relaxed);
    if (ownPages(bytes))
        munmap(p, bytes);
    else
        std::free(p);
}

size_t livePixelBytes() { return live.load(std::memory_order_relaxed); }

} // namespace openfl
