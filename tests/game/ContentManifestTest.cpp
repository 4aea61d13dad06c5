/*
 * Checks the generated assets against assets/manifest.json, which records for each one its path
 * and the sizes, counts or lengths it should have. Tests pick their entries by kind through
 * entriesOf, load the asset with the matching loader and compare the result with the entry. The
 * stage test is different: it computes from a table of layers and camera points whether the
 * pictures cover the screen. The last tests compare file hashes and check that named files exist.
 * Asset paths are relative, so the tests need a working directory that contains assets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include <mbedtls/sha256.h>

#include "CoolUtil.h"
#include "Song.h"
#include "audio/Mixer.h"
#include "audio/OggDecoder.h"
#include "core/Json.h"
#include "core/Numbers.h"
#include "flixel/FlxSprite.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"
#include "smTools/SMFile.h"
#include "sys/File.h"

// Every generated asset goes through the loader the game uses for it, so a missing or misnamed asset fails
// here rather than on a player's screen.
namespace {

// Read and parsed once, on the first call, and shared by the tests from then on. A missing or
// unparsable file gives an empty object instead of an error, so callers must check for the keys
// they need.
const json::Value& manifest() {
    static const json::Value loaded = [] {
        auto text = sys::File::getContent("assets/manifest.json");
        if (!text) return json::Value::object();
        auto parsed = json::parse(*text);
        return parsed ? *parsed : json::Value::object();
    }();
    return loaded;
}

// Returns copies of the matching entries, in manifest order. Without an "entries" key the result
// is empty, and a loop over it then checks nothing. An entry without a kind counts as having an
// empty one.
std::vector<json::Value> entriesOf(const std::string& kind) {
    std::vector<json::Value> out;
    const auto& m = manifest();
    if (!m.contains("entries")) return out;
    for (auto& e : m["entries"])
        if (e.value("kind", "") == kind) out.push_back(e);
    return out;
}

// Guards the loops in the other tests: with no entries of a kind they would pass without having
// loaded anything.
TEST(Content, TheManifestListsEveryKindTheGameLoads) {
    for (const char* kind :
         {"sparrow", "packer", "grid", "sound", "music", "chart", "text", "sm", "font", "png"})
        EXPECT_FALSE(entriesOf(kind).empty()) << kind;
}

TEST(Content, EverySoundDecodesWithItsLength) {
    // The lambda joins both kinds into one vector returned by value. The range-for keeps that
    // temporary alive until the loop ends, so the references to its elements stay valid.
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
        // Frames are divided by the rate the decoded data reports, so the length stays right
        // whatever rate the decoder hands back. The tolerance is 10 ms.
        double seconds = static_cast<double>(pcm->frames()) / pcm->sampleRate;
        EXPECT_NEAR(seconds, e["seconds"].get<double>(), 0.01) << path;
    }
}

TEST(Content, EveryChartLoadsAndUpgradesWithItsNotes) {
    for (auto& e : entriesOf("chart")) {
        const std::string path = e["path"];
        // The loader takes the chart's name and folder separately, so the directory and extension
        // are stripped: a path ending in "x/song-hard.json" gives "song-hard".
        const std::string chart = std::filesystem::path(path).stem().string();
        json::Value song;
        ASSERT_NO_THROW(song = Song::loadFromJson(chart, e["folder"].get<std::string>())) << path;
        // Runs before the counts, so both the notes and the event objects are checked in the state
        // the song has after the upgrade.
        Song::conversionChecks(song);
        int notes = 0;
        for (auto& section : song["notes"])
            notes += static_cast<int>(section["sectionNotes"].size());
        EXPECT_EQ(notes, e["notes"].get<int>()) << path;
        EXPECT_FALSE(song["eventObjects"].empty()) << path;
        EXPECT_TRUE(std::filesystem::exists(e["inst"].get<std::string>())) << path;
    }
}

// Milliseconds of decoded audio, each file decoded once.
double audioMs(const std::string& path) {
    // Charts may name the same instrumental, and decoding is slow, so lengths are kept for the
    // whole run. A failed decode is reported once and stored as 0, which then also fails the
    // caller's length check for every chart using that file.
    static std::map<std::string, double> lengths;
    auto it = lengths.find(path);
    if (it != lengths.end()) return it->second;
    std::string error;
    auto pcm = audio::OggDecoder::decodeFile(path, audio::Mixer::kSampleRate, &error);
    double ms = pcm ? 1000.0 * static_cast<double>(pcm->frames()) / pcm->sampleRate : 0.0;
    EXPECT_TRUE(pcm) << path << ": " << error;
    return lengths[path] = ms;
}

TEST(Content, EveryChartsLastNoteEndsTwoSecondsBeforeItsInstrumental) {
    for (auto& e : entriesOf("chart")) {
        const std::string path = e["path"];
        const std::string chart = std::filesystem::path(path).stem().string();
        json::Value song;
        ASSERT_NO_THROW(song = Song::loadFromJson(chart, e["folder"].get<std::string>())) << path;
        // A note ends at its start time plus its hold length, and the latest end need not belong
        // to the last note listed. A note at 5000 ms held for 400 ms ends at 5400, so the
        // instrumental must last at least 7400 ms.
        double lastEnd = 0;
        for (auto& section : song["notes"])
            for (auto& note : section["sectionNotes"])
                lastEnd = std::max(lastEnd, note[0].get<double>() + note[2].get<double>());
        EXPECT_NEAR(lastEnd, e["lastNoteEndMs"].get<double>(), 0.01) << path;
        // The song ends when the instrumental does, so a later note could never be played out.
        EXPECT_LE(lastEnd + 2000.0, audioMs(e["inst"].get<std::string>())) << path;
    }
}

TEST(Content, EveryTextListReadsAsItsLines) {
    for (auto& e : entriesOf("text")) {
        const std::string path = e["path"];
        // The line list is optional in the manifest; a text entry without one is not compared
        // here.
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

// The frames a prefix owns: its name followed by digits only ("BF NOTE UP0" owns "BF NOTE UP0000"...).
int ownFrames(const FlxAtlasFrames& atlas, const std::string& prefix) {
    int n = 0;
    for (auto& f : atlas.frames) {
        // The name must be longer than the prefix, so a name equal to it is not counted. With
        // prefix "idle", "idle0003" counts, while "idle loop0000" leaves " loop0000", which is not
        // all digits, and does not.
        if (f.name.size() <= prefix.size() || f.name.compare(0, prefix.size(), prefix) != 0) continue;
        auto rest = f.name.substr(prefix.size());
        if (rest.find_first_not_of("0123456789") == std::string::npos) ++n;
    }
    return n;
}

// Builds the frame name for an index, zero-padded to four digits: ("idle", 7) gives "idle0007". An
// index above 9999 simply takes more digits, and the buffer has room for any int.
std::string numbered(const std::string& prefix, int index) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", index);
    return prefix + digits;
}

TEST(Content, EveryAtlasHasItsAnimationsWithTheirFrameCounts) {
    for (auto& e : entriesOf("sparrow")) {
        const std::string path = e["path"];
        auto atlas = FlxAtlasFrames::fromSparrow(path, e["xml"].get<std::string>());
        // Stops the test before the size and frame checks, which would mean nothing if a
        // placeholder stood in for the picture.
        ASSERT_FALSE(atlas->parent->isPlaceholder) << path;
        EXPECT_EQ(atlas->parent->width(), e["width"].get<int>()) << path;
        FlxSprite sprite;
        sprite.setFrames(atlas);
        for (auto& anim : e["animations"]) {
            const std::string prefix = anim["prefix"];
            const double fps = anim["fps"].get<double>();
            const bool looped = anim["looped"].get<bool>();
            const int own = ownFrames(*atlas, prefix);
            // The count must equal what the manifest records and also respect the separate limits
            // beside it. A regenerated sheet with too few frames therefore fails even when its
            // recorded count was updated to match.
            EXPECT_EQ(own, anim["frames"].get<int>()) << path << " " << prefix;
            EXPECT_GE(own, anim["minFrames"].get<int>()) << path << " " << prefix;
            if (anim.contains("exactFrames")) {
                EXPECT_EQ(own, anim["exactFrames"].get<int>()) << path << " " << prefix;
            }
            if (anim.contains("maxFrames")) {
                EXPECT_LE(own, anim["maxFrames"].get<int>()) << path << " " << prefix;
            }
            if (anim.contains("byIndices")) {
                // Other animations' frames may begin with this prefix; the game picks its own by number.
                for (auto& use : anim["byIndices"]) {
                    const std::string name = use["name"];
                    const auto indices = use["indices"].get<std::vector<int>>();
                    sprite.animation.addByIndices(name, prefix, indices, "", fps, looped);
                    auto* a = sprite.animation.getByName(name);
                    ASSERT_NE(a, nullptr) << path << " " << name;
                    // The sizes must agree before the loop below, which uses one index for both
                    // lists. The animation's frames are positions in the atlas, not the numbers in
                    // the names, so each is looked up and compared by name.
                    ASSERT_EQ(a->frames.size(), indices.size()) << path << " " << name;
                    for (size_t k = 0; k < indices.size(); ++k)
                        EXPECT_EQ(atlas->frames[static_cast<size_t>(a->frames[k])].name,
                                  numbered(prefix, indices[k]))
                            << path << " " << name << " frame " << k;
                }
                // The prefix check below requires that no other animation shares the prefix, which
                // does not hold for animations picked by number.
                continue;
            }
            sprite.animation.addByPrefix(prefix, prefix, fps, looped);
            auto* a = sprite.animation.getByName(prefix);
            ASSERT_NE(a, nullptr) << path << " " << prefix;
            // By prefix the loader takes every name that starts with it, so no other animation may.
            EXPECT_EQ(static_cast<int>(a->frames.size()), own) << path << " " << prefix;
            if (anim.value("distinctFrames", false)) {
                // Identical frames share one rectangle, so a held drawing shows as a repeated place.
                std::set<std::pair<double, double>> places;
                // The set keeps one copy of each top-left corner, so its size falls below the
                // frame count as soon as two frames share a place. Four frames with one repeat
                // give three places.
                for (int index : a->frames) {
                    const auto& r = atlas->frames[static_cast<size_t>(index)].frame;
                    places.insert({r.x, r.y});
                }
                EXPECT_EQ(places.size(), a->frames.size()) << path << " " << prefix << " holds a drawing";
            }
        }
    }
    for (auto& e : entriesOf("packer")) {
        auto atlas =
            FlxAtlasFrames::fromSpriteSheetPacker(e["path"].get<std::string>(), e["txt"].get<std::string>());
        EXPECT_EQ(atlas->numFrames(), e["frames"].get<int>()) << e["path"];
        EXPECT_GE(atlas->numFrames(), e["minFrames"].get<int>()) << e["path"];
    }
}

TEST(Content, FiguresKeepClearOfTheirCellEdges) {
    // Counts the inspected frames, so the test fails if no sparrow entry asks for a clear edge or
    // the atlases hold no frames.
    int checked = 0;
    for (auto& e : entriesOf("sparrow")) {
        if (!e.contains("clearEdge")) continue;
        const std::string path = e["path"];
        const int edge = e["clearEdge"].get<int>();
        auto atlas = FlxAtlasFrames::fromSparrow(path, e["xml"].get<std::string>());
        const auto& bitmap = *atlas->parent->bitmap();
        for (auto& f : atlas->frames) {
            const int x0 = toInt32Safe(f.frame.x), y0 = toInt32Safe(f.frame.y);
            const int w = toInt32Safe(f.frame.width), h = toInt32Safe(f.frame.height);
            int touching = 0;
            for (int y = 0; y < h; ++y) {
                // Rows in the top and bottom bands are read across their full width; other rows
                // only at their two ends. With a width of 10 and an edge of 2, a middle row reads
                // x = 0, 1, 8 and 9.
                const bool band = y < edge || y >= h - edge;
                for (int x = 0; x < w; ++x) {
                    if (!band && x == edge) x = w - edge; // only the ring of `edge` pixels is looked at
                    // The top byte of the pixel is its alpha, so even a faint, nearly transparent
                    // pixel counts as touching.
                    if ((bitmap.getPixel32(x0 + x, y0 + y) >> 24) != 0) ++touching;
                }
            }
            EXPECT_EQ(touching, 0) << path << " " << f.name << ": the drawing is cut at the cell's edge";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(Content, GridSheetsCutIntoTheirCells) {
    // Cuts one sheet into cells of the given size, checks the whole picture's size against the
    // manifest and returns the number of cells. Both loops below use it, for the grid sheets and
    // for the icons.
    auto cells = [](const json::Value& e, int cellWidth, int cellHeight) {
        FlxSprite sprite;
        sprite.loadGraphic(e["path"].get<std::string>(), true, cellWidth, cellHeight);
        EXPECT_EQ(sprite.frames->parent->width(), e["width"].get<int>()) << e["path"];
        EXPECT_EQ(sprite.frames->parent->height(), e["height"].get<int>()) << e["path"];
        return sprite.numFrames();
    };
    for (auto& e : entriesOf("grid")) {
        const int n = cells(e, e["cellWidth"].get<int>(), e["cellHeight"].get<int>());
        // Each division drops its remainder, so a strip narrower than a cell at the right or
        // bottom adds none: a width of 130 with cells of 32 gives 4 columns.
        EXPECT_EQ(n, (e["width"].get<int>() / e["cellWidth"].get<int>()) *
                         (e["height"].get<int>() / e["cellHeight"].get<int>()))
            << e["path"];
        EXPECT_GE(n, e["minCells"].get<int>()) << e["path"];
    }
    int icons = 0;
    for (auto& e : entriesOf("png")) {
        // Only pictures with a recorded cell size are icons here; the counter makes sure at least
        // one was found.
        if (!e.contains("grid")) continue;
        // Health icons: a normal and a losing face, side by side.
        EXPECT_EQ(cells(e, e["grid"][0].get<int>(), e["grid"][1].get<int>()), 2) << e["path"];
        ++icons;
    }
    EXPECT_GT(icons, 0);
}

// Where each stage's backdrop and floor sit (as the play screen places them) and the points the camera
// centres on with each shipped cast: where the opponent sings, where the player sings, and where it starts. A
// picture that stops short of the view there shows the clear colour as a strip at the screen's edge.
enum class Cover { All, SidesAndTop, SidesAndBottom };

// One picture as placed in the world. A null xml means a plain image measured whole. The scroll
// factors say how much of the camera's movement the layer follows: at 0.1 it shifts by a tenth, so
// a small picture can cover a wide range of camera points.
struct StageLayer {
    const char* path;
    const char* xml; // the frame size comes from the atlas's first frame
    double x, y, scrollX, scrollY;
    double scale;
    bool scaledAboutMiddle; // scaled without a new hitbox, so it grows about its middle
    Cover cover;
};

// A stage with its camera zoom, the layers that must cover the view, and the world points the
// camera centres on. Each layer is tested against each point, so a new point for a cast applies to
// all layers of its stage.
struct StageView {
    const char* stage;
    double zoom;
    std::vector<StageLayer> layers;
    std::vector<std::pair<double, double>> follows;
};

TEST(Content, StageBackdropsFillTheViewWhereverTheCameraFollows) {
    const std::vector<StageView> views = {
        {"crypt",
         0.9,
         {{"assets/shared/images/bg/crypt_wall.png", nullptr, -800, -200, 0.9, 0.9, 1, false, Cover::All}},
         {{325, 375}, {475, 675}, {820, 550}}},
        {"stage",
         0.9,
         {{"assets/shared/images/stageback.png", nullptr, -600, -200, 0.9, 0.9, 1, false, Cover::All},
          {"assets/shared/images/stagefront.png", nullptr, -650, 600, 0.9, 0.9, 1.1, false,
           Cover::SidesAndBottom}},
         {{350, 325}, {800, 255}, {820, 500}, {675, 425}, {425, 325}}},
        {"halloween",
         1.05,
         {{"assets/week2/images/halloween_bg.png", "assets/week2/images/halloween_bg.xml", -200, -100, 1, 1,
           1, false, Cover::All}},
         {{675, 425}, {425, 325}, {820, 500}}},
        {"limo",
         0.9,
         {{"assets/week4/images/limo/limoSunset.png", nullptr, -120, -50, 0.1, 0.1, 1, false, Cover::All}},
         {{675, 425}, {425, 325}, {880, 280}}},
        {"mall",
         0.8,
         {{"assets/week5/images/christmas/bgWalls.png", nullptr, -1000, -500, 0.2, 0.2, 0.8, false,
           Cover::All},
          {"assets/week5/images/christmas/fgSnow.png", nullptr, -600, 700, 1, 1, 1, false,
           Cover::SidesAndBottom}},
         {{675, 425}, {425, 325}, {1020, 400}}},
        {"mallEvil",
         1.05,
         {{"assets/week5/images/christmas/evilBG.png", nullptr, -400, -500, 0.2, 0.2, 0.8, false, Cover::All},
          {"assets/week5/images/christmas/evilSnow.png", nullptr, -200, 700, 1, 1, 1, false,
           Cover::SidesAndBottom}},
         {{675, 425}, {425, 245}, {1140, 500}}},
        // The wall in front hides the sky's lower edge.
        {"philly",
         1.05,
         {{"assets/week3/images/philly/sky.png", nullptr, -100, 0, 0.1, 0.1, 1, false, Cover::SidesAndTop}},
         {{675, 425}, {425, 325}, {820, 500}}},
        {"school",
         1.05,
         {{"assets/week6/images/weeb/weebSky.png", nullptr, 0, 0, 0.1, 0.1, 6, false, Cover::All},
          {"assets/week6/images/weeb/weebStreet.png", nullptr, -200, 0, 0.95, 0.95, 6, false,
           Cover::SidesAndBottom}},
         {{675, 425}, {425, 325}, {920, 620}}},
        {"schoolEvil",
         1.05,
         {{"assets/week6/images/weeb/animatedEvilSchool.png",
           "assets/week6/images/weeb/animatedEvilSchool.xml", 400, 200, 0.8, 0.9, 6, true, Cover::All}},
         {{675, 425}, {425, 325}, {920, 620}}},
    };
    const double viewW = 1280, viewH = 720;
    for (const auto& view : views) {
        for (const auto& layer : view.layers) {
            double w = 0, h = 0;
            if (layer.xml) {
                auto atlas = FlxAtlasFrames::fromSparrow(layer.path, layer.xml);
                ASSERT_TRUE(atlas && atlas->numFrames() > 0) << layer.path;
                // Uses the frame's source size rather than its rectangle on the sheet, since
                // trimming can make the rectangle smaller than the picture that is shown.
                w = atlas->frames[0].sourceSize.x;
                h = atlas->frames[0].sourceSize.y;
            } else {
                FlxSprite sprite;
                sprite.loadGraphic(layer.path);
                w = sprite.frameWidth;
                h = sprite.frameHeight;
            }
            // A picture with no area would make the edge checks below meaningless, so the test
            // stops here.
            ASSERT_GT(w * h, 0) << layer.path;
            double left = layer.x, top = layer.y;
            // Growing about the middle moves the top-left corner outwards by half the added size.
            // With w = 100 and scale 6, left moves by 50 * (1 - 6) = -250 and the width becomes
            // 600, so the middle stays at x + 50.
            if (layer.scaledAboutMiddle) {
                left += w / 2 * (1 - layer.scale);
                top += h / 2 * (1 - layer.scale);
            }
            const double right = left + w * layer.scale, bottom = top + h * layer.scale;
            for (auto [fx, fy] : view.follows) {
                // The part of the layer's plane the camera shows, zoomed about the screen's middle.
                const double sx = layer.scrollX * (fx - viewW / 2), sy = layer.scrollY * (fy - viewH / 2);
                // A zoom below 1 widens the visible area. For crypt at (325, 375), sx = 0.9 * (325
                // - 640) = -283.5 and halfW = 640 / 0.9 = 711.1, so the view runs from about
                // -354.6 to 1067.6, and the wall must span that range.
                const double halfW = viewW / 2 / view.zoom, halfH = viewH / 2 / view.zoom;
                // Lets an edge that lies exactly on the view's border pass despite rounding in the
                // divisions by the zoom.
                const double eps = 1e-6;
                const std::string where = std::string(view.stage) + " " + layer.path + " following (" +
                                          formatNumber(fx) + ", " + formatNumber(fy) + ")";
                EXPECT_LE(left, sx + viewW / 2 - halfW + eps) << where << ": the left edge shows";
                EXPECT_GE(right, sx + viewW / 2 + halfW - eps) << where << ": the right edge shows";
                // A floor layer starts partway down the screen, so its top edge is expected to be
                // in view and is not checked.
                if (layer.cover != Cover::SidesAndBottom) {
                    EXPECT_LE(top, sy + viewH / 2 - halfH + eps) << where << ": the top edge shows";
                }
                if (layer.cover != Cover::SidesAndTop) {
                    EXPECT_GE(bottom, sy + viewH / 2 + halfH - eps) << where << ": the bottom edge shows";
                }
            }
        }
    }
}

// Gives the digest as 64 lower-case hex digits, the form compared with the manifest's strings. The
// final argument 0 selects SHA-256; 1 would select SHA-224.
std::string sha256Hex(const std::vector<uint8_t>& bytes) {
    unsigned char digest[32];
    mbedtls_sha256_ret(bytes.data(), bytes.size(), digest, 0);
    std::string hex;
    char two[3];
    for (unsigned char c : digest) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}

TEST(Content, TheStoryFilmIsAShortSceneNotATestCard) {
    const auto videos = entriesOf("video");
    auto film = std::find_if(videos.begin(), videos.end(), [](const json::Value& e) {
        return e.value("path", "") == "assets/videos/quenlorIntro.mp4";
    });
    // The iterator is dereferenced from here on, so a manifest without the film must end the test
    // first.
    ASSERT_NE(film, videos.end());
    EXPECT_EQ((*film)["video"], "h264");
    EXPECT_EQ((*film)["audio"], "aac");
    EXPECT_EQ((*film)["width"], 640);
    EXPECT_EQ((*film)["height"], 360);
    // Codecs, picture size and duration are taken from the manifest entry; only the byte count
    // below, under 1 MiB, is measured on the file itself.
    EXPECT_GE((*film)["seconds"].get<double>(), 3);
    EXPECT_LE((*film)["seconds"].get<double>(), 5);
    auto bytes = sys::File::getBytes("assets/videos/quenlorIntro.mp4");
    ASSERT_TRUE(bytes);
    EXPECT_LT(bytes->size(), 1u << 20);
}

TEST(Content, EveryCommittedFileIsTheOneTheGeneratorWrote) {
    const auto& m = manifest();
    // Both keys are needed before the lookups below. An unreadable manifest arrives as an empty
    // object and stops here.
    ASSERT_TRUE(m.contains("sha256") && m.contains("files"));
    const auto& sums = m["sha256"];
    for (auto& f : m["files"]) {
        const std::string path = f;
        // The manifest cannot contain its own hash, since writing the hash into it would change
        // the file.
        if (path == "assets/manifest.json") continue;
        ASSERT_TRUE(sums.contains(path)) << path << " has no recorded sha256";
        auto bytes = sys::File::getBytes(path);
        ASSERT_TRUE(bytes) << path << " is missing";
        // A difference means the file was edited by hand or the generator changed without a rerun.
        EXPECT_EQ(sha256Hex(*bytes), sums[path].get<std::string>()) << path;
    }
    // The one extra file is the manifest itself. As every other listed file was found among the
    // sums, equal counts mean that no sum is left over for a file no longer listed: three files,
    // manifest included, need two sums.
    EXPECT_EQ(sums.size() + 1, m["files"].size());
}

// Checks only that the files exist; their contents are covered by the hash test and the loader
// tests. The licence and xml keys are optional, and each is followed only where an entry has it.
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
