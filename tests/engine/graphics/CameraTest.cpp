#include <gtest/gtest.h>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxSubState.h"
#include "support/TestGame.h"

namespace {

class SpritesState : public FlxState {
public:
    void create() override {
        for (int i = 0; i < 50; ++i) {
            auto s = std::make_shared<FlxSprite>(i * 10.0, 0);
            s->makeGraphic(8, 8, 0xFFFF0000);
            add(s);
        }
    }
};

backend::HeadlessRenderer& renderer(TestGame& g) { return g.backend().headlessVideo().headlessRenderer(); }

} // namespace

TEST(Camera, FollowSnapsWithoutLerpAndEasesWithIt) {
    FlxG::updateFramerate = 60;
    FlxCamera cam(0, 0, 200, 100);
    auto target = std::make_shared<FlxObject>(300, 400, 20, 10);
    cam.follow(target);
    cam.update(1.0 / 60);
    // LOCKON: midpoint (310, 405) minus half the view.
    EXPECT_EQ(cam.scroll, FlxPoint(210, 355));

    FlxCamera eased(0, 0, 200, 100);
    eased.follow(target, FlxCameraFollowStyle::LOCKON, 0.1);
    eased.update(1.0 / 60);
    EXPECT_NEAR(eased.scroll.x, 21, 1e-9);
    eased.update(0.5); // not scaled by elapsed
    EXPECT_NEAR(eased.scroll.x, 21 + (210 - 21) * 0.1, 1e-9);

    FlxG::updateFramerate = 120; // lerp·120/60 = 0.2
    FlxCamera faster(0, 0, 200, 100);
    faster.follow(target, FlxCameraFollowStyle::LOCKON, 0.1);
    faster.update(0);
    EXPECT_NEAR(faster.scroll.x, 42, 1e-9);
    FlxCamera snapping(0, 0, 200, 100);
    snapping.follow(target, FlxCameraFollowStyle::LOCKON, 0.5); // ≥ 60/120 snaps
    snapping.update(0);
    EXPECT_EQ(snapping.scroll.x, 210);
    FlxG::updateFramerate = 60;

    cam.follow(nullptr);
    target->x = 0;
    cam.update(0.1);
    EXPECT_EQ(cam.scroll.x, 210);
    cam.focusOn({100, 50});
    EXPECT_EQ(cam.scroll, FlxPoint(0, 0));
}

TEST(Camera, FadeCompletesOnceHoldsItsColourAndIgnoresUnforcedFades) {
    FlxCamera cam(0, 0, 100, 100);
    int done = 0;
    cam.fade(0xFF000000, 1, false, [&] { ++done; });
    cam.fade(0xFFFFFFFF, 5, false, [&] { done += 100; }); // running: ignored
    cam.update(0.5);
    EXPECT_DOUBLE_EQ(cam.fadeAlpha(), 0.5);
    cam.update(0.6);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(cam.fadeAlpha(), 1);
    cam.update(1);
    EXPECT_EQ(done, 1);
    cam.canvas.clear();
    cam.drawFX();
    ASSERT_EQ(cam.canvas.batches.size(), 1u); // the held colour
    EXPECT_FLOAT_EQ(cam.canvas.vertices[0].ma, 1);

    FlxCamera in(0, 0, 100, 100);
    int inDone = 0;
    in.fade(0xFF000000, 2, true, [&] { ++inDone; });
    in.update(0.5);
    EXPECT_DOUBLE_EQ(in.fadeAlpha(), 0.75);
    in.fade(
        0xFFFF0000, 0, false, [&] { inDone += 10; }, true); // forced, duration 0
    in.update(0);
    EXPECT_EQ(inDone, 10);
}

TEST(Camera, FlashFadesOutAndCallsBack) {
    FlxCamera cam(0, 0, 100, 100);
    bool done = false;
    cam.flash(0xFFFFFFFF, 0.5, [&] { done = true; });
    cam.update(0.25);
    cam.canvas.clear();
    cam.drawFX();
    ASSERT_FALSE(cam.canvas.empty());
    EXPECT_NEAR(cam.canvas.vertices[0].ma, 0.5, 0.01);
    cam.update(0.3);
    EXPECT_TRUE(done);
}

TEST(Camera, ListOrderDefaultsAndReset) {
    TestGame game(FlxGame::factoryOf<FlxState>());
    auto hud = std::make_shared<FlxCamera>();
    hud->bgColor = 0;
    auto extra = std::make_shared<FlxCamera>();
    FlxG::cameras.add(hud);
    FlxG::cameras.add(extra, false);
    ASSERT_EQ(FlxG::cameras.list.size(), 3u);
    EXPECT_EQ(FlxG::cameras.list.back(), extra);
    EXPECT_EQ(FlxG::cameras.defaults.size(), 2u);
    FlxSprite s;
    EXPECT_EQ(s.getCameras().size(), 2u);
    FlxCamera::defaultCameras = {FlxG::camera};
    game.step();
    EXPECT_EQ(s.getCameras().size(), 1u);
    FlxG::cameras.reset();
    EXPECT_EQ(FlxG::cameras.list.size(), 1u);
    EXPECT_TRUE(FlxCamera::defaultCameras.empty());
    EXPECT_TRUE(hud->isDestroyed());
}

TEST(Batching, SpritesSharingATextureDrawInOneCall) {
    TestGame game(FlxGame::factoryOf<SpritesState>());
    FlxG::camera->bgColor = 0xFF203040;
    game.step();
    const auto& canvas = FlxG::camera->canvas;
    EXPECT_EQ(canvas.batches.size(), 1u);
    EXPECT_EQ(canvas.vertices.size(), 200u);
    // The camera draws straight into the window: the sprites over its background, which is the window's
    // clear colour as the camera covers the whole window.
    EXPECT_EQ(renderer(game).stats().quads, 50);
    EXPECT_EQ(renderer(game).lastWindowClear, 0xFF203040u);

    // A second texture in between splits the run.
    auto state = game.state();
    auto other = std::make_shared<FlxSprite>(0, 50);
    other->makeGraphic(4, 4, 0xFF00FF00);
    state->insert(25, other);
    game.step();
    EXPECT_EQ(FlxG::camera->canvas.batches.size(), 3u);
    other->antialiasing = true;
    other->makeGraphic(8, 8, 0xFFFF0000); // the same cached graphic, but another sampler
    game.step();
    EXPECT_EQ(FlxG::camera->canvas.batches.size(), 3u);
}

TEST(SubStateDraw, BackgroundFillsEachCameraUnderTheMembers) {
    TestGame game(FlxGame::factoryOf<SpritesState>());
    game.state()->persistentDraw = true;
    game.state()->openSubState(std::make_shared<FlxSubState>(0x80000000));
    game.step();
    const auto& canvas = FlxG::camera->canvas;
    ASSERT_EQ(canvas.batches.size(), 2u);
    // After the parent's sprites: one quad covering the view.
    EXPECT_EQ(canvas.batches[1].quadCount, 1u);
    const auto& v = canvas.vertices[canvas.batches[1].firstQuad * 4 + 2];
    EXPECT_FLOAT_EQ(v.x, 1280);
    EXPECT_FLOAT_EQ(v.y, 720);
    EXPECT_NEAR(v.ma, 0.5, 0.01);
}

namespace {
// The same image on four cameras: two plain ones over the whole game, one over a corner, and one faded.
class FourCameras : public FlxState {
public:
    std::shared_ptr<FlxCamera> hud, corner, faded;
    void create() override {
        hud = std::make_shared<FlxCamera>();
        hud->bgColor = 0;
        corner = std::make_shared<FlxCamera>(100, 50, 200, 100);
        corner->bgColor = 0;
        faded = std::make_shared<FlxCamera>();
        faded->bgColor = 0;
        faded->alpha = 0.5;
        for (auto& cam : {hud, corner, faded})
            FlxG::cameras.add(cam, false);
        for (auto& cam : {FlxG::camera, hud, corner, faded}) {
            auto s = std::make_shared<FlxSprite>(10, 10);
            s->makeGraphic(8, 8, 0xFFFF0000);
            s->cameras = {cam};
            add(s);
        }
    }
};
} // namespace

TEST(Composite, CamerasWithoutEffectsDrawStraightIntoTheWindow) {
    TestGame game(FlxGame::factoryOf<FourCameras>());
    game.step();
    auto& r = renderer(game);
    // Only the faded camera needs an image of its own.
    EXPECT_EQ(r.stats().targets, 1);
    const auto& window = r.lastWindowList;
    auto state = game.stateAs<FourCameras>();
    const render::TextureId box = FlxG::camera->canvas.batches[0].state.texture;
    // The game background as the window's clear colour, then the box on the game camera and the HUD in
    // one batch, the box in the corner inside its scissor, and the faded camera's image.
    EXPECT_EQ(r.lastWindowClear, FlxG::camera->bgColor);
    ASSERT_GE(window.batches.size(), 3u);
    EXPECT_EQ(window.batches[0].state.texture, box);
    EXPECT_EQ(window.batches[0].quadCount, 2u);
    EXPECT_TRUE(window.batches[0].state.clip.none());
    EXPECT_EQ(window.batches[1].state.texture, box);
    EXPECT_EQ(window.batches[1].state.clip, (render::Clip{100, 50, 200, 100}));
    const auto& cornerBox = window.vertices[window.batches[1].firstQuad * 4];
    EXPECT_FLOAT_EQ(cornerBox.x, 110);
    EXPECT_FLOAT_EQ(cornerBox.y, 60);
    EXPECT_EQ(window.batches[2].state.texture, state->faded->renderTarget());
    EXPECT_NEAR(window.vertices[window.batches[2].firstQuad * 4].ma, 0.5, 1e-6);

    // Turned, the corner camera needs its own image too.
    state->corner->angle = 10;
    game.step();
    EXPECT_EQ(r.stats().targets, 2);
}

TEST(Composite, TheGameAreaIsFittedAndLetterboxed) {
    FlxG::width = 1280;
    FlxG::height = 720;
    auto a = CameraFrontEnd::gameArea(1000, 720);
    EXPECT_DOUBLE_EQ(a.scale, 1000.0 / 1280);
    EXPECT_DOUBLE_EQ(a.x, 0);
    EXPECT_DOUBLE_EQ(a.y, (720 - 562.5) / 2);
}
