#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <memory>
#include <vector>

#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "flixel/FlxGame.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"

// The GL driver's leftovers sit in code it unloads, where no suppression by name reaches them.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    LeakCheckPause() = default;
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

// A real GL context on SDL's offscreen driver: one frame is drawn and pixels are read back before the
// swap. Machines without a usable context skip these tests with the reason.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int W = 320;
    static constexpr int H = 180;

    // The GL driver keeps allocations for the life of the process, partly in code it unloads before
    // the leak check, so they cannot be told apart by library: leak checking pauses while the context
    // lives. Drawing code is checked by the headless tests.
    void SetUp() override {
        pause = std::make_unique<LeakCheckPause>();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LP_NUM_THREADS", "0", 1); // llvmpipe draws on this thread
        // Keep the GL driver loaded after SDL lets go of it, so what it keeps for the process lifetime
        // is reported against its own (suppressed) libraries.
        static const bool pinned = [] {
            for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libOpenGL.so.0",
                                    "libGLdispatch.so.0", "libglapi.so.0", "swrast_dri.so"})
                dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
            return true;
        }();
        (void)pinned;
        std::unique_ptr<backend::SdlBackend> be;
        try {
            be = std::make_unique<backend::SdlBackend>();
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no video: " << e.what();
        }
        backend::WindowAttributes window;
        window.title = "render test";
        window.width = W;
        window.height = H;
        window.resizable = false;
        if (!be->openWindow(window)) GTEST_SKIP() << "no OpenGL 3.3 context: " << SDL_GetError();
        backend::install(std::move(be));
        openfl::Lib::reset();
        openfl::Lib::stage().stageWidth = W;
        openfl::Lib::stage().stageHeight = H;
    }

    void TearDown() override {
        openfl::Lib::reset();
        game.reset();
        if (backend::installed()) {
            backend::current().closeWindow();
            backend::uninstall();
        }
        unsetenv("SDL_VIDEODRIVER");
        pause.reset();
    }

    void start(FlxGame::StateFactory state) {
        game = std::make_shared<FlxGame>(W, H, std::move(state), 1, 60, 60, true);
        openfl::Lib::current()->addChild(game);
    }

    // One frame: update, draw and composite, without presenting it.
    void frame() {
        std::vector<backend::Event> events;
        backend::current().pollEvents(events);
        openfl::Lib::stage().runFrame(events);
        auto& video = backend::current().video();
        video.beginFrame();
        openfl::Lib::stage().render();
        video.renderer()->endFrame();
    }

    uint32_t pixel(int x, int y) {
        std::vector<uint32_t> out;
        if (!render::Renderer::active()->readPixels(0, x, y, 1, 1, out)) return 0xDEADBEEF;
        return out[0];
    }

    std::shared_ptr<FlxGame> game;
    std::unique_ptr<LeakCheckPause> pause;
};

// Channels within a small tolerance (filtering and rounding).
inline ::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 3) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}
