// Sparrow and packer atlas descriptions (the first byte picks which) on a fixed image, taken through a
// sprite: frames set, an animation by the first frame's name played and updated.
#include <memory>

#include "FuzzSupport.h"
#include "flixel/FlxSprite.h"
#include "flixel/graphics/FlxGraphic.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::shared_ptr<FlxGraphic> image = [] {
        auto g = FlxGraphic::fromAssetKey(MIREFANG_SOURCE_DIR "/tests/fixtures/graphics/atlas.png");
        g->persist = true;
        return g;
    }();
    const std::string description(fuzzing::textOf(data + 1, size - 1));
    auto frames = (data[0] & 1) ? FlxAtlasFrames::fromSpriteSheetPacker(image, description)
                                : FlxAtlasFrames::fromSparrow(image, description);
    fuzzing::require(frames != nullptr, "a description always gives an atlas");

    FlxSprite sprite;
    sprite.setFrames(frames);
    if (frames->numFrames() == 0) return 0;
    const std::string name = frames->frames.front().name;
    sprite.animation.addByPrefix("fuzz", name.substr(0, name.size() / 2), 24, true);
    sprite.animation.play("fuzz");
    for (int i = 0; i < 4; ++i)
        sprite.update(1.0 / 30);
    sprite.updateHitbox();
    return 0;
}
