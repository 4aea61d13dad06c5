/*
 * Draws a picture through the wiggle shader and checks on the screen that each pixel came from the
 * texel the wave formula predicts. The picture's colours encode their own position, and a second
 * version of the formula runs on the CPU to give the expected position. The state owns the effect,
 * and the test changes its settings between frames, then reads pixels back.
 */
#include "WiggleEffect.h"

#include <cmath>

#include "engine/graphics/RenderFixture.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "openfl/display/BitmapData.h"

namespace {

// At most 64 with the factor 4 below: the last index gives 63 * 4 = 252, which still fits in a
// colour byte.
constexpr int SIZE = 64;

// Red counts the source column and green the source row (4 per pixel), so a drawn pixel says which
// texel it was sampled from.
uint32_t texel(int column, int row) {
    // Column 12, row 24 gives red 48 and green 96, that is 0xFF306000.
    return 0xFF000000u | static_cast<uint32_t>(column * 4) << 16 | static_cast<uint32_t>(row * 4) << 8;
}

class WigglingPicture : public FlxState {
public:
    WiggleEffect effect;
    void create() override {
        auto bitmap = std::make_shared<openfl::BitmapData>(SIZE, SIZE, true, 0);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                bitmap->setPixel32(x, y, texel(x, y));
        auto s = std::make_shared<FlxSprite>(0, 0);
        s->loadGraphic(bitmap);
        // The sprite draws with the effect's own program, so later calls to the effect's setters
        // change the picture without touching the sprite.
        s->shader = effect.program;
        add(s);
    }
};

// The texture coordinate a type moves the centre of screen pixel (x, y) to, worked out by hand.
void shifted(int type, double time, double speed, double freq, double amp, int x, int y, double& u,
             double& v) {
    // Sampling happens at pixel centres, hence the half. The case numbers below must match the
    // values of WiggleEffectType, which are cast to int for the call.
    const double pu = (x + 0.5) / SIZE, pv = (y + 0.5) / SIZE, w = time * speed;
    u = pu;
    v = pv;
    switch (type) {
    case 0: u = pu + std::sin(pv * freq + w) * amp; break;
    case 1: v = pv + std::sin(pu * freq + w) * amp; break;
    case 2: u = pu + std::sin(pu * freq + w) * amp; break;
    case 3: v = pv + std::sin(pv * freq + w) * amp; break;
    case 4:
        // Both axes read the unshifted pu and pv. Using the new v for u would compute a different
        // wave.
        v = pv + std::sin(pv * freq + 10 * pu + w) * amp;
        u = pu + std::sin(pu * freq + 5 * pv + w) * amp;
        break;
    default: break;
    }
}

} // namespace

TEST_F(RenderFixture, EachWiggleTypeMovesPixelsAlongItsWaveAndNoAmplitudeMovesNone) {
    start(FlxGame::factoryOf<WigglingPicture>());
    frame();
    auto state = std::dynamic_pointer_cast<WigglingPicture>(game->state());
    ASSERT_TRUE(state);
    WiggleEffect& effect = state->effect;
    struct Case {
        WiggleEffectType type;
        double amplitude;
    };
    const Case cases[] = {{WiggleEffectType::DREAMY, 0.1},
                          {WiggleEffectType::WAVY, 0.1},
                          {WiggleEffectType::HEAT_WAVE_HORIZONTAL, 0.1},
                          {WiggleEffectType::HEAT_WAVE_VERTICAL, 0.1},
                          {WiggleEffectType::FLAG, 0.05},
                          {WiggleEffectType::DREAMY, 0},
                          {WiggleEffectType::WAVY, 0},
                          {WiggleEffectType::HEAT_WAVE_HORIZONTAL, 0},
                          {WiggleEffectType::HEAT_WAVE_VERTICAL, 0},
                          {WiggleEffectType::FLAG, 0}};
    const double speed = 2, freq = 7;
    // Called once, outside the loop, so all cases share the time 0.75 that is also passed to
    // shifted.
    effect.update(0.75); // the clock: w = 1.5
    for (const Case& c : cases) {
        const int type = static_cast<int>(c.type);
        SCOPED_TRACE(type);
        SCOPED_TRACE(c.amplitude);
        effect.set_effectType(c.type);
        effect.set_waveSpeed(speed);
        effect.set_waveFrequency(freq);
        effect.set_waveAmplitude(c.amplitude);
        frame();
        // Stops here if the shader did not compile, before sixteen pixel mismatches hide the
        // cause.
        ASSERT_FALSE(effect.shader.compileFailed);
        bool moved = false;
        // The points keep clear of the border: an amplitude of 0.1 is 6.4 texels, so 12.5 goes
        // down to 6.1 at least and 52.5 up to 58.9 at most, both inside the picture.
        for (int y : {12, 24, 40, 52})
            for (int x : {12, 24, 40, 52}) {
                SCOPED_TRACE(x);
                SCOPED_TRACE(y);
                double u = 0, v = 0;
                shifted(type, 0.75, speed, freq, c.amplitude, x, y, u, v);
                // The texel holding the shifted centre. Its neighbour differs by 4 in one channel,
                // which the tolerance of 5 lets through.
                const int column = static_cast<int>(std::floor(u * SIZE));
                const int row = static_cast<int>(std::floor(v * SIZE));
                ASSERT_TRUE(column >= 0 && column < SIZE && row >= 0 && row < SIZE);
                // A point near a zero of the sine may stay where it is, so one moved point of the
                // sixteen is enough. With amplitude 0 none may move.
                moved = moved || column != x || row != y;
                // One texel either way where the shifted centre falls on a texel edge.
                EXPECT_TRUE(near(pixel(x, y), texel(column, row), 5));
            }
        EXPECT_EQ(moved, c.amplitude != 0);
    }
}
