#pragma once
#include <atomic>
#include <cstdint>
#include <limits>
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
// brief device lock the main thread takes to change a voice. Volumes, loop flags and completion
// counts are atomics, so a frame's per-sound update takes no lock at all.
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
    // Frames mixed so far from the start of the sound (a whole device buffer ahead of what is heard
    // while the device plays it); set clamps to [0, frames].
    int64_t position(Voice v);
    void setPosition(Voice v, int64_t frame);
    int64_t frames(Voice v);
    void setVolume(Voice v, float volume);
    void setLooped(Voice v, bool looped);
    // Ends and loop wraps since the last call.
    int takeCompletions(Voice v);

    // The voice's position in ms as heard at a game-clock time. A voice started or moved at clock time T
    // is heard from its frame at T on: the device starts it inside the buffer that plays at T, or skips
    // what a later buffer has missed, so music and voices started together stay sample-aligned. After
    // that the reading follows the buffers the device took and when each is heard: between buffers it
    // moves with the clock, never past what has been mixed, and while the device takes nothing it holds.
    // Read at an earlier time (a key press's stamp) it gives the position heard at that moment. Without a
    // device the voices run silently on the game clock, and a time after the last frame reads on from
    // it. A voice that is not playing, or without a clock (no backend), reads its plain position.
    double timeAt(Voice v, double clockMs);
    // timeAt the backend clock's current time.
    double time(Voice v);

    void setMasterVolume(float volume);

    // Keeps the device from pulling for the life of the guard, and reads the clock once for it, so
    // several changes (two voices started together) land between the same two device buffers and start
    // on the same frame.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        backend::Audio* device;
        bool outer;
    };

    // Sums the playing voices into out (interleaved stereo). The device's pull; startMs is the
    // game-clock time the buffer's first frame is heard (NaN: unknown; voices then start at the buffer's
    // start and positions read unsmoothed).
    void mix(float* out, int frames, double startMs = std::numeric_limits<double>::quiet_NaN()) noexcept;

    // Without a device (none could be opened, no backend, or the device went away), the song clock
    // must still run: the frame loop calls this with each frame's elapsed time and the voices advance
    // silently, as if heard over the elapsed time that ends at endMs (the frame's clock; NaN: now).
    void advanceWithoutDevice(double elapsed, double endMs = std::numeric_limits<double>::quiet_NaN());

    // Stop pulling from the backend's device and forget it; voices stay. Needs no call when a backend
    // goes: the mixer lets go of a gone backend's device by itself (backend::generation).
    void detachDevice();
    // Closes the device and drops every voice (game shutdown).
    void shutdown();
    int activeVoices();

private:
    // One buffer the device took with a voice: frames since the run began (unwrapped), when the first of
    // them is heard, and how many.
    struct Span {
        int64_t offset = 0;
        double ms = std::numeric_limits<double>::quiet_NaN();
        int64_t frames = 0;
    };

    struct Slot {
        std::shared_ptr<const PcmBuffer> pcm; // owned here; mix() reads through data only
        const int16_t* data = nullptr;
        int channels = 2;
        int64_t frames = 0;
        int64_t position = 0;
        // A run starts where the voice was started or moved: its frame, and the clock time it is heard
        // (NaN without a clock). Pending until a buffer takes it.
        int64_t runFrame = 0;
        double runMs = std::numeric_limits<double>::quiet_NaN();
        bool pending = false;
        int64_t runMixed = 0; // frames since the run began, unwrapped, mixed or skipped
        Span last, before;
        bool playing = false;
        bool inUse = false;
        uint32_t serial = 0;
        std::atomic<float> volume{1};
        std::atomic<bool> looped{false};
        std::atomic<int> completions{0};

        void reset();
        void startRun(double atMs);
    };

    // Stable addresses: the list grows outside the device lock and is swapped in under it.
    std::vector<std::unique_ptr<Slot>> slots;
    std::atomic<float> master{1};
    uint32_t nextSerial = 1;
    backend::Audio* device = nullptr;
    backend::Audio* failedDevice = nullptr; // refused or went away; not asked again
    uint64_t deviceBackend = 0;             // backend::generation() the two above belong to
    double pendingFrames = 0;
    double batchNowMs = std::numeric_limits<double>::quiet_NaN();
    int batchDepth = 0;
    std::vector<float> scratch;

    double clockNow() const;

    backend::Audio* ensureDevice();
    void forgetGoneBackend();
    bool deviceLost();
    Slot* find(Voice v);
    void lock();
    void unlock();
};

} // namespace audio
