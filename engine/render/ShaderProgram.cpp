/*
 * Keeps a shader's two sources and scans their text for the uniforms a game can set, without
 * needing a GL context. The constructor fills the parameter list from both sources, and lookups by
 * name then search it. The destructor has the active renderer release what it compiled under the
 * program's id.
 */
#include "render/ShaderProgram.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>

#include "core/Numbers.h"
#include "render/Renderer.h"

namespace render {

namespace {
std::atomic<uint64_t> nextProgramId{1};

// Uniforms the standard header and vertex program own; they are not game parameters.
bool isStandardUniform(const std::string& name) {
    // rfind from position 0 matches a prefix only, so a name with "openfl_" further in stays a
    // game parameter.
    return name == "bitmap" || name.rfind("openfl_", 0) == 0 || name == "hasTransform" ||
           name == "hasColorTransform";
}
} // namespace

ShaderProgram::ShaderProgram(std::string vertexSource, std::string fragmentSource)
    : vertex(std::move(vertexSource)), fragment(std::move(fragmentSource)), programId(nextProgramId++) {
    // Reads the members, since the arguments have been moved from. A uniform declared in both
    // sources is listed once, as the vertex source has it.
    parseUniforms(vertex);
    parseUniforms(fragment);
}

ShaderProgram::~ShaderProgram() {
    // A backend can be given an id it never compiled, as a program may go away before its first
    // use.
    if (auto* r = Renderer::active()) r->forgetProgram(programId);
}

void ShaderProgram::parseUniforms(const std::string& source) {
    // Declarations of the form "uniform [precision] type name [ [N] ] ;", one name each.
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t pos = 0;
    auto skipSpace = [&] {
        while (pos < source.size() && std::isspace(static_cast<unsigned char>(source[pos])))
            ++pos;
    };
    auto word = [&] {
        skipSpace();
        size_t start = pos;
        while (pos < source.size() && isWord(source[pos]))
            ++pos;
        // Empty when no word character follows; an empty name is rejected below.
        return source.substr(start, pos - start);
    };
    while ((pos = source.find("uniform", pos)) != std::string::npos) {
        if ((pos > 0 && isWord(source[pos - 1])) || (pos + 7 < source.size() && isWord(source[pos + 7]))) {
            pos += 7;
            continue;
        }
        pos += 7;
        std::string type = word();
        if (type == "lowp" || type == "mediump" || type == "highp") type = word();
        const std::string name = word();
        int arraySize = 1;
        skipSpace();
        if (pos < source.size() && source[pos] == '[') {
            size_t close = source.find(']', pos);
            if (close == std::string::npos) break;
            // Clamped to 1..4096: "[3]" gives 3, "[0]" gives 1 and "[9000]" gives 4096.
            arraySize =
                static_cast<int>(std::clamp(std::strtol(source.c_str() + pos + 1, nullptr, 10), 1L, 4096L));
            pos = close + 1;
            skipSpace();
        }
        // A comma or an initialiser after the name means no parameter is added.
        if (pos >= source.size() || source[pos] != ';' || name.empty()) continue;
        const bool vec = type.size() == 4 && type.compare(0, 3, "vec") == 0;
        const bool ivec =
            type.size() == 5 && type.compare(1, 3, "vec") == 0 && (type[0] == 'i' || type[0] == 'b');
        if (type != "float" && type != "int" && type != "bool" && !vec && !ivec) continue;
        if (isStandardUniform(name) || parameter(name)) continue;
        ShaderParameter p;
        p.name = name;
        if (type == "int" || (ivec && type[0] == 'i'))
            p.type = ShaderParameter::Type::Int;
        else if (type == "bool" || (ivec && type[0] == 'b'))
            p.type = ShaderParameter::Type::Bool;
        // The last character is the count: "uniform highp vec3 tint[2];" gives Float, 3 components
        // and array size 2.
        p.components = vec || ivec ? type.back() - '0' : 1;
        if (p.components < 1 || p.components > 4) continue;
        p.arraySize = arraySize;
        parameters.push_back(std::move(p));
    }
}

ShaderParameter* ShaderProgram::parameter(const std::string& name) {
    // The result points into the vector, so adding or removing parameters can invalidate it.
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const ShaderParameter* ShaderProgram::parameter(const std::string& name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

} // namespace render
