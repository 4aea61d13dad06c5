/*
 * Checks text drawing on the CPU: measuring, redrawing, borders, alignment, font lookup and the
 * typing effect. Most tests change a FlxText and then look at its size or at the pixels of its
 * bitmap. Where exact pixels matter, the reference is a separate rasterizeText call or an earlier
 * drawing, so the tests don't depend on stored pictures. FlxTypeText is driven by hand-fed update
 * steps in place of a clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "flixel/text/FlxText.h"
#include "flixel/text/FlxTypeText.h"
#include "openfl/utils/Assets.h"
#include "render/FontRegistry.h"
#include "support/HeadlessScope.h"

TEST(Text, MeasuresItselfAndRedrawsOnlyOnChange) {
    FlxText t(0, 0, 0, "Hello", 16);
    const double shortWidth = t.width;
    EXPECT_GT(shortWidth, 10);
    EXPECT_GT(t.height, 10);
    EXPECT_EQ(t.frameHeight, static_cast<int>(t.height));
    // Baseline for the counts below: setting the same text again and drawing twice without a
    // change must not add to it.
    const int before = t.redraws();
    t.setText("Hello");
    t.draw();
    t.draw();
    EXPECT_EQ(t.redraws(), before);
    t.setText("Hello, world");
    EXPECT_GT(t.width, shortWidth);
    t.color = 0xFFFF0000;
    t.draw();
    // One redraw for the longer text and one for the colour.
    EXPECT_EQ(t.redraws(), before + 2);

    // Two lines are taller; a field width wraps and fixes the width.
    FlxText two(0, 0, 0, "a\nb", 16);
    EXPECT_GT(two.height, t.height * 1.5);
    FlxText wrapped(0, 0, 60, "one two three four five", 16);
    EXPECT_EQ(wrapped.width, 60);
    EXPECT_GT(wrapped.height, t.height * 1.5);
}

TEST(Text, ChangesRedrawIntoTheSameImageAndTexture) {
    HeadlessScope be;
    auto& r = be->headlessVideo().headlessRenderer();
    FlxText t(0, 0, 0, "Score:0", 16);
    t.setFormat("", 16, 0xFFFFFFFF, "left", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    // Held by address only: holding the bitmap would make it shared.
    openfl::BitmapData* image = t.graphic->bitmap().get();
    const render::TextureId texture = image->texture();
    // Taken once the first texture exists, so a redraw that made a new texture without freeing the
    // old would raise the count checked after the loop.
    const size_t textures = r.liveTextures();
    // The lengths go up, down, to nothing and up again, so the image has to grow, shrink and
    // survive an empty line while staying the same object with the same texture.
    for (const char* line : {"Score:350", "Score:1050 | Misses:1", "S", "", "Score:99999999 | Misses:12"}) {
        t.setText(line);
        EXPECT_EQ(t.graphic->bitmap().get(), image) << line;
        EXPECT_EQ(image->texture(), texture) << line;
        // What a fresh drawing of the same text gives: nothing of the longer line before is left.
        const auto fresh =
            render::rasterizeText(line, render::TextFormat{"", 16, 0xFFFFFFFF, render::TextAlign::Left,
                                                           render::TextBorder::Outline, 0xFF000000});
        EXPECT_EQ(image->width(), fresh.width) << line;
        EXPECT_EQ(t.frameWidth, fresh.width) << line;
        EXPECT_EQ(t.width, fresh.width) << line;
        // With both ends given, std::equal compares the lengths as well, so leftover pixels beyond
        // the new size would fail too.
        EXPECT_TRUE(
            std::equal(image->pixels().begin(), image->pixels().end(), fresh.argb.begin(), fresh.argb.end()))
            << line;
    }
    EXPECT_EQ(r.liveTextures(), textures);

    // A copy keeps the image it was made with.
    auto copy = t.clone();
    // Copies the pixels out, so a later write into the clone's bitmap would show as a difference.
    const auto kept = copy->graphic->bitmap()->pixels();
    // The bitmap now has two holders, so this change has to go to a new one; drawing in place
    // would alter the clone as well.
    t.setText("changed");
    EXPECT_EQ(copy->graphic->bitmap()->pixels(), kept);
    EXPECT_NE(t.graphic->bitmap(), copy->graphic->bitmap());
}

TEST(Text, OutlineAddsBorderPixelsInItsColour) {
    FlxText plain(0, 0, 0, "O", 24);
    FlxText outlined(0, 0, 0, "O", 24);
    outlined.setFormat("", 24, 0xFFFFFFFF, "left", FlxTextBorderStyle::OUTLINE, 0xFF0000FF);
    outlined.borderSize = 2;
    // borderSize was written after setFormat; redrawing here brings the width and the pixels up to
    // date before they are read.
    outlined.regenerate();
    // Two border pixels on each side make 4.
    EXPECT_EQ(outlined.width, plain.width + 4);
    int blue = 0;
    const auto& px = outlined.graphic->bitmap()->pixels();
    // Counts nearly opaque pixels with strong blue and little red. The red limit keeps out the
    // white letter, whose blue is just as strong.
    for (uint32_t p : px)
        if ((p >> 24) > 200 && (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 50) ++blue;
    EXPECT_GT(blue, 20);
}

TEST(Text, AlignmentPlacesLinesInTheField) {
    // Walks column by column, so the first pixel with any alpha gives the leftmost inked x; a
    // blank image gives -1.
    auto firstInk = [](FlxText& t) {
        auto bmp = t.graphic->bitmap();
        for (int x = 0; x < bmp->width(); ++x)
            for (int y = 0; y < bmp->height(); ++y)
                if (bmp->getPixel32(x, y) >> 24) return x;
        return -1;
    };
    FlxText left(0, 0, 200, "i", 16), right(0, 0, 200, "i", 16), centre(0, 0, 200, "i", 16);
    right.setAlignment("right");
    centre.setAlignment("center");
    EXPECT_LT(firstInk(left), 10);
    EXPECT_GT(firstInk(right), 180);
    EXPECT_NEAR(firstInk(centre), 100, 10);
}

TEST(Text, FontsOpenAgainAfterTheyAreClosed) {
    FlxText before(0, 0, 0, "Again", 16);
    // A copy made before the fonts are closed, so the second drawing is compared with one from the
    // first opening.
    const auto pixels = before.graphic->bitmap()->pixels();
    render::FontRegistry::closeAll(); // as the renderer's teardown does
    FlxText after(0, 0, 0, "Again", 16);
    EXPECT_EQ(after.graphic->bitmap()->pixels(), pixels);
}

TEST(Text, FontsByFamilyNameAndUnknownNames) {
    logging::startRecording();
    // Drops earlier messages, so that a match below can only come from the lookup that follows.
    logging::clearRecorded();
    // An unknown family still yields a font to draw with, and the name asked for is logged.
    EXPECT_FALSE(render::FontRegistry::resolve("No Such Family").empty());
    EXPECT_TRUE(logging::recordedContains("No Such Family"));
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // A full path has to come through both the asset lookup and the font lookup unchanged.
    EXPECT_EQ(render::FontRegistry::resolve(openfl::Assets::filePath(dejaVu)), dejaVu);
    logging::stopRecording();
    FlxText t(0, 0, 0, "x", 8);
    EXPECT_TRUE(t.setNumber("size", 20));
    EXPECT_EQ(t.size(), 20);
    EXPECT_TRUE(t.set("text", ScriptValue(std::string("abc"))));
    EXPECT_EQ(t.text(), "abc");
}

TEST(TypeText, TypesOneCharacterPerDelayAndCompletesOnce) {
    FlxTypeText t(0, 0, 0, "", 8);
    t.resetText("héllo");
    std::vector<std::pair<std::string, double>> played;
    // The hook is static and this lambda refers to a local vector, so it has to be unset again
    // before the test returns.
    FlxTypeText::playSound = [&](const std::string& k, double v) { played.emplace_back(k, v); };
    t.sounds = {"assets/sounds/pixelText.ogg"};
    int done = 0;
    t.start(0.04, true, false, [&] { ++done; });
    // 0.05 covers one delay of 0.04 but not two, so one character appears.
    t.update(0.05);
    EXPECT_EQ(t.text(), "h");
    t.update(0.04);
    EXPECT_EQ(t.text(), "hé"); // one character, two bytes
    // One second is worth 25 delays, so the three remaining characters are typed in a single
    // update and completion is reported once.
    t.update(1);
    EXPECT_EQ(t.text(), "héllo");
    EXPECT_EQ(done, 1);
    t.update(1);
    EXPECT_EQ(done, 1);
    // One sound for each character, including those typed together in the long step; counting
    // bytes would give 6.
    EXPECT_EQ(played.size(), 5u);
    EXPECT_DOUBLE_EQ(played[0].second, 0.6);
    FlxTypeText::playSound = nullptr;

    t.resetText("again");
    EXPECT_EQ(t.text(), "");
    t.start(0.05);
    t.skip();
    EXPECT_EQ(t.text(), "again");
    // This start passed no callback, yet the count rises: the one given earlier stays in place
    // across resetText, and skip reports completion without any update.
    EXPECT_EQ(done, 2);
}

TEST(Text, BordersCoverTheTextMovedInTheirDirections) {
    // The border's coverage is what is left uncovered by none of the copies of the text, each copy
    // moved by one of the border's offsets; checked against the plain text, to within rounding.
    using render::TextBorder;
    struct Case {
        TextBorder border;
        double size, quality;
        uint32_t color;
        std::vector<std::pair<int, int>> offsets;
    };
    // The eight neighbours at distance d, along the sides and on the corners of a square.
    auto ring = [](int d) {
        return std::vector<std::pair<int, int>>{{-d, -d}, {0, -d}, {d, -d}, {-d, 0},
                                                {d, 0},   {-d, d}, {0, d},  {d, d}};
    };
    auto rings = [&](std::initializer_list<int> ds) {
        std::vector<std::pair<int, int>> out;
        for (int d : ds)
            for (auto o : ring(d))
                out.push_back(o);
        return out;
    };
    // Quality 0.5 at size 3 draws rings at 2 and 3 only, leaving out 1. OutlineFast uses just the
    // diagonals, and a shadow is a single copy moved down and right.
    const Case cases[] = {
        {TextBorder::Outline, 1.25, 1, 0xFF000000, ring(1)},
        {TextBorder::Outline, 2, 1, 0x80000000, rings({1, 2})},
        {TextBorder::Outline, 3, 0.5, 0xFF000000, rings({2, 3})},
        {TextBorder::OutlineFast,
         2,
         1,
         0xFF000000,
         {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}}},
        {TextBorder::Shadow, 3, 1, 0xFF000000, {{3, 3}}},
    };
    const std::string text = "Wq|";
    const auto plain = render::rasterizeText(text, render::TextFormat{"", 16});
    for (const auto& c : cases) {
        render::TextFormat f{"", 16};
        f.border = c.border;
        f.borderSize = c.size;
        f.borderQuality = c.quality;
        f.borderColor = c.color;
        const auto bordered = render::rasterizeText(text, f);
        // The margin rounds up while the copies may sit closer: size 1.25 pads by 2 on each side
        // although its ring is at distance 1.
        const int pad = static_cast<int>(std::ceil(c.size));
        ASSERT_EQ(bordered.width, plain.width + 2 * pad);
        ASSERT_EQ(bordered.height, plain.height + 2 * pad);
        const int w = bordered.width, h = bordered.height;
        // Takes a position in the bordered image and shifts it into the plain one, which has no
        // margin. Positions outside count as uncovered, so at() is never called out of range.
        auto coverage = [&](int x, int y) -> double {
            x -= pad, y -= pad;
            if (x < 0 || y < 0 || x >= plain.width || y >= plain.height) return 0;
            return (plain.at(x, y) >> 24) / 255.0;
        };
        const double borderAlpha = (c.color >> 24) / 255.0;
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The share of the pixel still uncovered. Each copy multiplies it down, so two
                // copies covering half each at full border alpha leave 0.5 * 0.5 = 0.25.
                double clear = 1;
                for (auto [dx, dy] : c.offsets)
                    if (x - dx >= 0 && x - dx < w && y - dy >= 0 && y - dy < h)
                        clear *= 1 - coverage(x - dx, y - dy) * borderAlpha;
                // The text lies over the border, which fills only what the text leaves open: ta
                // 0.5 and ba 0.75 give 0.5 + 0.75 * 0.5 = 0.875, or 223 of 255.
                const double ta = coverage(x, y), ba = 1 - clear;
                const double expected = 255 * (ta + ba * (1 - ta));
                const int got = static_cast<int>(bordered.at(x, y) >> 24);
                worst = std::max(worst, std::abs(got - static_cast<int>(std::lround(expected))));
            }
        // Each rounded product may be one off; a copy in the wrong place is far more.
        EXPECT_LE(worst, static_cast<int>(c.offsets.size()) + 1)
            << static_cast<int>(c.border) << " size " << c.size;
    }
}
