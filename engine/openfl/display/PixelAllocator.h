#pragma once
#include <cstddef>
#include <new>
#include <utility>

namespace openfl {

// Throws std::bad_alloc when there is no memory.
void* allocatePixelBytes(size_t bytes);
void freePixelBytes(void* p, size_t bytes);
// Bytes of bitmap pixels held right now, by every thread: what pictures cost on the CPU side.
size_t livePixelBytes();

// Storage for a bitmap's pixels that leaves new pixels unset: a decoder writes every one and a fill states
// its own value, so clearing tens of megabytes of a character atlas first would be wasted.
template <class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocatePixelBytes(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { freePixelBytes(p, n * sizeof(T)); }

    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const PixelAllocator<U>&) const {
        return true;
    }
};

} // namespace openfl
