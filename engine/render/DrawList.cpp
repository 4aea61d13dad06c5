/*
 * Turns a solid rectangle into one quad whose colour sits in its vertices. The default batch state
 * samples the white texture, so the multipliers alone give the colour.
 */
#include "render/DrawList.h"

namespace render {

void DrawList::addFill(float x, float y, float w, float h, uint32_t argb, const Clip& clip) {
    if ((argb >> 24) == 0 || w <= 0 || h <= 0) return;
    // Channels go from 0..255 to 0..1: 0x80FF0000 gives a ≈ 0.502 and r = 1.
    const float a = static_cast<float>(argb >> 24) / 255.0f;
    const float r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(argb & 0xFF) / 255.0f;
    const Vertex c[4] = {
        {x, y, 0, 0, r, g, b, a, 0, 0, 0, 0},
        {x + w, y, 1, 0, r, g, b, a, 0, 0, 0, 0},
        {x + w, y + h, 1, 1, r, g, b, a, 0, 0, 0, 0},
        {x, y + h, 0, 1, r, g, b, a, 0, 0, 0, 0},
    };
    BatchState state;
    state.clip = clip;
    addQuad(state, c);
}

} // namespace render
