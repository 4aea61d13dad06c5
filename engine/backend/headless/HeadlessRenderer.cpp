/*
 * Stands in for GL with a map from texture id to size: creation, upload and deletion change the
 * map, and drawing to the window keeps a copy of the list and its clear colour.
 */
#include "backend/headless/HeadlessRenderer.h"

namespace backend {

render::TextureId HeadlessRenderer::createTexture(int width, int height) {
    const render::TextureId id = nextTexture++;
    // As a GL driver would: nothing past the limit.
    if (width > textureLimit() || height > textureLimit()) {
        refuseSize(width, height);
        // A refused texture still takes an id and counts as live, at 4 bytes.
        sizes[id] = {1, 1};
    } else {
        sizes[id] = {width, height};
    }
    return id;
}

void HeadlessRenderer::uploadTexture(render::TextureId texture, int width, int height, const uint32_t*) {
    auto it = sizes.find(texture);
    if (it == sizes.end()) return;
    if (width > textureLimit() || height > textureLimit()) {
        refuseSize(width, height);
        return;
    }
    it->second = {width, height};
    ++uploads;
}

void HeadlessRenderer::deleteTexture(render::TextureId texture) { sizes.erase(texture); }

void HeadlessRenderer::drawList(render::TextureId target, int, int, const render::DrawList& list,
                                uint32_t clearArgb, bool) {
    // Only lists for the window (target 0) are kept; each replaces the one before.
    if (target == 0) {
        lastWindowClear = clearArgb;
        lastWindowList.vertices.assign(list.vertices.begin(), list.vertices.end());
        lastWindowList.batches.assign(list.batches.begin(), list.batches.end());
    }
}

} // namespace backend
