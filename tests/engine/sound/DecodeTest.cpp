#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "audio/Mixer.h"
#include "audio/OggDecoder.h"
#include "engine/TempFolder.h"
#include "engine/sound/SoundTestSupport.h"
#include "flixel/sound/FlxSound.h"

// What the decoder keeps of each file: mono stays mono, and damaged files are either kept with a log
// line naming them or refused as a failed load, never taken silently as an empty song.
namespace {

using audio::OggDecoder;
using Bytes = std::vector<uint8_t>;

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Decode, MonoStaysMonoAndStereoStaysStereo) {
    const struct {
        const char* file;
        int channels;
        int64_t frames;
    } cases[] = {
        {"tests/fixtures/sound/mono-44k.ogg", 1, 22050},
        {"tests/fixtures/sound/mono-22k.ogg", 1, 22049}, // resampled from 11025 frames
        {"tests/fixtures/sound/tone-1s.ogg", 2, 44100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto pcm = OggDecoder::decodeFile(c.file, audio::Mixer::kSampleRate, &error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->frames(), c.frames);
        EXPECT_EQ(pcm->samples.size(), static_cast<size_t>(c.frames * c.channels)) << "no doubled copy";
    }
}

// A chained stream's links each keep their own channels and rate: the output takes the first link's
// layout and every later link is read as what it is (a link read with the first one's layout would walk
// past its buffers).
TEST(Decode, EveryLinkOfAChainedStreamIsReadWithItsOwnChannelsAndRate) {
    const std::string dir = "tests/fixtures/sound/";
    const struct {
        const char* first;
        const char* second;
        int channels;
    } cases[] = {
        {"blip-100ms.ogg", "mono-22k.ogg", 2}, // the fixture chained-stereo-mono.ogg
        {"mono-22k.ogg", "blip-100ms.ogg", 1},
        {"mono-44k.ogg", "tone-1s.ogg", 1},
        {"tone-1s.ogg", "mono-44k.ogg", 2},
        {"tone-1s.ogg", "blip-100ms.ogg", 2}, // links alike: the first is not lost either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        Bytes chained = readAll(dir + c.first);
        const Bytes second = readAll(dir + c.second);
        chained.insert(chained.end(), second.begin(), second.end());
        for (const int rate : {audio::Mixer::kSampleRate, 22050}) {
            SCOPED_TRACE(rate);
            auto a = OggDecoder::decodeFile(dir + c.first, rate);
            auto b = OggDecoder::decodeFile(dir + c.second, rate);
            ASSERT_TRUE(a && b);
            std::string error;
            auto pcm = OggDecoder::decodeBytes(chained, rate, &error, "chained.ogg");
            ASSERT_TRUE(pcm) << error;
            EXPECT_EQ(pcm->channels, c.channels);
            EXPECT_EQ(pcm->sampleRate, rate);
            EXPECT_NEAR(static_cast<double>(pcm->frames()), static_cast<double>(a->frames() + b->frames()),
                        2);
            EXPECT_EQ(pcm->samples.size(), static_cast<size_t>(pcm->frames() * c.channels));
            if (c.channels == 2 && b->channels == 1) {
                // The mono link fills both sides alike.
                for (size_t i = static_cast<size_t>(a->frames()) + 4; i < static_cast<size_t>(pcm->frames());
                     ++i)
                    ASSERT_EQ(pcm->samples[2 * i], pcm->samples[2 * i + 1]) << "frame " << i;
            }
        }
    }
    EXPECT_TRUE(OggDecoder::decodeFile(dir + "chained-stereo-mono.ogg", audio::Mixer::kSampleRate));
}

// The 4 s tone's headers take its first ~4 KB; its audio pages follow.
constexpr const char* kFourSeconds = "tests/fixtures/sound/tone-4s.ogg";

struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    bool keeps;         // some audio survives
    const char* logged; // the log line (with the file's name) or the refusal's reason
};

const Damage damages[] = {
    {"cut at three quarters", [](Bytes& b) { b.resize(b.size() * 3 / 4); }, true, "the file is cut short"},
    {"cut in its first audio page", [](Bytes& b) { b.resize(b.size() / 2); }, false,
     "no audio could be decoded"},
    {"200 bytes flipped in the first audio page",
     [](Bytes& b) {
         for (size_t i = 4200; i < 4400; ++i)
             b[i] ^= 0xFF;
     },
     true, "damaged audio"},
    {"every audio byte flipped",
     [](Bytes& b) {
         for (size_t i = 4000; i < b.size(); ++i)
             b[i] ^= 0x5A;
     },
     false, "no audio could be decoded"},
};

struct DamagedFile : HeadlessSound {
    TempFolder folder;
};

TEST_F(DamagedFile, IsKeptWithALogLineOrRefused) {
    const Bytes whole = readAll(kFourSeconds);
    ASSERT_GT(whole.size(), 8000u);
    int n = 0;
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        Bytes bytes = whole;
        d.apply(bytes);
        const std::string path = folder / ("damaged-" + std::to_string(n++) + ".ogg");
        writeAll(path, bytes);
        logging::clearRecorded();
        std::string error;
        auto pcm = OggDecoder::decodeFile(path, audio::Mixer::kSampleRate, &error);
        if (d.keeps) {
            ASSERT_TRUE(pcm) << error;
            EXPECT_GT(pcm->frames(), 0);
            EXPECT_LT(pcm->frames(), 4 * 44100);
            EXPECT_TRUE(logging::recordedContains(path + ": " + d.logged));
        } else {
            EXPECT_FALSE(pcm);
            EXPECT_NE(error.find(d.logged), std::string::npos) << error;
        }
    }
    logging::clearRecorded();
    EXPECT_TRUE(OggDecoder::decodeFile(kFourSeconds, audio::Mixer::kSampleRate));
    EXPECT_TRUE(logging::recorded().empty()) << "a whole file decodes without a word";
}

TEST_F(DamagedFile, WithNoAudioPlaysAsAMissingSound) {
    Bytes bytes = readAll(kFourSeconds);
    damages[3].apply(bytes);
    const std::string path = folder / "silent.ogg";
    writeAll(path, bytes);
    int completions = 0;
    auto s = FlxG::sound.play(path, 1, false, true, [&] { ++completions; });
    EXPECT_TRUE(logging::recordedContains("Could not load sound " + path));
    EXPECT_FALSE(audio::SoundCache::instance().contains(path));
    step(1.0 / 60);
    EXPECT_EQ(completions, 1) << "completes at once, as a missing file does";
    EXPECT_TRUE(s->isDestroyed());
}

} // namespace
