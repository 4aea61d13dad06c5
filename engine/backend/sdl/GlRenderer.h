/*
 * Declares the renderer that owns the GL objects of the window's context. Callers hold ids; the
 * maps turn those into GL names and sizes, and the destructor frees what is left. Drawing goes
 * through drawList, which relies on programFor, setParameters and ensureIndices, while scratch,
 * floats and ints keep their memory between calls.
 */
#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "render/Renderer.h"

namespace backend {

// The renderer over the window's OpenGL 3.3 core context. Made after the context, gone before it.
class GlRenderer : public render::Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    render::TextureId createTexture(int width, int height) override;
    void uploadTexture(render::TextureId texture, int width, int height, const uint32_t* argb) override;
    void uploadOpaqueBgrx(render::TextureId texture, int width, int height, const uint8_t* bgrx) override;
    void deleteTexture(render::TextureId texture) override;
    render::TextureId createTarget(int width, int height) override;
    bool readPixels(render::TextureId target, int x, int y, int width, int height,
                    std::vector<uint32_t>& out) override;
    void forgetProgram(uint64_t programId) override;
    size_t textureBytes() const override;

    // False when the standard shader failed to build; nothing is drawn or read back then.
    bool ok() const { return standard.program != 0; }

protected:
    void drawList(render::TextureId target, int width, int height, const render::DrawList& list,
                  uint32_t clearArgb, bool keep) override;

private:
    struct Texture {
        GLuint texture = 0;
        // 0 unless made by createTarget; drawList and readPixels refuse a target without one.
        GLuint framebuffer = 0;
        int width = 0;
        int height = 0;
        // Holds a video frame's bytes as they came (see uploadOpaqueBgrx).
        bool bgrxSwizzle = false;
    };
    struct Program {
        GLuint program = 0;
        // -1 is GL's answer for a uniform the program lacks.
        GLint matrix = -1;
        GLint bitmap = -1;
        GLint textureSize = -1;
        std::vector<GLint> parameters; // in the order of ShaderProgram::parameters
    };

    Program standard;
    // By shader id; an entry with program 0 marks a shader that failed to build.
    std::unordered_map<uint64_t, Program> programs;
    std::unordered_map<render::TextureId, Texture> textures;
    render::TextureId nextTexture = 1;
    GLuint vao = 0, vbo = 0, ebo = 0;
    // Quads the index buffer covers; it only grows.
    size_t indexQuads = 0;
    GLuint samplers[2] = {0, 0};
    std::vector<uint32_t> scratch;
    std::vector<float> floats;
    std::vector<int> ints;

    bool build(Program& out, const std::string& vertex, const std::string& fragment, std::string& error);
    const Program& programFor(const render::ShaderProgram* shader);
    void setParameters(const Program& program, const render::ShaderProgram& shader);
    void ensureIndices(size_t quads);
};

} // namespace backend
