#include "WiggleEffect.h"

#include <array>

std::optional<WiggleEffectType> wiggleEffectTypeByName(std::string_view name) {
    static constexpr std::array<std::string_view, 5> names{"DREAMY", "WAVY", "HEAT_WAVE_HORIZONTAL",
                                                           "HEAT_WAVE_VERTICAL", "FLAG"};
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<WiggleEffectType>(i);
    return std::nullopt;
}

WiggleEffectType WiggleEffect::set_effectType(WiggleEffectType v) {
    type = v;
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
