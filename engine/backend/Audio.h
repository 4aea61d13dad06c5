#pragma once
#include <cstdint>
#include <functional>

namespace backend {

// Fills interleaved stereo float frames. startMs is the game-clock time at which the device takes the
// buffer (when its first frame starts to play). Runs on the audio thread (SDL) or inside a frame step
// (headless); it must not allocate, log, throw or block.
using AudioPull = std::function<void(float* out, int frames, double startMs)>;

class Audio {
public:
    virtual ~Audio() = default;
    // Opens the device (or its stand-in) and starts pulling; false when no device could be opened.
    virtual bool open(int sampleRate, int bufferFrames, AudioPull pull) = 0;
    virtual void close() = 0;
    // False once closed, or once the device has gone away (unplugged).
    virtual bool isOpen() const = 0;
    virtual int sampleRate() const = 0;
    // Keeps the pull callback from running while the main thread changes shared mixer state.
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

} // namespace backend
