#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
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
