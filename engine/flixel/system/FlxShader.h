#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "render/ShaderProgram.h"

// A shader for sprites and camera filters. Its fragment source gets the standard header (texture
// coordinate, bitmap sampler, colour-transform varyings and flixel_texture2D) in place of
// "#pragma header", or in front; GLSL 1.x names are accepted. Parameters are named value lists.
class FlxShader : public render::ShaderProgram {
public:
    explicit FlxShader(std::string fragmentSource, std::string vertexSource = "")
        : render::ShaderProgram(std::move(vertexSource), std::move(fragmentSource)) {}

    // The value list of a declared parameter; null (and a log line) for an unknown name.
    std::vector<double>* value(const std::string& name);
    void setFloat(const std::string& name, double v) { setValues(name, {v}); }
    void setInt(const std::string& name, int v) { setValues(name, {static_cast<double>(v)}); }
    void setValues(const std::string& name, std::vector<double> values);
    // The first value, or 0.
    double getFloat(const std::string& name) const;
};

// The graphics shader the game's effects derive from; the same as FlxShader here.
using FlxGraphicsShader = FlxShader;
