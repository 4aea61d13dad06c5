#pragma once
#include <unordered_map>

#include "render/Renderer.h"

namespace backend {

// The renderer without GL: it keeps texture sizes and counts what would be drawn, so screens run and
// batching can be checked in tests. There are no pixels to read back.
class HeadlessRenderer : public render::Renderer {
public:
    render::TextureId createTexture(int width, int height) override;
    void uploadTexture(render::TextureId texture, int width, int height, const uint32_t* argb) override;
    void deleteTexture(render::TextureId texture) override;
    render::TextureId createTarget(int width, int height) override { return createTexture(width, height); }
    bool readPixels(render::TextureId, int, int, int, int, std::vector<uint32_t>&) override { return false; }
    void forgetProgram(uint64_t) override {}

    size_t liveTextures() const { return sizes.size(); }
    size_t textureBytes() const override {
        size_t total = 0;
        for (const auto& [id, size] : sizes)
            total += static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4;
        return total;
    }
    // Tests shrink the texture limit to see large images refused.
    void setLimit(int pixels) { setTextureLimit(pixels); }
    int uploads = 0;
    // The last list drawn into the window, kept for tests that look at the composite.
    render::DrawList lastWindowList;
    uint32_t lastWindowClear = 0;

protected:
    void drawList(render::TextureId target, int width, int height, const render::DrawList& list,
                  uint32_t clearArgb, bool keep) override;

private:
    struct Size {
        int width = 0;
        int height = 0;
    };
    std::unordered_map<render::TextureId, Size> sizes;
    render::TextureId nextTexture = 1;
};

} // namespace backend
