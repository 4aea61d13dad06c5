#include <gtest/gtest.h>

#include <vector>

#include "backend/headless/HeadlessRenderer.h"

// A texture past the renderer's limit is refused, as a GL driver would refuse it, rather than asked for.
TEST(TextureLimit, TexturesPastTheLimitStayEmptyAndAreCounted) {
    backend::HeadlessRenderer renderer;
    renderer.setLimit(64);
    const std::vector<uint32_t> pixels(100 * 10, 0xFFFFFFFF);

    const auto fits = renderer.createTexture(64, 64);
    renderer.uploadTexture(fits, 64, 64, pixels.data());
    EXPECT_EQ(renderer.refusedTextures(), 0);
    EXPECT_EQ(renderer.textureBytes(), 64u * 64 * 4);

    const auto wide = renderer.createTexture(100, 10);
    EXPECT_EQ(renderer.refusedTextures(), 1);
    renderer.uploadTexture(wide, 100, 10, pixels.data());
    EXPECT_EQ(renderer.refusedTextures(), 2);
    // The refused one holds a single pixel.
    EXPECT_EQ(renderer.textureBytes(), 64u * 64 * 4 + 4);
    // Growing a texture past the limit is refused too.
    renderer.uploadTexture(fits, 10, 100, pixels.data());
    EXPECT_EQ(renderer.refusedTextures(), 3);
    EXPECT_EQ(renderer.textureBytes(), 64u * 64 * 4 + 4);
}
