/*
 * Bends a picture by moving each texture lookup along a sine wave, in one of five ways chosen by
 * number. The fragment shader does the bending from its uniforms; WiggleEffect keeps its own copy
 * of the settings, and each setter writes both the copy and the uniform. Time is held only in the
 * shader, where update adds to it.
 */
#include "WiggleEffect.h"

#include <array>

namespace {

// p is the pixel's texture coordinate; each type bends one or both of its axes by the wave.
const char* WIGGLE_FRAGMENT = R"(#pragma header
uniform float uTime;
uniform int effectType;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

const int EFFECT_TYPE_DREAMY = 0;
const int EFFECT_TYPE_WAVY = 1;
const int EFFECT_TYPE_HEAT_WAVE_HORIZONTAL = 2;
const int EFFECT_TYPE_HEAT_WAVE_VERTICAL = 3;
const int EFFECT_TYPE_FLAG = 4;

vec2 wiggled(vec2 p) {
    float w = uTime * uSpeed;
    vec2 q = p;
    if (effectType == EFFECT_TYPE_DREAMY) {
        q.x = p.x + sin(p.y * uFrequency + w) * uWaveAmplitude;
    } else if (effectType == EFFECT_TYPE_WAVY) {
        q.y = p.y + sin(p.x * uFrequency + w) * uWaveAmplitude;
    } else if (effectType == EFFECT_TYPE_HEAT_WAVE_HORIZONTAL) {
        q.x = p.x + sin(p.x * uFrequency + w) * uWaveAmplitude;
    } else if (effectType == EFFECT_TYPE_HEAT_WAVE_VERTICAL) {
        q.y = p.y + sin(p.y * uFrequency + w) * uWaveAmplitude;
    } else if (effectType == EFFECT_TYPE_FLAG) {
        q.y = p.y + sin(p.y * uFrequency + 10.0 * p.x + w) * uWaveAmplitude;
        q.x = p.x + sin(p.x * uFrequency + 5.0 * p.y + w) * uWaveAmplitude;
    }
    return q;
}

void main() {
    // The plain sample: no alpha or colour transform on the shifted lookup.
    gl_FragColor = texture2D(bitmap, wiggled(openfl_TextureCoordv));
}
)";

} // namespace

// The clock starts at zero here, since update only ever adds to it.
WiggleShader::WiggleShader() : FlxGraphicsShader(WIGGLE_FRAGMENT) { uTime = 0; }

std::optional<WiggleEffectType> wiggleEffectTypeByName(std::string_view name) {
    // The order must match the enum, because the index found is cast straight to the type: "FLAG"
    // is at index 4 and gives FLAG. The match is exact, so "flag" gives nothing.
    static constexpr std::array<std::string_view, 5> names{"DREAMY", "WAVY", "HEAT_WAVE_HORIZONTAL",
                                                           "HEAT_WAVE_VERTICAL", "FLAG"};
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<WiggleEffectType>(i);
    return std::nullopt;
}

WiggleEffectType WiggleEffect::set_effectType(WiggleEffectType v) {
    type = v;
    // The number must agree with the EFFECT_TYPE constants in the shader text.
    shader.effectType = static_cast<int>(v);
    return v;
}

double WiggleEffect::set_waveSpeed(double v) {
    speed = v;
    shader.uSpeed = v;
    return v;
}

double WiggleEffect::set_waveFrequency(double v) {
    frequency = v;
    shader.uFrequency = v;
    return v;
}

double WiggleEffect::set_waveAmplitude(double v) {
    amplitude = v;
    shader.uWaveAmplitude = v;
    return v;
}

const PropertyTable& WiggleEffect::propertyTable() const {
    static const PropertyTable table = [] {
        PropertyTable t;
        using W = WiggleEffect;
        // Writes go through the setters; storing the field alone would leave the shader on the old
        // value.
        t.number<W>("waveSpeed", &W::waveSpeed, [](W& w, double v) { w.set_waveSpeed(v); });
        t.number<W>("waveFrequency", &W::waveFrequency, [](W& w, double v) { w.set_waveFrequency(v); });
        t.number<W>("waveAmplitude", &W::waveAmplitude, [](W& w, double v) { w.set_waveAmplitude(v); });
        t.integer<W>(
            "effectType", [](W& w) { return static_cast<int>(w.effectType()); },
            [](W& w, int v) {
                // Accepts 0 to 4 and ignores anything else, so writing 5 keeps the current type. A
                // kind added after FLAG needs this bound, the name list and the shader constants
                // extended together.
                if (v >= 0 && v <= static_cast<int>(WiggleEffectType::FLAG))
                    w.set_effectType(static_cast<WiggleEffectType>(v));
            });
        return t;
    }();
    return table;
}
