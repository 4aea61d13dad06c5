#include "openfl/display/PixelAllocator.h"

#include <cstdlib>

namespace openfl {

void* allocatePixelBytes(size_t bytes) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

void freePixelBytes(void* p) { std::free(p); }

} // namespace openfl
