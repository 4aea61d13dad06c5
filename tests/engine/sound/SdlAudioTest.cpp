#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "audio/Mixer.h"
#include "backend/sdl/SdlBackend.h"

// The real device path on SDL's dummy driver (no sound card needed): it opens with the mixer's rate
// and buffer, pulls from its own thread, and stops pulling once closed.
namespace {

TEST(SdlAudioDevice, OpensWithTheMixersFormatAndPullsUntilClosed) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
    std::atomic<long long> pulled{0};
    std::atomic<bool> wrongSize{false};
    {
        backend::SdlAudio device;
        ASSERT_TRUE(device.open(audio::Mixer::kSampleRate, audio::Mixer::kBufferFrames,
                                [&](float* out, int frames, double) {
                                    if (frames <= 0 || frames > 4096) wrongSize = true;
                                    for (int i = 0; i < frames * 2; ++i)
                                        out[i] = 0;
                                    pulled += frames;
                                }))
            << SDL_GetError();
        EXPECT_TRUE(device.isOpen());
        EXPECT_EQ(device.sampleRate(), audio::Mixer::kSampleRate);
        EXPECT_EQ(device.bufferFrames(), audio::Mixer::kBufferFrames);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pulled == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GT(pulled.load(), 0) << "the device thread pulls";
        device.lock(); // the main thread can hold the pull off
        const long long held = pulled;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(pulled.load(), held);
        device.unlock();
        device.close();
        EXPECT_FALSE(device.isOpen());
        const long long after = pulled;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(pulled.load(), after) << "closed means no more pulls";
    }
    EXPECT_FALSE(wrongSize.load());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

namespace {

// Buffers are stamped with when they will be heard: the callbacks' wake-up jitter is smoothed out, a
// device that runs a little off its nominal rate is followed, and after a gap the stamps start again.
TEST(SdlAudioStamps, JitteredCallbacksGiveSteadyStampsAndAGapStartsThemAgain) {
    backend::SdlAudio device; // not opened: no latency to add, the stamps are the heard times themselves
    const int frames = 256;
    const double nominal = frames * 1000.0 / 44100;
    const double actual = nominal * 1.001; // a card a little slower than it says
    std::mt19937 random(11);
    std::uniform_real_distribution<double> late(0, 2); // callbacks come late, never early
    double worst = 0;
    for (int k = 0; k < 2000; ++k) {
        const double stamp = device.stampFor(100 + k * actual + late(random), frames);
        if (k >= 1000) worst = std::max(worst, std::abs(stamp - (100 + k * actual + 1.0)));
    }
    EXPECT_LT(worst, 0.5) << "within half a millisecond of the steady line (the mean lateness is a constant)";

    const double resumed = 100 + 2000 * actual + 300;
    EXPECT_DOUBLE_EQ(device.stampFor(resumed, frames), resumed)
        << "a gap starts the line again from the callback";
}

} // namespace
