#include "RenderFixture.h"

#include <tuple>

#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "flixel/system/FlxShader.h"
#include "flixel/text/FlxText.h"
#include "openfl/filters/ShaderFilter.h"

namespace {

std::shared_ptr<FlxSprite> box(double x, double y, int w, int h, uint32_t color) {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->makeGraphic(w, h, color);
    return s;
}

// A game camera zoomed 2× with a red box, and a HUD with a transparent background and a green box.
class TwoCameras : public FlxState {
public:
    std::shared_ptr<FlxCamera> hud;
    void create() override {
        FlxG::camera->zoom = 2;
        FlxG::camera->bgColor = 0xFF0000FF;
        hud = std::make_shared<FlxCamera>();
        hud->bgColor = 0;
        FlxG::cameras.add(hud, false);
        add(box(150, 80, 20, 20, 0xFFFF0000)); // game camera: (150-160)*2+160 = 140 .. 180
        auto g = box(10, 10, 20, 20, 0xFF00FF00);
        g->cameras = {hud};
        add(g);
    }
};

const char* INVERT = R"(#pragma header
uniform float uAmount;
void main() {
    vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
    gl_FragColor = vec4(mix(c.rgb, vec3(c.a) - c.rgb, uAmount), c.a);
}
)";

class ShadedSprite : public FlxState {
public:
    std::shared_ptr<FlxShader> shader = std::make_shared<FlxShader>(INVERT);
    void create() override {
        shader->setFloat("uAmount", 1);
        auto s = box(0, 0, 40, 40, 0xFFFF0000);
        s->shader = shader;
        add(s);
        add(box(50, 0, 40, 40, 0xFFFF0000));
        auto broken = box(100, 0, 40, 40, 0xFFFF0000);
        broken->shader = std::make_shared<FlxShader>("void main() { gl_FragColor = nonsense; }");
        add(broken);
    }
};

class ClippedSprite : public FlxState {
public:
    void create() override {
        auto s = box(100, 50, 40, 40, 0xFFFFFF00);
        s->scale.set(2, 2);                  // drawn over 80..160 × 30..110
        s->clipRect = FlxRect(0, 0, 20, 40); // the left half only
        add(s);
    }
};

class FilteredCamera : public FlxState {
public:
    void create() override {
        auto shader = std::make_shared<FlxShader>(INVERT);
        shader->setFloat("uAmount", 1);
        FlxG::camera->bgColor = 0xFF000000;
        FlxG::camera->setFilters({std::make_shared<openfl::filters::ShaderFilter>(shader)});
        add(box(0, 0, 20, 20, 0xFFFFFFFF));
    }
};

} // namespace

TEST_F(RenderFixture, HudCameraOverAZoomedGameCamera) {
    start(FlxGame::factoryOf<TwoCameras>());
    frame();
    EXPECT_TRUE(near(pixel(5, 5), 0xFF0000FF));    // game background shows through the HUD
    EXPECT_TRUE(near(pixel(20, 20), 0xFF00FF00));  // HUD box
    EXPECT_TRUE(near(pixel(145, 85), 0xFFFF0000)); // zoomed red box
    EXPECT_TRUE(near(pixel(178, 98), 0xFFFF0000));
    EXPECT_TRUE(near(pixel(185, 85), 0xFF0000FF)); // past the zoomed edge
    EXPECT_TRUE(near(pixel(135, 85), 0xFF0000FF));

    FlxG::camera->alpha = 0.5;
    FlxG::camera->x = 100;
    frame();
    EXPECT_TRUE(near(pixel(50, 5), 0xFF000000));     // the window shows where the game camera left
    EXPECT_TRUE(near(pixel(105, 5), 0xFF000080, 4)); // half of blue over black
}

TEST_F(RenderFixture, ASpriteShaderRunsAndABrokenOneDrawsPlain) {
    start(FlxGame::factoryOf<ShadedSprite>());
    frame();
    EXPECT_TRUE(near(pixel(20, 20), 0xFF00FFFF));  // inverted red
    EXPECT_TRUE(near(pixel(70, 20), 0xFFFF0000));  // unshaded neighbour
    EXPECT_TRUE(near(pixel(120, 20), 0xFFFF0000)); // failed compile: drawn without it
    auto state = std::dynamic_pointer_cast<ShadedSprite>(game->state());
    state->shader->setFloat("uAmount", 0);
    frame();
    EXPECT_TRUE(near(pixel(20, 20), 0xFFFF0000));
}

TEST_F(RenderFixture, ClipRectCutsTheSprite) {
    start(FlxGame::factoryOf<ClippedSprite>());
    frame();
    EXPECT_TRUE(near(pixel(85, 60), 0xFFFFFF00));
    EXPECT_TRUE(near(pixel(118, 105), 0xFFFFFF00));
    EXPECT_TRUE(near(pixel(125, 60), 0xFF000000));
    EXPECT_TRUE(near(pixel(150, 60), 0xFF000000));
}

TEST_F(RenderFixture, CameraFilterRunsAtComposite) {
    start(FlxGame::factoryOf<FilteredCamera>());
    frame();
    EXPECT_TRUE(near(pixel(10, 10), 0xFF000000));   // white inverted
    EXPECT_TRUE(near(pixel(100, 100), 0xFFFFFFFF)); // black background inverted
}

namespace {
class OutlinedText : public FlxState {
public:
    std::shared_ptr<FlxText> text;
    void create() override {
        FlxG::camera->bgColor = 0xFF000000;
        text = std::make_shared<FlxText>(10, 10, 0, "HI", 64);
        text->setFormat("", 64, 0xFFFFFFFF, "left", FlxTextBorderStyle::OUTLINE, 0xFFFF0000);
        text->borderSize = 4;
        add(text);
    }
};
} // namespace

TEST_F(RenderFixture, TextDrawsWithItsOutline) {
    start(FlxGame::factoryOf<OutlinedText>());
    frame();
    auto state = std::dynamic_pointer_cast<OutlinedText>(game->state());
    const int w = static_cast<int>(state->text->width), h = static_cast<int>(state->text->height);
    std::vector<uint32_t> px;
    ASSERT_TRUE(render::Renderer::active()->readPixels(0, 10, 10, w, h, px));
    int white = 0, red = 0;
    for (uint32_t p : px) {
        if (near(p, 0xFFFFFFFF, 10)) ++white;
        if (near(p, 0xFFFF0000, 10)) ++red;
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(red, 100);
    EXPECT_TRUE(near(pixel(5, 5), 0xFF000000));
}

namespace {
// Written the GLSL 1.x way, as the game's effect shaders are: its own sampler declaration, texture2D and
// gl_FragColor, and an int parameter.
const char* SWAP = R"(#pragma header
uniform sampler2D bitmap;
uniform int uMode;
void main() {
    vec4 c = texture2D(bitmap, openfl_TextureCoordv);
    gl_FragColor = uMode == 1 ? c.gbra : c;
}
)";

class SharedFilter : public FlxState {
public:
    std::shared_ptr<FlxShader> shader = std::make_shared<FlxShader>(SWAP);
    void create() override {
        shader->setInt("uMode", 1);
        auto second = std::make_shared<FlxCamera>(160, 0, 160, 180);
        second->bgColor = 0;
        FlxG::cameras.add(second, false);
        FlxG::camera->bgColor = 0xFF000000;
        for (auto& cam : FlxG::cameras.list)
            cam->setFilters({std::make_shared<openfl::filters::ShaderFilter>(shader)});
        add(box(0, 0, 20, 20, 0xFFFF0000));
        auto onSecond = box(10, 40, 20, 20, 0xFFFF0000);
        onSecond->cameras = {second};
        add(onSecond);
    }
};
} // namespace

TEST_F(RenderFixture, OneShaderServesSeveralCameras) {
    start(FlxGame::factoryOf<SharedFilter>());
    frame();
    EXPECT_TRUE(near(pixel(10, 10), 0xFF0000FF));  // red through the swap: blue
    EXPECT_TRUE(near(pixel(180, 50), 0xFF0000FF)); // the second camera, the same shader
    auto state = std::dynamic_pointer_cast<SharedFilter>(game->state());
    state->shader->setInt("uMode", 0);
    frame();
    EXPECT_TRUE(near(pixel(10, 10), 0xFFFF0000));
    EXPECT_TRUE(near(pixel(180, 50), 0xFFFF0000));
}

namespace {
// A camera over the right half with a green background, and a red box half outside it on the left.
class HalfCamera : public FlxState {
public:
    std::shared_ptr<FlxCamera> right;
    void create() override {
        FlxG::camera->bgColor = 0xFF0000FF;
        right = std::make_shared<FlxCamera>(160, 0, 160, 180);
        right->bgColor = 0xFF00FF00;
        FlxG::cameras.add(right, false);
        auto s = box(-20, 40, 60, 20, 0xFFFF0000); // window x 140 .. 200
        s->cameras = {right};
        add(s);
    }
};
} // namespace

TEST_F(RenderFixture, ACameraDrawnStraightIntoTheWindowKeepsToItsViewport) {
    start(FlxGame::factoryOf<HalfCamera>());
    frame();
    EXPECT_TRUE(near(pixel(150, 50), 0xFF0000FF)); // the box is cut at the viewport's edge
    EXPECT_TRUE(near(pixel(170, 50), 0xFFFF0000));
    EXPECT_TRUE(near(pixel(250, 100), 0xFF00FF00)); // its background fills only its viewport
    EXPECT_TRUE(near(pixel(100, 100), 0xFF0000FF));

    // Faded, the same camera goes through its own image; the picture keeps its shape.
    auto state = std::dynamic_pointer_cast<HalfCamera>(game->state());
    state->right->alpha = 0.5;
    frame();
    EXPECT_TRUE(near(pixel(150, 50), 0xFF0000FF));
    EXPECT_TRUE(near(pixel(170, 50), 0xFF800080, 4)); // half red over blue
    EXPECT_TRUE(near(pixel(250, 100), 0xFF008080, 4));
}

TEST_F(RenderFixture, ALargeTextureGoesUpWholeAndIsCounted) {
    auto* r = render::Renderer::active();
    // Taller than one upload band at this width, so the rows go up in several pieces; every row is its
    // own colour and some are see-through, so a band out of place or not premultiplied shows.
    auto pattern = [](int width, int height, uint32_t salt) {
        std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t a = y % 3 == 0 ? 0x80 : 0xFF;
                argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    (a << 24) | ((static_cast<uint32_t>(y) & 0xFF) << 16) |
                    (((static_cast<uint32_t>(y) >> 8) * 60 + salt) & 0xFF) << 8 |
                    (static_cast<uint32_t>(x) & 0xFF);
            }
        return argb;
    };
    const size_t before = r->textureBytes();
    const render::TextureId id = r->createTarget(600, 1000);
    EXPECT_EQ(r->textureBytes() - before, size_t{600} * 1000 * 4);
    for (auto [width, height, salt] : {std::tuple{600, 1000, 0u}, std::tuple{300, 1900, 7u}}) {
        const auto argb = pattern(width, height, salt);
        r->uploadTexture(id, width, height, argb.data());
        EXPECT_EQ(r->textureBytes() - before, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        std::vector<uint32_t> back;
        ASSERT_TRUE(r->readPixels(id, 0, 0, width, height, back));
        ASSERT_EQ(back.size(), argb.size());
        int wrong = 0;
        for (size_t i = 0; i < argb.size(); ++i)
            if (!near(back[i], argb[i])) ++wrong;
        EXPECT_EQ(wrong, 0) << width << "x" << height;
    }
    r->deleteTexture(id);
    EXPECT_EQ(r->textureBytes(), before);
}
