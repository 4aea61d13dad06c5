#include "core/SmallPool.h"

#include <algorithm>
#include <new>

namespace core {

namespace {

bool pooled(size_t bytes, size_t alignment, size_t largest, size_t grain) {
    return bytes > 0 && bytes <= largest && alignment <= grain;
}

} // namespace

void* SmallPool::do_allocate(size_t bytes, size_t alignment) {
    if (!pooled(bytes, alignment, kLargest, kGrain))
        return ::operator new(bytes, std::align_val_t(alignment));
    const size_t size = (bytes + kGrain - 1) / kGrain * kGrain;
    Free*& list = freeLists[size / kGrain - 1];
    if (Free* f = list) {
        list = f->next;
        return f;
    }
    if (left < size) {
        // Each chunk twice the last, so a group of thousands asks the heap a handful of times.
        chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(nextChunk));
        cursor = chunks.back().get();
        left = nextChunk;
        nextChunk = std::min(kLargestChunk, 2 * nextChunk);
    }
    void* p = cursor;
    cursor += size;
    left -= size;
    return p;
}

void SmallPool::do_deallocate(void* p, size_t bytes, size_t alignment) {
    if (!pooled(bytes, alignment, kLargest, kGrain)) {
        // Unsized: clang declares the sized form only with -fsized-deallocation.
        ::operator delete(p, std::align_val_t(alignment));
        return;
    }
    const size_t size = (bytes + kGrain - 1) / kGrain * kGrain;
    Free*& list = freeLists[size / kGrain - 1];
    list = ::new (p) Free{list};
}

} // namespace core
