#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <numeric>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/ChunkArena.h"
#include "core/LargeBlocks.h"
#include "core/SmallPool.h"

namespace {

// A note-sized object that can tell whether anything else wrote over it.
struct Stamped {
    explicit Stamped(uint64_t id) : id(id) { std::fill(std::begin(fill), std::end(fill), id * 31 + 7); }
    bool intact() const {
        return std::all_of(std::begin(fill), std::end(fill), [&](uint64_t v) { return v == id * 31 + 7; });
    }
    uint64_t id;
    uint64_t fill[75];
};

std::shared_ptr<Stamped> stamped(uint64_t id) {
    return std::allocate_shared<Stamped>(core::ChunkAllocator<Stamped>(), id);
}

// Chunks mapped since the count `before` was taken.
long chunksSince(size_t before) {
    return static_cast<long>(core::ChunkArena::chunksMapped()) - static_cast<long>(before);
}

} // namespace

TEST(ChunkArena, ObjectsOfManyChunksStayApartAndTheChunksGoBackOnceTheirObjectsAreFreed) {
    const size_t before = core::ChunkArena::chunksMapped();
    // A chart's worth: some 600-byte objects over several chunks.
    std::vector<std::shared_ptr<Stamped>> objects;
    for (uint64_t i = 0; i < 20000; ++i)
        objects.push_back(stamped(i));
    EXPECT_GE(chunksSince(before), 5);
    for (const auto& o : objects) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(o.get()) % alignof(Stamped), 0u);
        ASSERT_TRUE(o->intact()) << o->id;
    }
    // Freed in any order, the last to go takes its chunk with it; the chunk still being carved stays.
    std::shuffle(objects.begin(), objects.end(), std::mt19937(7));
    objects.resize(objects.size() / 2);
    for (const auto& o : objects)
        ASSERT_TRUE(o->intact()) << o->id;
    // A weak reference keeps the memory (the control block lives in it) until it goes too.
    std::weak_ptr<Stamped> watcher = objects.front();
    objects.clear();
    EXPECT_TRUE(watcher.expired());
    EXPECT_LE(chunksSince(before), 2);
    watcher.reset();
    EXPECT_LE(chunksSince(before), 1);
}

TEST(ChunkArena, AnObjectLargerThanAChunkAndObjectsFreedOnAnotherThreadAreHandedBack) {
    const size_t before = core::ChunkArena::chunksMapped();
    {
        std::vector<uint64_t, core::ChunkAllocator<uint64_t>> big(core::kHugePageBytes / 4, 5);
        EXPECT_EQ(big.front() + big.back(), 10u);
    }
    std::vector<std::shared_ptr<Stamped>> made;
    for (uint64_t i = 0; i < 5000; ++i)
        made.push_back(stamped(i));
    std::thread([&] {
        for (const auto& o : made)
            EXPECT_TRUE(o->intact());
        made.clear();
    }).join();
    EXPECT_LE(chunksSince(before), 1);
}

TEST(ChunkArena, PreparedChunksHoldTheObjectsMadeAfterAndThoseLeftOverGoBack) {
    core::ChunkArena& arena = core::ChunkArena::ofThisThread();
    const size_t before = core::ChunkArena::chunksMapped();
    // Prepared and never used: all of it goes back.
    arena.prepare(6 * core::kHugePageBytes);
    arena.dropPrepared();
    EXPECT_LE(chunksSince(before), 1);
    // Prepared for more than is made: the objects are whole, and what is left over goes back.
    arena.prepare(8 * core::kHugePageBytes);
    std::vector<std::shared_ptr<Stamped>> made;
    for (uint64_t i = 0; i < 6000; ++i)
        made.push_back(stamped(i));
    arena.dropPrepared();
    for (const auto& o : made)
        ASSERT_TRUE(o->intact()) << o->id;
    EXPECT_LE(chunksSince(before), 4);
    made.clear();
    EXPECT_LE(chunksSince(before), 1);
}

TEST(SmallPool, BlocksAreReusedOnceFreedAndLargeOnesComeFromTheHeap) {
    core::SmallPool pool;
    void* a = pool.allocate(48, 8);
    void* b = pool.allocate(48, 8);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    pool.deallocate(a, 48, 8);
    EXPECT_EQ(pool.allocate(40, 8), a) << "a freed block of the same size class comes back first";
    void* large = pool.allocate(4096, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 64, 0u);
    pool.deallocate(large, 4096, 64);
    pool.deallocate(b, 48, 8);
    pool.deallocate(a, 40, 8);
}

TEST(SmallPool, AMapOnItKeepsEveryEntryThroughInsertsAndErasesByTheThousand) {
    core::SmallPool pool;
    std::pmr::unordered_map<int, int> map(&pool);
    std::mt19937 rng(3);
    std::unordered_map<int, int> mirror;
    for (int round = 0; round < 20000; ++round) {
        const int key = static_cast<int>(rng() % 3000);
        if (rng() % 3 == 0) {
            map.erase(key);
            mirror.erase(key);
        } else {
            map[key] = round;
            mirror[key] = round;
        }
    }
    ASSERT_EQ(map.size(), mirror.size());
    for (const auto& [k, v] : mirror)
        EXPECT_EQ(map.at(k), v);
}
