#include "engine/graphics/RenderFixture.h"
#include "flixel/FlxState.h"
#include "openfl/display/Bitmap.h"

namespace {

class Nothing : public FlxState {};

using VideoUploadRender = RenderFixture;

// A video frame goes to the texture as its bytes are (B, G, R, unused); on screen it must show in its own
// colours and opaque, and a later ordinary upload of the same texture must show in its colours again.
TEST_F(VideoUploadRender, AFrameShowsInItsColoursOpaqueAndAnOrdinaryUploadAfterItToo) {
    start(FlxGame::factoryOf<Nothing>());
    // White behind it, so a frame read as transparent would not pass for the right colour.
    auto under = std::make_shared<openfl::Bitmap>(std::make_shared<openfl::BitmapData>(4, 4, true, 0xFFFFFFFF));
    under->setWidth(W);
    under->setHeight(H);
    openfl::Lib::current()->addChild(under);
    auto data = std::make_shared<openfl::BitmapData>(4, 4, true, 0);
    auto shown = std::make_shared<openfl::Bitmap>(data);
    shown->setWidth(W);
    shown->setHeight(H);
    openfl::Lib::current()->addChild(shown);
    // Red 0x30, green 0x90, blue 0xE0, and a zero in the unused byte.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 16; ++i)
        bytes.insert(bytes.end(), {0xE0, 0x90, 0x30, 0x00});
    render::Renderer::active()->uploadOpaqueBgrx(data->texture(), 4, 4, bytes.data());
    frame();
    EXPECT_TRUE(near(pixel(W / 2, H / 2), 0xFF3090E0)) << std::hex << pixel(W / 2, H / 2);

    data->fillRect({0, 0, 4, 4}, 0xFFC02010);
    frame();
    EXPECT_TRUE(near(pixel(W / 2, H / 2), 0xFFC02010)) << std::hex << pixel(W / 2, H / 2);
}

} // namespace
