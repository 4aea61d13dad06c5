/*
 * Compares the engine's PNG reading, pixel by pixel, with a reference made through SDL_image, and
 * checks how bad files are reported. DecodeAhead is given a list of files and a thread count, and
 * BitmapData::fromFile then picks up its results by path. The tests pin down that decoding ahead
 * changes neither the pixels nor the log lines a caller sees.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/DecodeAhead.h"

using openfl::BitmapData;
using openfl::DecodeAhead;

namespace {

const std::string dir = "tests/fixtures/graphics/png/";

// What the images looked like before palette PNGs got their own decoder: SDL_image, then a blit into
// transparent black ARGB (a colour key leaves its pixels out).
std::vector<uint32_t> throughSdl(const std::string& file, int& w, int& h) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return {};
    w = s->w;
    h = s->h;
    // The zero fill matters: the blit skips colour-keyed pixels, so they keep this transparent
    // black.
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // The surface borrows the vector's memory, with rows of w * 4 bytes, so freeing it leaves the
    // pixels in place to be returned.
    SDL_Surface* into =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    // Without blending, the source's alpha is copied as it is instead of being mixed with the
    // empty target.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(s, nullptr, into, nullptr);
    SDL_FreeSurface(into);
    SDL_FreeSurface(s);
    return px;
}

std::vector<uint32_t> pixelsOf(const BitmapData& b) { return {b.pixels().begin(), b.pixels().end()}; }

} // namespace

TEST(PngDecode, EveryKindOfPngLooksAsItDidThroughSdlImage) {
    // The palette kinds differ in how their transparency table reads: none, a single clear entry (a
    // colour key: transparent black), partly clear entries and two clear ones (each keeps its colour),
    // and a 2-bit palette.
    for (const char* name :
         {"palette", "palette-key", "palette-alpha", "palette-two-clear", "palette-2bit", "gray", "gray-4bit",
          "gray-alpha", "gray-key", "rgb", "rgb-key", "rgba", "rgba-16bit"}) {
        const std::string file = dir + name + ".png";
        int w = 0, h = 0;
        const auto expected = throughSdl(file, w, h);
        ASSERT_FALSE(expected.empty()) << name;
        auto bmp = BitmapData::fromFile(file);
        ASSERT_TRUE(bmp) << name;
        EXPECT_EQ(bmp->width(), w) << name;
        EXPECT_EQ(bmp->height(), h) << name;
        EXPECT_EQ(pixelsOf(*bmp), expected) << name;
    }
}

TEST(PngDecode, ADamagedOrMissingImageIsRefusedWithALogLine) {
    logging::startRecording();
    for (const char* name : {"palette-cut.png", "no-such-image.png"}) {
        logging::clearRecorded();
        EXPECT_EQ(BitmapData::fromFile(dir + name), nullptr) << name;
        EXPECT_TRUE(logging::recordedContains("could not read image " + dir + name)) << name;
    }
    logging::stopRecording();
}

TEST(DecodeAhead, AnImageDecodedAheadIsTheOneReadAndIsHandedOutOnce) {
    const std::string file = dir + "palette-alpha.png";
    const auto direct = BitmapData::fromFile(file);
    ASSERT_TRUE(direct);
    // Both reads happen while this object lives: the first can take the prepared image, and the
    // second must still succeed with equal pixels in a separate bitmap.
    DecodeAhead ahead({file, dir + "palette.png"}, 2);
    const auto first = BitmapData::fromFile(file);
    const auto second = BitmapData::fromFile(file);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(pixelsOf(*first), pixelsOf(*direct));
    EXPECT_EQ(pixelsOf(*second), pixelsOf(*direct));
    EXPECT_NE(first, second) << "the second read decodes the file again";
}

TEST(DecodeAhead, AFileThatCannotBeReadIsReportedWhenAskedForAndNeverWhenUnused) {
    const std::string missing = dir + "no-such-image.png";
    logging::startRecording();
    logging::clearRecorded();
    { DecodeAhead unused({missing}, 1); }
    EXPECT_FALSE(logging::recordedContains("could not read image")) << "nobody asked for it";

    {
        DecodeAhead ahead({missing, dir + "palette-cut.png"}, 2);
        EXPECT_EQ(BitmapData::fromFile(missing), nullptr);
        EXPECT_EQ(BitmapData::fromFile(dir + "palette-cut.png"), nullptr);
    }
    const auto lines = logging::recorded();
    logging::stopRecording();
    // One line for each refused read, in the order of the reads, whichever thread finished first.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find(missing), std::string::npos);
    EXPECT_NE(lines[1].text.find("palette-cut.png"), std::string::npos);
}

TEST(DecodeAhead, ALargeImageReadInBandsByManyThreadsIsTheSameAndADamagedOneIsRefused) {
    const std::string file = dir + "palette-large.png";
    int w = 0, h = 0;
    const auto expected = throughSdl(file, w, h);
    // Guards the fixture's size: about 2.25 million pixels, enough to be read in bands. A failed
    // load would leave w and h at 0 and stop here.
    ASSERT_EQ(w * h, 2048 * 1100);
    for (int threads : {1, 3, 8}) {
        DecodeAhead ahead({file, dir + "palette-large-cut.png", dir + "palette.png"}, threads);
        const auto bmp = BitmapData::fromFile(file);
        ASSERT_TRUE(bmp) << threads;
        EXPECT_EQ(pixelsOf(*bmp), expected) << threads;
        logging::startRecording();
        logging::clearRecorded();
        // The log was cleared just before, so the line has to come from this read and not from
        // earlier work by the decoding threads.
        EXPECT_EQ(BitmapData::fromFile(dir + "palette-large-cut.png"), nullptr) << threads;
        EXPECT_TRUE(logging::recordedContains("could not read image " + dir + "palette-large-cut.png"));
        logging::stopRecording();
    }
}
