/*
 * Draws lists of textured quads with OpenGL and keeps the textures, shader programs and buffers
 * they need. The constructor builds the standard program, the vertex layout, two samplers and the
 * white texture; drawList then clears, uploads the vertices and issues one indexed draw per batch,
 * asking programFor for the batch's program. ARGB colours are premultiplied by alpha on the way
 * in, which the blend functions count on, and divided out again when a target is read back.
 * Shaders are compiled at their first use and kept by id until forgetProgram. All of it needs the
 * GL context current on the calling thread.
 */
#include "backend/sdl/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include "core/Log.h"
#include "core/Numbers.h"
#include "render/ShaderProgram.h"

namespace backend {

namespace {

// Pixels premultiplied and handed to the driver in one go when a texture is uploaded (1 MiB).
constexpr size_t UPLOAD_BAND_PIXELS = 256 * 1024;

// Returns 0, a name GL gives to no shader, when the source does not compile; error then holds the
// driver's log, cut to 1023 characters, and the shader object is gone.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Division rounds down: 0x80FF4000 has a = 128, so red 255 becomes 128 and green 64 becomes 64 *
// 128 / 255 = 32, giving 0x80802000. Opaque and fully transparent pixels skip the divisions, with
// the same result as the formula.
uint32_t premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    const uint32_t r = ((argb >> 16) & 0xFF) * a / 255;
    const uint32_t g = ((argb >> 8) & 0xFF) * a / 255;
    const uint32_t b = (argb & 0xFF) * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Reverses premultiply, rounding to nearest: green 32 at a = 128 gives (32 * 255 + 64) / 128 = 64.
// A channel larger than its alpha, which a shader can write, is held at 255: 200 at a = 100 would
// come to 510.
uint32_t unpremultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 0) return 0;
    auto un = [a](uint8_t c) { return static_cast<uint32_t>(std::min(255, (c * 255 + a / 2) / a)); };
    return (static_cast<uint32_t>(a) << 24) | (un(r) << 16) | (un(g) << 8) | un(b);
}

// The source colour is already multiplied by its alpha, so Normal takes it at GL_ONE. Multiply
// gives src * dst + dst * (1 - a), which leaves the background alone where the source is
// transparent. Screen gives src + dst * (1 - src): 0.5 over 0.5 comes to 0.75.
void setBlend(render::BlendMode mode) {
    switch (mode) {
    case render::BlendMode::Normal:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case render::BlendMode::Add:
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case render::BlendMode::Multiply:
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case render::BlendMode::Screen:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        break;
    }
}

} // namespace

GlRenderer::GlRenderer() {
    std::string error;
    if (!build(standard, standardVertexSource(),
               completeFragment(std::string("#pragma header\n") + standardFragmentBody()), error)) {
        TRACE("the standard shader does not compile: " + error);
        // standard.program is still 0 here, so ok() is false and drawList and readPixels turn
        // every call away.
        return;
    }
    glGenVertexArrays(1, &vao);
    // The vertex array remembers the attribute layout and the index buffer, so drawList gets both
    // back by binding vao. glVertexAttribPointer reads from the GL_ARRAY_BUFFER bound at the time
    // of the call, hence vbo is bound before the attributes are described.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const GLsizei stride = sizeof(render::Vertex);
    // Attribute numbers 0 to 3 are the ones build ties to the shaders' input names; the two must
    // change together. The last argument of each pointer call is a byte offset into vbo, not an
    // address.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(render::Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(render::Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(render::Vertex, mr)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(render::Vertex, orr)));
    ensureIndices(1024);

    // A sampler overrides the texture's own filter, so one texture can be drawn both sharp and
    // smooth. Neither filter uses mipmaps, so the single level each texture has is enough.
    glGenSamplers(2, samplers);
    for (int i = 0; i < 2; ++i) {
        const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(samplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Texture 0: one opaque white pixel for solid fills.
    Texture white;
    glGenTextures(1, &white.texture);
    glBindTexture(GL_TEXTURE_2D, white.texture);
    const uint32_t pixel = 0xFFFFFFFF;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
    white.width = white.height = 1;
    textures[render::WHITE_TEXTURE] = white;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    setTextureLimit(maxSize);
    // Blending stays on from here; setBlend changes only the factors.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

GlRenderer::~GlRenderer() {
    for (auto& [id, t] : textures) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.texture);
    }
    // Entries left for shaders that failed to build hold 0 and own nothing.
    for (auto& [id, p] : programs)
        if (p.program) glDeleteProgram(p.program);
    if (standard.program) glDeleteProgram(standard.program);
    if (samplers[0]) glDeleteSamplers(2, samplers);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

// Compiles both stages and links them. Only success fills out; on failure error has the log and
// out is untouched, so a fresh Program keeps program 0.
bool GlRenderer::build(Program& out, const std::string& vertex, const std::string& fragment,
                       std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // These take effect at the next link, so they must come before glLinkProgram.
    glBindAttribLocation(p, 0, "openfl_Position");
    glBindAttribLocation(p, 1, "openfl_TextureCoord");
    glBindAttribLocation(p, 2, "openfl_ColorMultiplier");
    glBindAttribLocation(p, 3, "openfl_ColorOffset");
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(p);
        return false;
    }
    out.program = p;
    out.matrix = glGetUniformLocation(p, "openfl_Matrix");
    out.bitmap = glGetUniformLocation(p, "bitmap");
    out.textureSize = glGetUniformLocation(p, "openfl_TextureSize");
    return true;
}

// Finds the program of a shader or builds it at first use, with standard for no shader or a failed
// one. The reference stays good while other programs are added, since unordered_map does not move
// its elements; forgetProgram ends it.
const GlRenderer::Program& GlRenderer::programFor(const render::ShaderProgram* shader) {
    if (!shader || shader->compileFailed) return standard;
    auto it = programs.find(shader->id());
    if (it != programs.end()) return it->second.program ? it->second : standard;
    Program p;
    std::string error;
    if (!build(p, completeVertex(shader->vertexSource()), completeFragment(shader->fragmentSource()),
               error)) {
        TRACE("a shader does not compile, drawing without it: " + error);
        const_cast<render::ShaderProgram*>(shader)->compileFailed = true;
        // The flag and this empty entry both stop further attempts; without them a broken shader
        // would be compiled and traced again at each batch that uses it.
        programs[shader->id()] = Program{};
        return standard;
    }
    // Same order as shader->parameters, because setParameters pairs the two lists by index.
    for (const auto& param : shader->parameters)
        p.parameters.push_back(glGetUniformLocation(p.program, param.name.c_str()));
    return programs[shader->id()] = std::move(p);
}

// Writes to the program in use, so glUseProgram must come first. Only whole elements are sent:
// with 5 values, 2 components and an arraySize of 4, count is min(4, 5 / 2) = 2 and the fifth
// value is left out.
void GlRenderer::setParameters(const Program& program, const render::ShaderProgram& shader) {
    for (size_t i = 0; i < shader.parameters.size() && i < program.parameters.size(); ++i) {
        const auto& param = shader.parameters[i];
        const GLint loc = program.parameters[i];
        // A negative location means the linked program has no active uniform of that name. Without
        // a value, the uniform keeps what it had.
        if (loc < 0 || param.value.empty()) continue;
        const int per = param.components;
        const int count = std::min(param.arraySize, static_cast<int>(param.value.size()) / per);
        if (count <= 0) continue;
        if (param.type == render::ShaderParameter::Type::Float) {
            // Copied into a member buffer that keeps its memory between calls, as this can run for
            // every batch.
            floats.assign(param.value.begin(), param.value.begin() + count * per);
            if (per == 1) glUniform1fv(loc, count, floats.data());
            if (per == 2) glUniform2fv(loc, count, floats.data());
            if (per == 3) glUniform3fv(loc, count, floats.data());
            if (per == 4) glUniform4fv(loc, count, floats.data());
        } else {
            ints.clear();
            for (int k = 0; k < count * per; ++k)
                ints.push_back(toInt32Safe(param.value[static_cast<size_t>(k)]));
            if (per == 1) glUniform1iv(loc, count, ints.data());
            if (per == 2) glUniform2iv(loc, count, ints.data());
            if (per == 3) glUniform3iv(loc, count, ints.data());
            if (per == 4) glUniform4iv(loc, count, ints.data());
        }
    }
}

// The entry goes with the program; left behind, it would hand drawList a deleted name. A shader
// that had compiled is built anew if it is drawn again.
void GlRenderer::forgetProgram(uint64_t programId) {
    auto it = programs.find(programId);
    if (it == programs.end()) return;
    if (it->second.program) glDeleteProgram(it->second.program);
    programs.erase(it);
}

// Each quad is two triangles over four vertices: quad 0 uses 0 1 2, 0 2 3 and quad 1 uses 4 5 6, 4
// 6 7. The pattern does not depend on what is drawn, so the buffer is rewritten only to grow, at
// least doubling: 1500 quads after 1024 make it 2048.
void GlRenderer::ensureIndices(size_t quads) {
    if (quads <= indexQuads) return;
    size_t n = std::max(quads, indexQuads * 2);
    std::vector<uint32_t> idx(n * 6);
    for (size_t q = 0; q < n; ++q) {
        const uint32_t v = static_cast<uint32_t>(q * 4);
        uint32_t* o = &idx[q * 6];
        o[0] = v, o[1] = v + 1, o[2] = v + 2, o[3] = v, o[4] = v + 2, o[5] = v + 3;
    }
    // The index buffer binding belongs to the vertex array, so without this the data could go to
    // another array's buffer.
    glBindVertexArray(vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    indexQuads = n;
}

render::TextureId GlRenderer::createTexture(int width, int height) {
    Texture t;
    // The driver refuses (or worse) a texture past its limit: such a texture stays 1 × 1 and empty.
    const bool fits = width <= textureLimit() && height <= textureLimit();
    if (!fits) refuseSize(width, height);
    // Sizes below 1 are raised to 1. A refused texture still gets an id, so the caller can upload
    // to it or delete it like any other.
    t.width = fits ? std::max(1, width) : 1;
    t.height = fits ? std::max(1, height) : 1;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 nullptr);
    const render::TextureId id = nextTexture++;
    textures[id] = t;
    return id;
}

// Replaces the whole image, taking on the new size if it differs. Unknown ids, empty sizes and
// null pixels are ignored; a size past the limit leaves the old image as it was.
void GlRenderer::uploadTexture(render::TextureId texture, int width, int height, const uint32_t* argb) {
    auto it = textures.find(texture);
    if (it == textures.end() || width <= 0 || height <= 0 || !argb) return;
    if (width > textureLimit() || height > textureLimit()) {
        refuseSize(width, height);
        return;
    }
    Texture& t = it->second;
    // uploadOpaqueBgrx left this texture reading red and blue swapped and alpha as 1. These pixels
    // come in the normal order, so the swizzle is undone.
    if (t.bgrxSwizzle) {
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_BLUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ALPHA);
        t.bgrxSwizzle = false;
    }
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (t.width != width || t.height != height) {
        t.width = width;
        t.height = height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     nullptr);
    }
    // Premultiplied a band of rows at a time: a scratch the size of the largest atlas would stay on
    // our heap for as long as the window does.
    const size_t w = static_cast<size_t>(width);
    // At a width of 4096 a band is 262144 / 4096 = 64 rows, so a height of 100 goes up as 64 rows
    // and then 36. A row longer than a band still goes up whole.
    const int bandRows = static_cast<int>(std::max<size_t>(1, UPLOAD_BAND_PIXELS / w));
    scratch.resize(w * static_cast<size_t>(std::min(bandRows, height)));
    for (int y = 0; y < height; y += bandRows) {
        const int rows = std::min(bandRows, height - y);
        const uint32_t* from = argb + w * static_cast<size_t>(y);
        std::transform(from, from + w * static_cast<size_t>(rows), scratch.begin(), premultiply);
        // This format and type read each uint32_t as 0xAARRGGBB whatever the machine's byte order.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        scratch.data());
    }
}

// The image counts as opaque, so nothing needs premultiplying and the driver reads straight from
// the caller's memory.
void GlRenderer::uploadOpaqueBgrx(render::TextureId texture, int width, int height, const uint8_t* bgrx) {
    auto it = textures.find(texture);
    if (it == textures.end() || width <= 0 || height <= 0 || !bgrx) return;
    Texture& t = it->second;
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // The bytes go up as they are, in the texture's own order (no conversion by us or the driver); the
    // sampler swaps red and blue back and reads the unused byte as opaque.
    if (!t.bgrxSwizzle) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        t.bgrxSwizzle = true;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (t.width != width || t.height != height) {
        t.width = width;
        t.height = height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bgrx);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bgrx);
    }
}

// Counts 4 bytes per pixel, the white texture included. The sides are widened before multiplying,
// since 32768 * 32768 * 4 no longer fits in 32 bits.
size_t GlRenderer::textureBytes() const {
    size_t total = 0;
    for (const auto& [id, t] : textures)
        total += static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
    return total;
}

void GlRenderer::deleteTexture(render::TextureId texture) {
    // drawList falls back on the white texture for unknown ids and uses it without a check, so it
    // must outlast the others.
    if (texture == render::WHITE_TEXTURE) return;
    auto it = textures.find(texture);
    if (it == textures.end()) return;
    if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
    glDeleteTextures(1, &it->second.texture);
    textures.erase(it);
}

// The framebuffer around the texture is what makes drawList and readPixels accept the id. A size
// past the limit gives a 1 × 1 target.
render::TextureId GlRenderer::createTarget(int width, int height) {
    const render::TextureId id = createTexture(width, height);
    Texture& t = textures[id];
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        TRACE("a render target is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return id;
}

// Draws into a target, or into the window for 0; an unknown id or a texture without a framebuffer
// is skipped. Batches keep the list's order, as blending depends on what is already there.
void GlRenderer::drawList(render::TextureId target, int width, int height, const render::DrawList& list,
                          uint32_t clearArgb, bool keep) {
    if (!ok() || width <= 0 || height <= 0) return;
    GLuint fbo = 0;
    if (target != 0) {
        auto it = textures.find(target);
        if (it == textures.end() || !it->second.framebuffer) return;
        fbo = it->second.framebuffer;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    // Clearing obeys the scissor; a list starts without one.
    glDisable(GL_SCISSOR_TEST);
    // The clear colour is premultiplied like the textures: 0x80FF0000 clears to about (0.5, 0, 0,
    // 0.5). This comes before the empty check, so an empty list still clears.
    if (!keep) {
        const float a = static_cast<float>(clearArgb >> 24) / 255.0f;
        glClearColor(static_cast<float>((clearArgb >> 16) & 0xFF) / 255.0f * a,
                     static_cast<float>((clearArgb >> 8) & 0xFF) / 255.0f * a,
                     static_cast<float>(clearArgb & 0xFF) / 255.0f * a, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (list.empty()) return;

    // Targets keep row 0 at the texture's v = 0, like uploaded images; the window has y up.
    const float sy = target != 0 ? 2.0f / static_cast<float>(height) : -2.0f / static_cast<float>(height);
    const float ty = target != 0 ? -1.0f : 1.0f;
    // Stored column by column, with the translation (-1, ty) in the last. In the window y = 0 maps
    // to 1, the top, and y = height to -1; in a target it is the other way round.
    const float matrix[16] = {
        2.0f / static_cast<float>(width), 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -1, ty, 0, 1};

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto bytes = static_cast<GLsizeiptr>(list.vertices.size() * sizeof(render::Vertex));
    // Null data gives the buffer fresh storage, so the driver need not wait for earlier draws that
    // still read the old vertices.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.vertices.data());
    // Must come before the draws, which index up to the last quad of the list.
    ensureIndices(list.vertices.size() / 4);
    glActiveTexture(GL_TEXTURE0);

    const Program* bound = nullptr;
    render::Clip clip;
    for (const auto& batch : list.batches) {
        // Neighbouring batches with the same clip share the scissor state.
        if (!(batch.state.clip == clip)) {
            clip = batch.state.clip;
            if (clip.none()) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                glEnable(GL_SCISSOR_TEST);
                // Targets keep row 0 at the top; the window counts rows from the bottom.
                const int y = target != 0 ? clip.y : height - clip.y - clip.height;
                // In a window 720 high, a clip at y = 100 with height 50 starts at 720 - 100 - 50
                // = 570. GL rejects negative sizes, so they become 0, which lets nothing through.
                glScissor(clip.x, y, std::max(0, clip.width), std::max(0, clip.height));
            }
        }
        const Program& p = programFor(batch.state.shader);
        // The matrix is the same for the whole call, so a program gets it only when it is bound.
        // Addresses can be compared because programFor's references stay put while it adds others.
        if (&p != bound) {
            glUseProgram(p.program);
            glUniformMatrix4fv(p.matrix, 1, GL_FALSE, matrix);
            glUniform1i(p.bitmap, 0);
            bound = &p;
        }
        // A shader that fell back to standard is left out, as standard keeps no parameter
        // locations.
        if (batch.state.shader && &p != &standard) setParameters(p, *batch.state.shader);
        auto tex = textures.find(batch.state.texture);
        if (tex == textures.end()) tex = textures.find(render::WHITE_TEXTURE);
        glBindTexture(GL_TEXTURE_2D, tex->second.texture);
        if (p.textureSize >= 0)
            glUniform2f(p.textureSize, static_cast<float>(tex->second.width),
                        static_cast<float>(tex->second.height));
        glBindSampler(0, samplers[batch.state.smooth ? 1 : 0]);
        setBlend(batch.state.blend);
        // With an index buffer bound, the last argument is a byte offset: firstQuad 10 starts at
        // index 60, byte 240.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(batch.firstQuad) * 6 * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads a rectangle measured from the top left into out as unpremultiplied ARGB, top row first. On
// false, out is left as it was.
bool GlRenderer::readPixels(render::TextureId target, int x, int y, int width, int height,
                            std::vector<uint32_t>& out) {
    if (!ok() || width <= 0 || height <= 0) return false;
    GLuint fbo = 0;
    int targetHeight = windowHeight();
    if (target != 0) {
        auto it = textures.find(target);
        if (it == textures.end() || !it->second.framebuffer) return false;
        fbo = it->second.framebuffer;
        targetHeight = it->second.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The window's rows run bottom-up; ask for the rows that are (y .. y + height) from the top.
    const int glY = target != 0 ? y : targetHeight - y - height;
    // Blocks until the draws issued before it are done.
    glReadPixels(x, glY, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Window rows arrive bottom first: with a height of 50, row 0 of out comes from row 49.
        const int srcRow = target != 0 ? row : height - 1 - row;
        for (int col = 0; col < width; ++col) {
            const uint8_t* p =
                &rgba[(static_cast<size_t>(srcRow) * static_cast<size_t>(width) + static_cast<size_t>(col)) *
                      4];
            // The window is opaque whatever its alpha channel holds.
            out[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] =
                target != 0 ? unpremultiply(p[0], p[1], p[2], p[3])
                            : 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    }
    return true;
}

} // namespace backend
