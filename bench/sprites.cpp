// Draws 5,000 moving sprites from one atlas for a few hundred frames and prints the frame time split into
// update, building the draw lists, handing them to the GL driver and waiting for the GPU, and the draw
// calls per frame. Uses SDL's offscreen driver unless a display is set.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"

namespace {

constexpr int SPRITES = 5000;
// Warm-up frames run in full but are left out of the sums, so the loop makes 330 frames and the
// averages divide by 300.
constexpr int WARMUP = 30;
constexpr int FRAMES = 300;
constexpr uint64_t SEED = 20260101;

// One 256×256 atlas of 16 frames, 64×64 each.
std::shared_ptr<FlxAtlasFrames> makeAtlas() {
    auto bmp = std::make_shared<openfl::BitmapData>(256, 256, true, 0);
    // Each square sits 4 pixels inside its 64-pixel cell, which leaves a clear border between
    // neighbours: frame 5 is column 1, row 1, so its fill starts at (68, 68). The factor reaches
    // at most 0xF0F0F0, so it never carries into the alpha byte; frame 1 comes out as 0xFF3070B0.
    for (int i = 0; i < 16; ++i)
        bmp->fillRect({(i % 4) * 64.0 + 4, (i / 4) * 64.0 + 4, 56, 56},
                      0xFF000000u | (0x101010u * static_cast<uint32_t>(i)) | 0x3060A0u);
    auto atlas = FlxAtlasFrames::grid(FlxGraphic::fromBitmapData(bmp, false, "bench-atlas"), 64, 64);
    return atlas;
}

class Field : public FlxState {
public:
    void create() override {
        FlxG::random.setSeed(SEED);
        // Made once, outside the loop, so that all the sprites draw from the same bitmap.
        auto atlas = makeAtlas();
        for (int i = 0; i < SPRITES; ++i) {
            auto s = std::make_shared<FlxSprite>(FlxG::random.float_(0, FlxG::width - 64),
                                                 FlxG::random.float_(0, FlxG::height - 64));
            s->setFrames(atlas);
            s->animation.add("spin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 24);
            // Staggers the starting frames: sprite 17 starts on frame 1, so the sprites don't all
            // show the same cell at once.
            s->animation.play("spin", true, false, i % 16);
            s->velocity().set(FlxG::random.float_(-120, 120), FlxG::random.float_(-120, 120));
            s->angularVelocity() = FlxG::random.float_(-90, 90);
            s->scale.set(0.5, 0.5);
            s->alpha = 0.8;
            add(s);
        }
    }
    void update(double elapsed) override {
        FlxState::update(elapsed);
        for (auto& m : members) {
            // The unchecked cast holds because create() adds nothing but FlxSprite objects;
            // another kind of member would break it.
            auto* s = static_cast<FlxSprite*>(m.get());
            // The limits apply to the sprite's middle: with a 64-pixel frame, x = -32 puts the
            // middle on the left edge of the screen and x = width - 32 puts it on the right edge.
            if (s->x < -32 || s->x > FlxG::width - 32) s->velocity().x = -s->velocity().x;
            if (s->y < -32 || s->y > FlxG::height - 32) s->velocity().y = -s->velocity().y;
        }
    }
};

} // namespace

int main() {
    // Has to come before the window is opened, since SDL reads the variable when its video part
    // starts. The last argument replaces a value already in the environment.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto be = std::make_unique<backend::SdlBackend>();
    backend::WindowAttributes window;
    window.title = "sprite benchmark";
    if (!be->openWindow(window)) {
        std::printf("no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    // Ownership moves here and leaves be null, so the code below reaches the backend through
    // backend::current().
    backend::install(std::move(be));
    openfl::Lib::reset();
    openfl::Lib::stage().stageWidth = 1280;
    openfl::Lib::stage().stageHeight = 720;
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<Field>(), 1, 60, 60, true);
    openfl::Lib::current()->addChild(game);

    auto& be2 = backend::current();
    auto* r = be2.video().renderer();
    std::vector<uint32_t> sync;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double totalMs = 0, worstMs = 0, updateMs = 0, listMs = 0, submitMs = 0, gpuMs = 0;
    long drawCalls = 0, quads = 0;
    for (int f = 0; f < WARMUP + FRAMES; ++f) {
        const auto t0 = Clock::now();
        std::vector<backend::Event> events;
        be2.pollEvents(events);
        openfl::Lib::stage().runFrame(events);
        const auto t1 = Clock::now();
        // Drawing hands each finished list to the driver as it goes; the renderer times those calls.
        be2.video().beginFrame();
        openfl::Lib::stage().render();
        r->endFrame();
        const auto t2 = Clock::now();
        r->readPixels(0, 0, 0, 1, 1, sync); // waits for the GPU
        const auto t3 = Clock::now();
        // Skipped only after the readback, so the warm-up frames' GPU work is finished before the
        // first counted frame starts.
        if (f < WARMUP) continue;
        const double submitted = r->stats().submitMs;
        updateMs += ms(t0, t1);
        // The driver calls happen between t1 and t2, so their time is taken out here: 3 ms between
        // the two with 1 ms submitted counts as 2 ms of list building. The four parts therefore
        // add up to the total.
        listMs += ms(t1, t2) - submitted;
        submitMs += submitted;
        gpuMs += ms(t2, t3);
        totalMs += ms(t0, t3);
        worstMs = std::max(worstMs, ms(t0, t3));
        drawCalls += r->stats().drawCalls;
        quads += r->stats().quads;
    }
    std::printf("sprites: %d, frames: %d, seed %llu\n", SPRITES, FRAMES,
                static_cast<unsigned long long>(SEED));
    std::printf("frame time: %.2f ms average, %.2f ms worst\n", totalMs / FRAMES, worstMs);
    std::printf("  update:                   %.3f ms\n", updateMs / FRAMES);
    std::printf("  building the draw lists:  %.3f ms\n", listMs / FRAMES);
    std::printf("  handing them to GL:       %.3f ms (the driver)\n", submitMs / FRAMES);
    std::printf("  waiting for the GPU:      %.3f ms\n", gpuMs / FRAMES);
    // The casts keep the fraction: 450 calls over 300 frames print as 1.5, not 1.
    std::printf("draw calls per frame: %.1f, quads per frame: %.1f\n",
                static_cast<double>(drawCalls) / FRAMES, static_cast<double>(quads) / FRAMES);

    // The stage and the game are let go while the window and backend still exist; be2 and r must
    // not be used once the backend is uninstalled.
    openfl::Lib::reset();
    game.reset();
    backend::current().closeWindow();
    backend::uninstall();
    return 0;
}
