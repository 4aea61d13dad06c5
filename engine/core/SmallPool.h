#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

// Small blocks of a few sizes made and freed over and over by one owner on one thread (a group's
// records of its members): carved from a few larger chunks and kept on a free list per size, so that
// taking one costs a few instructions. Larger blocks go to the ordinary heap. Everything goes back
// when the pool does.
namespace core {

class SmallPool final : public std::pmr::memory_resource {
public:
    SmallPool() = default;
    SmallPool(const SmallPool&) = delete;
    SmallPool& operator=(const SmallPool&) = delete;

private:
    static constexpr size_t kGrain = 16;
    static constexpr size_t kLargest = 128;
    static constexpr size_t kFirstChunk = 1024;
    static constexpr size_t kLargestChunk = 256 * 1024;

    struct Free {
        Free* next;
    };
    std::array<Free*, kLargest / kGrain> freeLists{};
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::byte* cursor = nullptr;
    size_t left = 0;
    size_t nextChunk = kFirstChunk;

    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* p, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

} // namespace core
