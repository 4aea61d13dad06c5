#include "core/ChunkArena.h"

#include <cstdint>
#include <limits>

namespace core {

// At the start of each chunk, so that any address carved from it finds it by rounding down.
struct ChunkArena::Chunk {
    // The objects carved from it and not yet freed, plus one while an arena still carves from it.
    std::atomic<size_t> live{1};
    // Mapped size: kHugePageBytes, or more for one object that needs more.
    size_t bytes = 0;
};

namespace {

size_t alignUp(size_t v, size_t alignment) { return (v + alignment - 1) & ~(alignment - 1); }

std::atomic<size_t> mapped{0};

} // namespace

ChunkArena& ChunkArena::ofThisThread() {
    thread_local ChunkArena arena;
    return arena;
}

ChunkArena::~ChunkArena() { retireCurrent(); }

void ChunkArena::retireCurrent() {
    Chunk* c = current;
    current = nullptr;
    if (c) drop(c);
}

void ChunkArena::drop(Chunk* c) {
    if (c->live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const size_t bytes = c->bytes;
    c->~Chunk();
    unmapLargeBlock(c, bytes);
    mapped.fetch_sub(1, std::memory_order_relaxed);
}

ChunkArena::Chunk* ChunkArena::map(size_t bytes) {
    void* block = mapLargeBlock(bytes);
    if (!block) throw std::bad_alloc();
    mapped.fetch_add(1, std::memory_order_relaxed);
    auto* c = ::new (block) Chunk;
    c->bytes = bytes;
    return c;
}

void* ChunkArena::allocate(size_t bytes, size_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > kHugePageBytes / 2)
        throw std::bad_alloc();
    const size_t header = alignUp(sizeof(Chunk), alignment);
    if (bytes > kHugePageBytes - header) {
        // Too large to share a chunk: a block of its own, freed with it. The object starts in the block's
        // first 2 MiB, so release finds the header all the same.
        if (bytes > std::numeric_limits<size_t>::max() - header - kHugePageBytes) throw std::bad_alloc();
        return reinterpret_cast<char*>(map(header + bytes)) + header;
    }
    size_t at = current ? alignUp(used, alignment) : 0;
    if (!current || at + bytes > kHugePageBytes) {
        Chunk* fresh = map(kHugePageBytes);
        retireCurrent();
        current = fresh;
        at = header;
    }
    current->live.fetch_add(1, std::memory_order_relaxed);
    used = at + bytes;
    return reinterpret_cast<char*>(current) + at;
}

void ChunkArena::release(void* p) {
    if (p) drop(reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kHugePageBytes} - 1)));
}

size_t ChunkArena::chunksMapped() { return mapped.load(std::memory_order_relaxed); }

} // namespace core
