#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/PcmBuffer.h"

namespace backend {
class Audio;
}

namespace audio {

// The one mixer of the process: voices of decoded PCM summed into the backend's audio device.
// Everything but mix() runs on the main thread; mix() runs where the device pulls (the audio thread,
// or inside a headless frame step) and never allocates, logs, throws or waits for more than the
// brief device lock the main thread takes to change a voice.
class Mixer {
public:
    // Songs are 44.1 kHz; the device is asked for that rate and SDL converts if the card differs.
    static constexpr int kSampleRate = 44100;
    // 256 frames = 5.8 ms per device buffer: small enough for judging presses against the song clock.
    static constexpr int kBufferFrames = 256;

    struct Voice {
        int index = -1;
        uint32_t serial = 0;
        explicit operator bool() const { return index >= 0; }
    };

    static Mixer& instance();

    int sampleRate() const { return kSampleRate; }

    // A new stopped voice at frame 0. Opens the device on first use; without a backend the voice
    // exists but never advances.
    Voice create(std::shared_ptr<const PcmBuffer> pcm);
    void release(Voice v);

    void setPlaying(Voice v, bool playing);
    bool playing(Voice v);
    // Frames from the start of the sound; set clamps to [0, frames].
    int64_t position(Voice v);
    void setPosition(Voice v, int64_t frame);
    int64_t frames(Voice v);
    void setVolume(Voice v, float volume);
    void setLooped(Voice v, bool looped);
    // Ends and loop wraps since the last call.
    int takeCompletions(Voice v);

    void setMasterVolume(float volume);

    // Keeps the device from pulling for the life of the guard, so several changes (two voices started
    // together) land between the same two device buffers.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        backend::Audio* device;
    };

    // Sums the playing voices into out (interleaved stereo). The device's pull.
    void mix(float* out, int frames) noexcept;

    // Without a device (none could be opened, or no backend), the song clock must still run: the
    // frame loop calls this with each frame's elapsed time and the voices advance silently.
    void advanceWithoutDevice(double elapsed);

    // Closes the device and drops every voice (game shutdown).
    void shutdown();
    int activeVoices();

private:
    struct Slot {
        std::shared_ptr<const PcmBuffer> pcm; // owned here; mix() reads through data only
        const int16_t* data = nullptr;
        int64_t frames = 0;
        int64_t position = 0;
        float volume = 1;
        bool playing = false;
        bool looped = false;
        bool inUse = false;
        int completions = 0;
        uint32_t serial = 0;
    };

    std::vector<Slot> slots;
    float master = 1;
    uint32_t nextSerial = 1;
    backend::Audio* device = nullptr;
    backend::Audio* failedDevice = nullptr; // tried once and refused; not asked again
    double pendingFrames = 0;
    std::vector<float> scratch;

    backend::Audio* ensureDevice();
    Slot* find(Voice v);
    void lock();
    void unlock();
};

} // namespace audio
