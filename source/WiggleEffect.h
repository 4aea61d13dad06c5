#pragma once
#include <optional>
#include <string_view>

// The kinds of wave distortion; a value's place in this list is the number the shader gets.
enum class WiggleEffectType { DREAMY = 0, WAVY, HEAT_WAVE_HORIZONTAL, HEAT_WAVE_VERTICAL, FLAG };

// The value of a name ("FLAG" gives FLAG), or nothing.
std::optional<WiggleEffectType> wiggleEffectTypeByName(std::string_view name);

// The wave parameters a sine-distortion shader reads, and its clock.
struct WiggleParameters {
    double uTime = 0;
    int effectType = 0;
    double uSpeed = 0;
    double uFrequency = 0;
    double uWaveAmplitude = 0;
};

// Drives one wave distortion: keeps the wave settings and copies each into the shader's parameters.
class WiggleEffect {
public:
    WiggleParameters shader;

    WiggleEffectType effectType() const { return type; }
    double waveSpeed() const { return speed; }
    double waveFrequency() const { return frequency; }
    double waveAmplitude() const { return amplitude; }

    WiggleEffectType set_effectType(WiggleEffectType v);
    double set_waveSpeed(double v);
    double set_waveFrequency(double v);
    double set_waveAmplitude(double v);

    // Advances the wave clock by the given seconds.
    void update(double elapsed) { shader.uTime += elapsed; }

private:
    WiggleEffectType type = WiggleEffectType::DREAMY;
    double speed = 0, frequency = 0, amplitude = 0;
};
