#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>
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

// The checksum of an Ogg page (with its own checksum field zeroed).
uint32_t oggChecksum(const uint8_t* page, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint32_t>(page[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Sets the "not audio" bit of the last packet that ends on the second page ending audio (the packet that
// carries the page's position), and fixes that page's checksum, so the damage is only seen by the decoder.
void markLaterPacketNotAudio(Bytes& b) {
    int audioPages = 0;
    for (size_t at = 0; at + 27 <= b.size();) {
        ASSERT_EQ(std::memcmp(&b[at], "OggS", 4), 0) << "not a page at " << at;
        const size_t segments = b[at + 26];
        size_t body = 0, packetStart = 0, lastPacket = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += b[at + 27 + i];
            if (b[at + 27 + i] < 255) {
                lastPacket = packetStart;
                packetStart = body;
            }
        }
        const size_t size = 27 + segments + body;
        int64_t granule = 0;
        std::memcpy(&granule, &b[at + 6], 8);
        if (granule > 0 && ++audioPages == 2) {
            b[at + 27 + segments + lastPacket] |= 0x01;
            std::memset(&b[at + 22], 0, 4);
            const uint32_t crc = oggChecksum(&b[at], size);
            for (int i = 0; i < 4; ++i)
                b[at + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
            return;
        }
        at += size;
    }
    FAIL() << "no second audio page";
}

// Decodes every piece of a file on `threads` threads, in a shuffled order; one call, and only one, must say
// it finished the file.
std::shared_ptr<audio::PcmBuffer> decodeInPieces(OggDecoder::Pieces& pieces, int threads, unsigned seed) {
    std::vector<size_t> order(pieces.count());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    std::atomic<size_t> next{0};
    std::atomic<int> finishers{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < order.size(); i = next++)
                if (pieces.decode(order[i])) ++finishers;
        });
    for (auto& t : pool)
        t.join();
    EXPECT_EQ(finishers.load(), 1);
    return pieces.take();
}

// A long file shared by the preloader's threads is the same sound, sample for sample, as one read from
// its start; files that cannot be cut (another rate, a chained stream, short ones) stay one piece.
TEST(DecodeInPieces, GivesTheSameSoundAsOneReadFromTheStart) {
    const struct {
        const char* file;
        int64_t minPieceFrames;
        bool cut;
    } cases[] = {
        {"tests/fixtures/sound/tone-4s.ogg", 4410, true},      // stereo, 40 pieces in a few pages
        {"tests/fixtures/sound/mono-44k.ogg", 3000, true},     // mono, 7 pieces
        {"assets/songs/tutorial/Voices.ogg", 5 * 44100, true}, // a shipped song, 8 pieces
        {"tests/fixtures/sound/tone-1s.ogg", 44100, false},    // not long enough for two
        {"tests/fixtures/sound/tone-1s.ogg", 0, false},        // cutting turned off
        {"tests/fixtures/sound/mono-22k.ogg", 1000, false},    // resampled
        {"tests/fixtures/sound/chained-stereo-mono.ogg", 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in pieces of " + std::to_string(c.minPieceFrames));
        auto whole = OggDecoder::decodeFile(c.file, audio::Mixer::kSampleRate);
        ASSERT_TRUE(whole);
        std::string error;
        auto pieces = OggDecoder::Pieces::open(c.file, audio::Mixer::kSampleRate, c.minPieceFrames, &error);
        ASSERT_TRUE(pieces) << error;
        EXPECT_EQ(pieces->count() > 1, c.cut) << pieces->count() << " pieces";
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            auto again = OggDecoder::Pieces::open(c.file, audio::Mixer::kSampleRate, c.minPieceFrames);
            ASSERT_TRUE(again);
            auto pcm = decodeInPieces(*again, threads, static_cast<unsigned>(threads));
            ASSERT_TRUE(pcm);
            EXPECT_EQ(pcm->channels, whole->channels);
            EXPECT_EQ(pcm->sampleRate, whole->sampleRate);
            ASSERT_EQ(pcm->samples.size(), whole->samples.size());
            EXPECT_TRUE(pcm->samples == whole->samples) << "the pieces differ from one read";
            EXPECT_EQ(pcm->samples.capacity(), pcm->samples.size()) << "no spare room kept in the cache";
        }
    }
}

TEST_F(DamagedFile, InPiecesIsKeptOrRefusedAndLoggedAsInOneRead) {
    const Bytes whole = readAll(kFourSeconds);
    std::vector<Damage> cases(std::begin(damages), std::end(damages));
    // Damage inside a later piece, with the stream's end and length intact.
    cases.push_back({"200 bytes flipped half way",
                     [](Bytes& b) {
                         for (size_t i = b.size() / 2; i < b.size() / 2 + 200; ++i)
                             b[i] ^= 0xFF;
                     },
                     true, ""});
    // Whole pages, but one audio packet the decoder drops: a read from the start gives less than the
    // pages' positions say, and audio found by seeking would land late.
    cases.push_back({"the last packet of a later page marked as not audio", markLaterPacketNotAudio, true, ""});
    int n = 0;
    for (const auto& d : cases) {
        SCOPED_TRACE(d.what);
        Bytes bytes = whole;
        d.apply(bytes);
        const std::string path = folder / ("pieces-" + std::to_string(n++) + ".ogg");
        writeAll(path, bytes);
        logging::clearRecorded();
        std::string oneError;
        auto one = OggDecoder::decodeFile(path, audio::Mixer::kSampleRate, &oneError);
        const auto oneLog = logging::recorded();
        logging::clearRecorded();
        std::string error;
        auto pieces = OggDecoder::Pieces::open(path, audio::Mixer::kSampleRate, 4410, &error);
        ASSERT_TRUE(pieces) << error;
        auto pcm = decodeInPieces(*pieces, 4, 7);
        std::string piecesError;
        EXPECT_FALSE(pieces->take(&piecesError)) << "taken once";
        ASSERT_EQ(static_cast<bool>(pcm), static_cast<bool>(one));
        if (one) {
            EXPECT_TRUE(pcm->samples == one->samples);
        } else {
            // take() after the first gives the reason again.
            EXPECT_EQ(piecesError, oneError);
        }
        const auto log = logging::recorded();
        ASSERT_EQ(log.size(), oneLog.size());
        for (size_t i = 0; i < log.size(); ++i)
            EXPECT_EQ(log[i].text, oneLog[i].text);
    }
}

TEST(DecodeInPieces, AFileThatCannotBeOpenedGivesTheReasonOfOneRead) {
    TempFolder folder;
    const std::string text = folder / "notes.ogg";
    writeAll(text, Bytes{'n', 'o', 't', ' ', 'o', 'g', 'g'});
    for (const std::string& path : {text, folder / "missing.ogg"}) {
        SCOPED_TRACE(path);
        std::string oneError, error;
        EXPECT_FALSE(OggDecoder::decodeFile(path, audio::Mixer::kSampleRate, &oneError));
        EXPECT_FALSE(OggDecoder::Pieces::open(path, audio::Mixer::kSampleRate, 4410, &error));
        EXPECT_EQ(error, oneError);
    }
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
