#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CoolUtil.h"
#include "Song.h"
#include "audio/Mixer.h"
#include "audio/OggDecoder.h"
#include "core/Json.h"
#include "smTools/SMFile.h"
#include "sys/File.h"

// Every generated asset goes through the loader the game uses for it, so a missing or misnamed asset fails
// here rather than on a player's screen.
namespace {

json::Value manifest() {
    auto text = sys::File::getContent("assets/manifest.json");
    if (!text) return json::Value::object();
    auto parsed = json::parse(*text);
    return parsed ? *parsed : json::Value::object();
}

std::vector<json::Value> entriesOf(const std::string& kind) {
    std::vector<json::Value> out;
    auto m = manifest();
    if (!m.contains("entries")) return out;
    for (auto& e : m["entries"])
        if (e.value("kind", "") == kind) out.push_back(e);
    return out;
}

TEST(Content, TheManifestListsEveryKindTheGameLoads) {
    for (const char* kind : {"sparrow", "sound", "music", "chart", "text", "sm", "font", "png"})
        EXPECT_FALSE(entriesOf(kind).empty()) << kind;
}

TEST(Content, EverySoundDecodesWithItsLength) {
    for (auto& e : [] {
             auto all = entriesOf("sound");
             auto music = entriesOf("music");
             all.insert(all.end(), music.begin(), music.end());
             return all;
         }()) {
        const std::string path = e["path"];
        std::string error;
        auto pcm = audio::OggDecoder::decodeFile(path, audio::Mixer::kSampleRate, &error);
        ASSERT_TRUE(pcm) << path << ": " << error;
        double seconds = static_cast<double>(pcm->frames()) / pcm->sampleRate;
        EXPECT_NEAR(seconds, e["seconds"].get<double>(), 0.01) << path;
    }
}

TEST(Content, EveryChartLoadsAndUpgradesWithItsNotes) {
    for (auto& e : entriesOf("chart")) {
        const std::string path = e["path"];
        auto text = sys::File::getContent(path);
        ASSERT_TRUE(text) << path;
        json::Value song;
        ASSERT_NO_THROW(song = Song::loadFromJsonRAW(*text)) << path;
        Song::conversionChecks(song);
        int notes = 0;
        for (auto& section : song["notes"])
            notes += static_cast<int>(section["sectionNotes"].size());
        EXPECT_EQ(notes, e["notes"].get<int>()) << path;
        EXPECT_FALSE(song["eventObjects"].empty()) << path;
        EXPECT_TRUE(std::filesystem::exists(e["inst"].get<std::string>())) << path;
    }
}

TEST(Content, EveryTextListReadsAsItsLines) {
    for (auto& e : entriesOf("text")) {
        const std::string path = e["path"];
        if (!e.contains("lines")) continue;
        auto lines = CoolUtil::coolTextFile(path);
        EXPECT_EQ(lines, e["lines"].get<std::vector<std::string>>()) << path;
    }
}

TEST(Content, TheStepManiaFixturePassesTheReadersChecks) {
    for (auto& e : entriesOf("sm")) {
        auto file = smTools::SMFile::loadFile(e["path"].get<std::string>());
        EXPECT_TRUE(file.isValid) << e["path"];
    }
}

TEST(Content, FontsAndPicturesAreWhereTheManifestSaysWithTheirLicences) {
    for (const char* kind : {"font", "png", "sparrow"})
        for (auto& e : entriesOf(kind)) {
            EXPECT_TRUE(std::filesystem::exists(e["path"].get<std::string>())) << e["path"];
            if (e.contains("licence")) {
                EXPECT_TRUE(std::filesystem::exists(e["licence"].get<std::string>()));
            }
            if (e.contains("xml")) {
                EXPECT_TRUE(std::filesystem::exists(e["xml"].get<std::string>()));
            }
        }
}

} // namespace
