#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

// The two frame buffers libVLC decodes into ("RV32": 32-bit rows in B, G, R, unused byte order). Each keeps
// the picture size it was made for, so a reader only takes a frame of the size it expects. The mutex guards
// which buffer is which and is held while a frame is read, but not while the decoder writes one: the main
// thread never waits for a decode, and never reads the buffer being written.
class VlcFrameBuffers {
public:
    struct Buffer {
        std::vector<uint8_t> bytes;
        int width = 0;
        int height = 0;
    };

    // Decoder side (libVLC's video thread). Both buffers anew for a picture format.
    void setFormat(int width, int height);
    // The buffer to write the next frame into: never the one holding the newest frame.
    void* lock();
    // The buffer written since lock holds the newest frame now.
    void unlock();
    void release();

    // Reader side: fn(bytes, width, height, serial) with the newest frame while the mutex is held; false when
    // no frame has been written since the last format. serial grows by one with every frame.
    template <class F>
    bool readNewest(F&& fn) {
        std::lock_guard<std::mutex> hold(mutex);
        if (frames == 0) return false;
        const Buffer& b = flip ? bufferB : bufferA;
        if (b.bytes.empty()) return false;
        fn(b.bytes.data(), b.width, b.height, serial);
        return true;
    }

private:
    std::mutex mutex;
    Buffer bufferA, bufferB;
    // True: bufferB holds the newest frame.
    bool flip = false;
    bool writingB = true;
    // Frames written since the last format, and in total.
    uint64_t frames = 0;
    uint64_t serial = 0;
};
