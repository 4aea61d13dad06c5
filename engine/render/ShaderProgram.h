#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// A uniform the game sets by name: a list of numbers (one element for a plain float or int).
struct ShaderParameter {
    enum class Type { Float, Int, Bool };
    std::string name;
    Type type = Type::Float;
    int components = 1; // vec2 = 2, ...
    int arraySize = 1;
    std::vector<double> value;
};

// Vertex and fragment sources plus their named parameters, independent of any GL context. The renderer
// compiles it on first use; a compile failure is logged once and the quads draw with the standard program.
class ShaderProgram {
public:
    ShaderProgram(std::string vertexSource, std::string fragmentSource);
    virtual ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    const std::string& vertexSource() const { return vertex; }
    const std::string& fragmentSource() const { return fragment; }
    uint64_t id() const { return programId; }

    // The uniforms the sources declare (beyond the standard ones), in declaration order.
    std::vector<ShaderParameter> parameters;
    // Null for a name the sources do not declare.
    ShaderParameter* parameter(const std::string& name);
    const ShaderParameter* parameter(const std::string& name) const;

    // Set by the renderer after its first attempt to compile.
    bool compileFailed = false;

private:
    std::string vertex;
    std::string fragment;
    uint64_t programId;
    void parseUniforms(const std::string& source);
};

} // namespace render
