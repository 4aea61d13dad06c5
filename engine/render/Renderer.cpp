/*
 * Holds the parts of rendering that do not depend on a backend: the active renderer, the texture
 * size limit, frame statistics, the window's draw list, and the text rewriting that turns older
 * shader sources into GLSL 3.30 core. A frame runs beginFrame, then draws and additions to the
 * window list, then endFrame, which sends that list through draw to the backend's drawList. Shader
 * sources pass through completeFragment or completeVertex, which work on strings and need no GL
 * context. The active pointer, the generation counter and the limit are shared by the whole
 * process.
 */
#include "render/Renderer.h"

#include <atomic>
#include <cctype>
#include <chrono>

#include "core/Log.h"
#include "render/FontRegistry.h"

namespace render {

namespace {
Renderer* activeRenderer = nullptr;
std::atomic<uint64_t> nextGeneration{1};
// Atomic because image loaders read it from other threads; relaxed order is enough, as the number
// guards no other data.
std::atomic<int> limit{Renderer::DEFAULT_TEXTURE_LIMIT};

// Replaces every whole-word occurrence of from with to.
void replaceWord(std::string& s, const std::string& from, const std::string& to) {
    // Letters, digits and underscores belong to a word, so "bitmap" is not matched inside
    // "bitmapSize". The cast is needed because isalnum is undefined for a negative char.
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        bool startOk = pos == 0 || !isWord(s[pos - 1]);
        bool endOk = pos + from.size() >= s.size() || !isWord(s[pos + from.size()]);
        if (startOk && endOk) {
            s.replace(pos, from.size(), to);
            // Resuming after the inserted text keeps a replacement that contains the searched word
            // from being matched again without end.
            pos += to.size();
        } else {
            pos += from.size();
        }
    }
}

// Drops a "#version" line; ours goes first.
void stripVersion(std::string& s) {
    size_t pos = s.find("#version");
    if (pos == std::string::npos) return;
    size_t end = s.find('\n', pos);
    // The newline stays, so the text after it still starts on its own line.
    s.erase(pos, end == std::string::npos ? std::string::npos : end - pos);
}

// Drops the game source's own declarations of names the header declares (GLSL 1.x sources often carry
// them), which would otherwise be redeclarations.
void dropHeaderDeclarations(std::string& s) {
    static const char* names[] = {"bitmap",
                                  "openfl_TextureCoordv",
                                  "openfl_Alphav",
                                  "openfl_ColorMultiplierv",
                                  "openfl_ColorOffsetv",
                                  "openfl_TextureSize"};
    std::string out;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        const std::string line = s.substr(start, end - start);
        bool declaration = false;
        if (line.find("uniform") != std::string::npos || line.find("varying") != std::string::npos) {
            for (const char* n : names) {
                std::string probe = line;
                // The marker shows where a whole word stood, which a plain find could not tell:
                // "uniform sampler2D bitmap;" ends in marker and semicolon and is dropped, while
                // "uniform vec2 bitmapSize;" is unchanged and kept. A line with a parenthesis is
                // kept too.
                replaceWord(probe, n, "\x01");
                size_t at = probe.find('\x01');
                if (at != std::string::npos && probe.find(';', at) != std::string::npos &&
                    probe.find('(') == std::string::npos)
                    declaration = true;
            }
        }
        if (!declaration) out += line + (end < s.size() ? "\n" : "");
        start = end + 1;
    }
    s = out;
}

// The multiplier's alpha travels alone in openfl_Alphav and is set to 1 in the colour multiplier,
// so the fragment lookup applies it once. Offsets arrive on a 0 to 255 scale: 51 becomes 0.2.
const char* VERTEX = R"(#version 330 core
layout(location = 0) in vec2 openfl_Position;
layout(location = 1) in vec2 openfl_TextureCoord;
layout(location = 2) in vec4 openfl_ColorMultiplier;
layout(location = 3) in vec4 openfl_ColorOffset;
uniform mat4 openfl_Matrix;
out vec2 openfl_TextureCoordv;
out float openfl_Alphav;
out vec4 openfl_ColorMultiplierv;
out vec4 openfl_ColorOffsetv;
void main() {
    openfl_TextureCoordv = openfl_TextureCoord;
    openfl_Alphav = openfl_ColorMultiplier.a;
    openfl_ColorMultiplierv = vec4(openfl_ColorMultiplier.rgb, 1.0);
    openfl_ColorOffsetv = openfl_ColorOffset / 255.0;
    gl_Position = openfl_Matrix * vec4(openfl_Position, 0.0, 1.0);
}
)";

// Textures hold premultiplied colour; the lookup applies the colour transform and alpha and stays
// premultiplied, which is what the blend functions expect.
const char* FRAGMENT_HEADER = R"(#version 330 core
in vec2 openfl_TextureCoordv;
in float openfl_Alphav;
in vec4 openfl_ColorMultiplierv;
in vec4 openfl_ColorOffsetv;
uniform sampler2D bitmap;
uniform vec2 openfl_TextureSize;
out vec4 mirefang_FragColor;
#define texture2D texture
#define varying in
vec4 flixel_texture2D(sampler2D image, vec2 coord) {
    vec4 color = texture(image, coord);
    bool transformed = openfl_ColorMultiplierv != vec4(1.0) || openfl_ColorOffsetv != vec4(0.0);
    if (transformed) {
        if (color.a > 0.0) color.rgb /= color.a;
        color = clamp(color * openfl_ColorMultiplierv + openfl_ColorOffsetv, 0.0, 1.0);
        color.rgb *= color.a;
    }
    return color * openfl_Alphav;
}
)";

// Needs completeFragment before it can compile: the header supplies flixel_texture2D and the
// output that takes the place of gl_FragColor.
const char* FRAGMENT_BODY = R"(void main() {
    gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv);
}
)";
} // namespace

Renderer::Renderer() : gen(nextGeneration++) { activeRenderer = this; }

Renderer::~Renderer() {
    // A renderer created later may have taken over already; its pointer and limit must then stay
    // as they are.
    if (activeRenderer == this) {
        activeRenderer = nullptr;
        setTextureLimit(DEFAULT_TEXTURE_LIMIT);
    }
    // Text is drawn only while a renderer lives; its fonts go with it (the game's shutdown).
    FontRegistry::closeAll();
}

Renderer* Renderer::active() { return activeRenderer; }

void Renderer::uploadOpaqueBgrx(TextureId texture, int width, int height, const uint8_t* bgrx) {
    if (width <= 0 || height <= 0 || !bgrx) return;
    // Kept between calls, so pictures of one size reuse its memory. The casts widen before
    // multiplying, as the product could overflow an int.
    bgrxScratch.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < bgrxScratch.size(); ++i) {
        const uint8_t* p = bgrx + i * 4;
        // Rows are read without padding, 4 bytes a pixel. Bytes 0x10, 0x20, 0x30 and an ignored
        // fourth give 0xFF302010.
        bgrxScratch[i] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    uploadTexture(texture, width, height, bgrxScratch.data());
}

int Renderer::textureLimit() { return limit.load(std::memory_order_relaxed); }

void Renderer::refuseSize(int width, int height) {
    if (refused++ == 0)
        TRACE("a texture of " + std::to_string(width) + "x" + std::to_string(height) +
              " is past the limit of " + std::to_string(textureLimit()) + " pixels a side; it stays empty");
}

void Renderer::setTextureLimit(int pixels) {
    // Zero or a negative number leaves the previous limit in force.
    if (pixels > 0) limit.store(pixels, std::memory_order_relaxed);
}

void Renderer::draw(TextureId target, int width, int height, const DrawList& list, uint32_t clearArgb,
                    bool keep) {
    // Counted here so that the numbers mean the same for every backend. Four vertices make a quad,
    // so 12 vertices add 3; drawing to the window does not count as a target.
    frame.drawCalls += static_cast<int>(list.batches.size());
    frame.quads += static_cast<int>(list.vertices.size() / 4);
    if (target != 0) ++frame.targets;
    const auto start = std::chrono::steady_clock::now();
    drawList(target, width, height, list, clearArgb, keep);
    frame.submitMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Renderer::beginFrame(int windowWidth, int windowHeight) {
    winW = windowWidth;
    winH = windowHeight;
    // Statistics last until this point, so stats() after endFrame still describes the finished
    // frame, its window draw included. windowClear is left alone: a colour set before this call
    // still holds.
    frame = {};
    window.clear();
}

void Renderer::endFrame() {
    draw(0, winW, winH, window, windowClear, false);
    window.clear();
    // Back to black, so a clear colour lasts for one frame and must be set again for the next.
    windowClear = 0xFF000000;
}

const char* Renderer::standardVertexSource() { return VERTEX; }
const char* Renderer::standardFragmentBody() { return FRAGMENT_BODY; }

std::string Renderer::completeFragment(const std::string& source) {
    std::string body = source;
    stripVersion(body);
    // Must run before the header goes in, or it would also drop the header's own "uniform
    // sampler2D bitmap;".
    dropHeaderDeclarations(body);
    // GLSL 1.x precision lines are harmless in 3.30 core; keep them.
    const std::string pragma = "#pragma header";
    size_t pos = body.find(pragma);
    if (pos != std::string::npos)
        body.replace(pos, pragma.size(), FRAGMENT_HEADER);
    else
        body = FRAGMENT_HEADER + body;
    // The header's own #version is now somewhere inside; it must be the first line.
    stripVersion(body);
    // Replaced in the text, not by a #define as texture2D is, because GLSL reserves names that
    // begin with gl_.
    replaceWord(body, "gl_FragColor", "mirefang_FragColor");
    return "#version 330 core\n" + body;
}

std::string Renderer::completeVertex(const std::string& source) {
    if (source.empty()) return VERTEX;
    std::string body = source;
    stripVersion(body);
    const std::string pragma = "#pragma header";
    size_t pos = body.find(pragma);
    if (pos != std::string::npos) body.replace(pos, pragma.size(), "");
    replaceWord(body, "attribute", "in");
    // A vertex stage writes what the fragment stage reads, so the word becomes "out" here and "in"
    // through the fragment header's #define.
    replaceWord(body, "varying", "out");
    replaceWord(body, "texture2D", "texture");
    return "#version 330 core\n" + body;
}

} // namespace render
