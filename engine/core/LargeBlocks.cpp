/*
 * Hands out zeroed blocks that start on a 2 MiB boundary, through mmap on Linux and aligned_alloc
 * elsewhere. On Linux the block's size is not stored, so the caller passes the same byte count to
 * unmap or populate, where it is rounded up as it was when mapping.
 */
#include "core/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace core {

namespace {

constexpr size_t kPageBytes = 4096;

size_t roundUp(size_t bytes, size_t to) { return (bytes + to - 1) / to * to; }

} // namespace

#ifdef __linux__

void* mapLargeBlock(size_t bytes) {
    // Leaves room for the rounding and the extra 2 MiB, so neither sum below can wrap around.
    if (bytes > std::numeric_limits<size_t>::max() - 2 * kHugePageBytes) return nullptr;
    const size_t size = roundUp(bytes == 0 ? 1 : bytes, kPageBytes);
    // Mapped with room to spare, then trimmed to an aligned start.
    const size_t span = size + kHugePageBytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto at = reinterpret_cast<uintptr_t>(raw);
    // With a raw start at 3 MiB and a size of 5 MiB, the block starts at 4 MiB and 1 MiB is cut
    // from each end.
    const uintptr_t start = roundUp(at, kHugePageBytes);
    const size_t head = start - at;
    const size_t tail = span - head - size;
    if (head > 0) munmap(raw, head);
    if (tail > 0) munmap(reinterpret_cast<void*>(start + size), tail);
    void* block = reinterpret_cast<void*>(start);
    // Only a hint: without huge pages the block is plain memory.
    if (size >= kHugePageBytes) madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void unmapLargeBlock(void* block, size_t bytes) {
    if (block) munmap(block, roundUp(bytes == 0 ? 1 : bytes, kPageBytes));
}

void populateLargeBlock(void* block, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (block) madvise(block, roundUp(bytes == 0 ? 1 : bytes, kPageBytes), MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

#else

void* mapLargeBlock(size_t bytes) {
    if (bytes > std::numeric_limits<size_t>::max() - 2 * kHugePageBytes) return nullptr;
    void* block = std::aligned_alloc(kHugePageBytes, roundUp(bytes == 0 ? 1 : bytes, kHugePageBytes));
    // aligned_alloc leaves the memory unset, while mmap's pages arrive zeroed.
    if (block) std::memset(block, 0, bytes);
    return block;
}

void unmapLargeBlock(void* block, size_t) { std::free(block); }

void populateLargeBlock(void*, size_t) {}

#endif

} // namespace core
