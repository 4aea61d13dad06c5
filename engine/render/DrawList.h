#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

class ShaderProgram;

using TextureId = uint32_t;
// Texture 0 is the renderer's own opaque white pixel: solid fills sample it.
constexpr TextureId WHITE_TEXTURE = 0;

enum class BlendMode : uint8_t { Normal, Add, Multiply, Screen };

// One corner of a quad: target pixels (y down), texture coordinates 0..1, then a colour transform
// (multipliers 0..1 with alpha last, and offsets in 0..255 units).
struct Vertex {
    float x, y;
    float u, v;
    float mr, mg, mb, ma;
    float orr, og, ob, oa;
};

// A scissor rectangle in target pixels (y down); a negative width means none.
struct Clip {
    int x = 0, y = 0, width = -1, height = -1;
    bool none() const { return width < 0; }
    bool operator==(const Clip&) const = default;
};

// What has to stay the same for quads to share one draw call.
struct BatchState {
    TextureId texture = WHITE_TEXTURE;
    const ShaderProgram* shader = nullptr; // null = the standard program
    BlendMode blend = BlendMode::Normal;
    bool smooth = false;
    Clip clip;
    bool operator==(const BatchState&) const = default;
};

struct Batch {
    BatchState state;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

// The quads of one target for one frame, merged into batches as they come. Cleared every frame but keeps
// its storage, so a steady scene allocates nothing while drawing.
class DrawList {
public:
    void clear() {
        vertices.clear();
        batches.clear();
    }
    bool empty() const { return batches.empty(); }

    void addQuad(const BatchState& state, const Vertex (&corners)[4]) {
        if (batches.empty() || !(batches.back().state == state))
            batches.push_back({state, static_cast<uint32_t>(vertices.size() / 4), 0});
        vertices.insert(vertices.end(), corners, corners + 4);
        ++batches.back().quadCount;
    }
    // Many quads of one state at once (corners four by four); returns the index of the first vertex.
    size_t addQuads(const BatchState& state, const Vertex* corners, uint32_t quads) {
        if (quads == 0) return vertices.size();
        if (batches.empty() || !(batches.back().state == state))
            batches.push_back({state, static_cast<uint32_t>(vertices.size() / 4), 0});
        const size_t first = vertices.size();
        vertices.insert(vertices.end(), corners, corners + static_cast<size_t>(quads) * 4);
        batches.back().quadCount += quads;
        return first;
    }
    // A solid axis-aligned rectangle in 0xAARRGGBB.
    void addFill(float x, float y, float w, float h, uint32_t argb, const Clip& clip = {});

    // Corners in order top-left, top-right, bottom-right, bottom-left.
    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
};

} // namespace render
