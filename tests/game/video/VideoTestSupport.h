#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "backend/headless/HeadlessRenderer.h"
#include "flixel/FlxState.h"
#include "support/TestGame.h"
#include "vlc/VlcPlayerContext.h"

// Keeps the pixels of every upload, so a test can look at what reached a texture.
class PixelKeepingRenderer : public backend::HeadlessRenderer {
public:
    void uploadTexture(render::TextureId texture, int width, int height, const uint32_t* argb) override {
        backend::HeadlessRenderer::uploadTexture(texture, width, height, argb);
        auto& p = pictures[texture];
        p.width = width;
        p.height = height;
        p.argb.assign(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint32_t> argb;
        uint32_t at(int x, int y) const { return argb.at(static_cast<size_t>(y * width + x)); }
    };
    std::map<render::TextureId, Picture> pictures;
};

class EmptyState : public FlxState {};

// libVLC with a dummy audio output, driven by a headless game whose clock follows the wall clock loosely.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        VlcPlayerContext::instanceOptions() = {"--aout=adummy", "--quiet", "--no-video-title-show"};
        // One instance lives for the whole process, so libVLC's plugins stay loaded and what they keep for
        // the process lifetime is reported against them (and suppressed) rather than against no module.
        static VlcPlayerContext* const keeper = std::make_unique<VlcPlayerContext>().release();
        if (!keeper->ready())
            GTEST_SKIP() << "libVLC cannot start here (are vlc-plugin-base and its codecs installed?)";
        game = TestGame::start<EmptyState>();
    }
    void TearDown() override {
        game.reset();
        VlcPlayerContext::instanceOptions().clear();
    }

    // Frames of 30 ms, each after 30 ms of real time, until done() or the time runs out.
    bool runUntil(const std::function<bool()>& done, double seconds = 6) {
        for (int i = 0; i < static_cast<int>(seconds / 0.03); ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            game->step(0.03);
        }
        return done();
    }

    std::unique_ptr<TestGame> game;
};

inline bool near(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance) return false;
    }
    return true;
}

inline std::string fixture(const std::string& name) {
    return std::string(MIREFANG_SOURCE_DIR) + "/tests/fixtures/video/" + name;
}
