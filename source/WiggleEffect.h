#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/Numbers.h"
#include "core/Properties.h"
#include "flixel/system/FlxShader.h"

// The kinds of wave distortion; a value's place in this list is the number the shader gets.
enum class WiggleEffectType { DREAMY = 0, WAVY, HEAT_WAVE_HORIZONTAL, HEAT_WAVE_VERTICAL, FLAG };

// The value of a name ("FLAG" gives FLAG), or nothing.
std::optional<WiggleEffectType> wiggleEffectTypeByName(std::string_view name);

// One of a shader's named parameters, read and written as a plain number.
template <class T>
class WiggleParameter {
public:
    WiggleParameter(FlxShader& owner, std::string name) : owner(owner), name(std::move(name)) {}
    WiggleParameter(const WiggleParameter&) = delete;
    WiggleParameter& operator=(const WiggleParameter&) = delete;

    operator T() const {
        if constexpr (std::is_integral_v<T>)
            return toInt32Safe(owner.getFloat(name));
        else
            return owner.getFloat(name);
    }
    WiggleParameter& operator=(T v) {
        owner.setFloat(name, static_cast<double>(v));
        return *this;
    }
    WiggleParameter& operator+=(T v) { return *this = static_cast<T>(*this) + v; }

private:
    FlxShader& owner;
    std::string name;
};

// Shifts each pixel's texture coordinate along a sine wave of the clock.
class WiggleShader : public FlxGraphicsShader {
public:
    WiggleShader();

    WiggleParameter<double> uTime{*this, "uTime"};
    WiggleParameter<int> effectType{*this, "effectType"};
    WiggleParameter<double> uSpeed{*this, "uSpeed"};
    WiggleParameter<double> uFrequency{*this, "uFrequency"};
    WiggleParameter<double> uWaveAmplitude{*this, "uWaveAmplitude"};
};

// Drives one wave distortion: keeps the wave settings and copies each into the shader's parameters.
class WiggleEffect : public PropertyHolder {
public:
    // What a sprite or a camera filter is given; `shader` is the same object.
    std::shared_ptr<WiggleShader> program = std::make_shared<WiggleShader>();
    WiggleShader& shader = *program;

    WiggleEffect() = default;
    WiggleEffect(const WiggleEffect&) = delete;
    WiggleEffect& operator=(const WiggleEffect&) = delete;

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

    // The wave settings by name, written through their setters.
    const PropertyTable& propertyTable() const override;

private:
    WiggleEffectType type = WiggleEffectType::DREAMY;
    double speed = 0, frequency = 0, amplitude = 0;
};
