/*
 * Passes frames from decoder to reader by alternating two buffers: after setFormat, lock hands out
 * B, then A, then B, and each unlock makes the one just written the newest.
 */
#include "vlc/VlcFrameBuffers.h"

void VlcFrameBuffers::setFormat(int width, int height) {
    std::lock_guard<std::mutex> hold(mutex);
    // Negative sizes count as 0, which leaves the buffers empty and makes lock return null.
    const size_t size = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0) * 4;
    for (Buffer* b : {&bufferA, &bufferB}) {
        b->bytes.assign(size, 0);
        b->width = width;
        b->height = height;
    }
    flip = false;
    frames = 0;
}

void* VlcFrameBuffers::lock() {
    std::lock_guard<std::mutex> hold(mutex);
    // Before the first frame either buffer will do; after it, the one not holding the newest frame.
    writingB = frames == 0 ? true : !flip;
    Buffer& b = writingB ? bufferB : bufferA;
    return b.bytes.empty() ? nullptr : b.bytes.data();
}

void VlcFrameBuffers::unlock() {
    std::lock_guard<std::mutex> hold(mutex);
    flip = writingB;
    ++frames;
    // Not reset by setFormat, so the first frame of a new format still has an unseen serial.
    ++serial;
}

void VlcFrameBuffers::release() {
    std::lock_guard<std::mutex> hold(mutex);
    for (Buffer* b : {&bufferA, &bufferB}) {
        b->bytes.clear();
        b->bytes.shrink_to_fit();
        b->width = b->height = 0;
    }
    frames = 0;
}
