#include "core/ChunkArena.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <system_error>
#include <vector>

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

ChunkArena::~ChunkArena() {
    retireCurrent();
    dropPrepared();
}

struct ChunkArena::Prepared {
    std::mutex mutex;
    std::vector<Chunk*> chunks;
    std::atomic<bool> stop{false};
};

void ChunkArena::prepare(size_t bytes) {
    dropPrepared();
    const size_t count = (bytes + kHugePageBytes - 1) / kHugePageBytes;
    if (count == 0) return;
    prepared = std::make_shared<Prepared>();
    try {
        preparer = std::thread([p = prepared, count] {
            for (size_t i = 0; i < count && !p->stop.load(); ++i) {
                Chunk* c = nullptr;
                try {
                    c = map(kHugePageBytes);
                } catch (const std::bad_alloc&) {
                    return; // as many as there was memory for
                }
                populateLargeBlock(c, kHugePageBytes);
                std::lock_guard lock(p->mutex);
                p->chunks.push_back(c);
            }
        });
    } catch (const std::system_error&) {
        // No worker to be had: the chunks are made as they are needed.
        prepared = nullptr;
    }
}

void ChunkArena::dropPrepared() {
    if (!prepared) return;
    prepared->stop = true;
    if (preparer.joinable()) preparer.join();
    for (size_t i = nextReady; i < prepared->chunks.size(); ++i)
        drop(prepared->chunks[i]);
    prepared = nullptr;
    nextReady = 0;
}

ChunkArena::Chunk* ChunkArena::nextChunk() {
    // A prepared chunk if one is ready; else one made here rather than waiting for the worker.
    if (prepared) {
        std::lock_guard lock(prepared->mutex);
        if (nextReady < prepared->chunks.size()) return prepared->chunks[nextReady++];
    }
    return map(kHugePageBytes);
}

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
        Chunk* fresh = nextChunk();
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
