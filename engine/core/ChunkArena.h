#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <thread>

#include "core/LargeBlocks.h"

// Storage for many small objects built together and freed one by one, in any order and on any thread (a
// chart's tens of thousands of notes): carved in a row out of 2 MiB chunks (huge pages where the system
// has them) instead of one heap block each. A chunk goes back to the system when everything carved from
// it is freed; its space is never reused before that, so it suits objects that mostly live as long as
// their neighbours.
namespace core {

class ChunkArena {
public:
    // The arena of the calling thread, made on first use.
    static ChunkArena& ofThisThread();

    ChunkArena() = default;
    // What was carved stays valid: its chunks go once their last object is freed.
    ~ChunkArena();
    ChunkArena(const ChunkArena&) = delete;
    ChunkArena& operator=(const ChunkArena&) = delete;

    // Throws std::bad_alloc when there is no memory.
    void* allocate(size_t bytes, size_t alignment);
    // Chunks for about this many bytes of objects are mapped and given their pages on a worker, for a
    // caller with other work to do before it makes them: the objects then find their memory ready.
    void prepare(size_t bytes);
    // Gives back the prepared chunks nothing was carved from.
    void dropPrepared();
    // Any thread; p came from allocate of any arena.
    static void release(void* p);
    // Chunks mapped right now, by every arena: what it holds from the system.
    static size_t chunksMapped();

private:
    struct Chunk;
    Chunk* current = nullptr;
    size_t used = 0;
    // Chunks a worker makes ready, taken in order as they come.
    struct Prepared;
    std::shared_ptr<Prepared> prepared;
    std::thread preparer;
    size_t nextReady = 0;

    void retireCurrent();
    Chunk* nextChunk();
    static Chunk* map(size_t bytes);
    static void drop(Chunk* chunk);
};

// Hands out ChunkArena::ofThisThread() memory; stateless, so a shared_ptr's control block made with it
// (std::allocate_shared) carries nothing extra.
template <class T>
struct ChunkAllocator {
    using value_type = T;

    ChunkAllocator() = default;
    template <class U>
    ChunkAllocator(const ChunkAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(ChunkArena::ofThisThread().allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, size_t) { ChunkArena::release(p); }

    template <class U>
    bool operator==(const ChunkAllocator<U>&) const {
        return true;
    }
};

} // namespace core
