#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/DrawList.h"

namespace render {

// Draw calls and quads since the last beginFrame (the benchmark and tests read these).
struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
    int targets = 0;
    // Time spent handing lists to the backend (the GL driver's side of a frame), so a benchmark can
    // tell our own work from the driver's.
    double submitMs = 0;
};

// The drawing interface both backends implement: textures, render targets, shader programs and drawing a
// list into a target. The SDL backend does it with OpenGL; the headless one keeps only sizes and counts.
// Main thread only.
class Renderer {
public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the open window, or null (no window, or a logic test without a backend).
    static Renderer* active();
    // Distinguishes one renderer's texture ids from the next one's.
    uint64_t generation() const { return gen; }

    // The widest and tallest image the renderer takes, readable from any thread (image loaders refuse
    // larger ones before decoding them). Without a renderer, a common hardware limit.
    static int textureLimit();
    static constexpr int DEFAULT_TEXTURE_LIMIT = 16384;

    // Pixels are 0xAARRGGBB, straight alpha, rows top-down.
    virtual TextureId createTexture(int width, int height) = 0;
    virtual void uploadTexture(TextureId texture, int width, int height, const uint32_t* argb) = 0;
    // An opaque picture from 32-bit rows in B, G, R, unused byte order (a video frame), alpha taken as 255.
    // The default converts and calls uploadTexture; a backend may take the bytes as they are.
    virtual void uploadOpaqueBgrx(TextureId texture, int width, int height, const uint8_t* bgrx);
    virtual void deleteTexture(TextureId texture) = 0;
    // A texture that can also be drawn into (a camera's image, a filter pass).
    virtual TextureId createTarget(int width, int height) = 0;

    // Draws the list into the target (0 = the window), cleared first to clearArgb unless keep is set.
    void draw(TextureId target, int width, int height, const DrawList& list, uint32_t clearArgb, bool keep);
    // The window's list: camera images, the display list and overlays, drawn at endFrame.
    DrawList& windowList() { return window; }
    // The colour the window is cleared to before its list this frame (black unless set); an opaque fill
    // of the whole window as the list's first quad is cheaper as this.
    void setWindowClear(uint32_t argb) { windowClear = argb; }
    void beginFrame(int windowWidth, int windowHeight);
    void endFrame();
    int windowWidth() const { return winW; }
    int windowHeight() const { return winH; }

    // Pixels of a target (0 = the window) as 0xAARRGGBB rows top-down; false when the backend has none.
    virtual bool readPixels(TextureId target, int x, int y, int width, int height,
                            std::vector<uint32_t>& out) = 0;

    // A program that has gone away; its compiled form is released.
    virtual void forgetProgram(uint64_t programId) = 0;

    const FrameStats& stats() const { return frame; }
    // What the live textures take in the driver's memory at 4 bytes a pixel (a software driver keeps
    // them in this process).
    virtual size_t textureBytes() const = 0;

    // The standard programs, shared by every backend (GLSL 3.30 core).
    static const char* standardVertexSource();
    static const char* standardFragmentBody();
    // A game fragment program made complete: the header in front (or in place of "#pragma header"),
    // the old GLSL names mapped to 3.30 core.
    static std::string completeFragment(const std::string& source);
    static std::string completeVertex(const std::string& source);

protected:
    // Backends that know their limit set it once they are up.
    static void setTextureLimit(int pixels);
    // A texture asked for past the limit: counted, and logged the first time.
    void refuseSize(int width, int height);

public:
    // Textures refused for their size so far.
    int refusedTextures() const { return refused; }

protected:
    virtual void drawList(TextureId target, int width, int height, const DrawList& list, uint32_t clearArgb,
                          bool keep) = 0;

private:
    int refused = 0;
    uint64_t gen;
    DrawList window;
    uint32_t windowClear = 0xFF000000;
    int winW = 0, winH = 0;
    FrameStats frame;
    std::vector<uint32_t> bgrxScratch;
};

} // namespace render
