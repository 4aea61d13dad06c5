/*
 * Checks how asset ids turn into files, and which ids are turned away. An id is a path below
 * assets/, with or without a library prefix such as "shared:", and resolves against a root folder
 * that the fixture points at a temporary tree. Each file in the tree holds its own path as text,
 * so the content read back tells which file was picked. Root, mod overlay and recorded log lines
 * are global state, which the fixture sets up and clears around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Paths.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "openfl/display/BitmapData.h"
#include "openfl/utils/Assets.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

namespace {

using openfl::Assets;
using openfl::AssetType;

// A small asset tree: the default library, shared, songs, a week library, an imported chart and a mod.
class AssetTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file :
             {"assets/images/logo.png", "assets/data/introText.txt", "assets/sounds/scrollMenu.ogg",
              "assets/music/freakyMenu.ogg", "assets/videos/intro.mp4", "assets/fonts/vcr.ttf",
              "assets/shared/images/characters/GF_assets.xml", "assets/songs/dadbattle/Inst.ogg",
              "assets/week6/images/weeb/pixelUI/arrows-pixels.png", "assets/sm/My Song/My Song.sm",
              "assets/data/bopeebo/bopeebo.offset", "mods/introMod/data/introText.txt",
              "mods/introMod/shared/images/extra.png"}) {
            add(file, std::string("content of ") + file);
        }
        // Ids and the "mods" folder of the overlay are both looked up below this root, so the
        // tests do not touch the real assets.
        Assets::setRoot(temp.str());
        logging::startRecording();
    }
    // These settings outlive the fixture object. An overlay left on would redirect the ids of
    // later tests.
    void TearDown() override {
        logging::stopRecording();
        Assets::disableModOverlay();
        Assets::setRoot("");
    }
    // Takes a path relative to the tree and needs at least one '/' in it, since the part before
    // the last one is the folder to create. A failed assertion leaves only this helper; the caller
    // carries on, but gtest then skips the test body.
    void add(const std::string& relative, const std::string& content) {
        const std::string path = temp / relative;
        ASSERT_TRUE(sys::FileSystem::createDirectory(path.substr(0, path.rfind('/'))));
        ASSERT_TRUE(sys::File::saveContent(path, content));
    }
    TempFolder temp;
};

// An id must match a file exactly, in case and in form: "..", a doubled slash or a folder name
// resolves to nothing. The prefix must name a known library and the path must lie in that
// library's own folder. "preload:" and "default:" reach the same file as no prefix at all.
TEST_F(AssetTree, IdsMapToFilesUnderTheAssetsFolder) {
    const struct {
        const char* id;
        const char* file; // relative to the root; nullptr when the id resolves to nothing
    } cases[] = {
        {"assets/images/logo.png", "assets/images/logo.png"},
        {"preload:assets/images/logo.png", "assets/images/logo.png"},
        {"default:assets/images/logo.png", "assets/images/logo.png"},
        {"shared:assets/shared/images/characters/GF_assets.xml",
         "assets/shared/images/characters/GF_assets.xml"},
        {"songs:assets/songs/dadbattle/Inst.ogg", "assets/songs/dadbattle/Inst.ogg"},
        {"week6:assets/week6/images/weeb/pixelUI/arrows-pixels.png",
         "assets/week6/images/weeb/pixelUI/arrows-pixels.png"},
        {"sm:assets/sm/My Song/My Song.sm", "assets/sm/My Song/My Song.sm"},
        {"assets/images/Logo.png", nullptr},        // case-sensitive
        {"shared:assets/images/logo.png", nullptr}, // outside the library's folder
        {"week6:assets/shared/images/characters/GF_assets.xml", nullptr},
        {"images:assets/images/logo.png", nullptr}, // no such library
        {"weekX:assets/weekX/a.png", nullptr},
        {"images/logo.png", nullptr}, // not an id
        {"assets/../assets/images/logo.png", nullptr},
        {"shared:assets/shared/../images/logo.png", nullptr},
        {"assets/images//logo.png", nullptr},
        {"assets/images", nullptr}, // a folder is not an asset
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> file = Assets::resolve(c.id);
        if (c.file)
            EXPECT_EQ(file, temp / c.file) << c.id;
        else
            EXPECT_FALSE(file) << c.id << " gave " << file.value_or("");
    }
    // pathOf only strips the library prefix. It does not look at the disk, so a file that does not
    // exist still gets a path, and the root is not put in front.
    EXPECT_EQ(Assets::pathOf("week6:assets/week6/images/none.png"), "assets/week6/images/none.png");
}

// The file must exist and its extension must fit the kind asked for. BINARY also accepts images
// and videos, an .ogg counts as both SOUND and MUSIC, and .xml and .offset count as TEXT. The last
// row shows that a library does not fall back to the default folder, where logo.png does exist.
TEST_F(AssetTree, ExistsChecksTheKindByExtension) {
    const struct {
        const char* id;
        AssetType type;
        bool exists;
    } cases[] = {
        {"assets/images/logo.png", AssetType::IMAGE, true},
        {"assets/images/logo.png", AssetType::TEXT, false},
        {"assets/images/logo.png", AssetType::BINARY, true},
        {"assets/data/introText.txt", AssetType::TEXT, true},
        {"assets/data/introText.txt", AssetType::IMAGE, false},
        {"assets/data/bopeebo/bopeebo.offset", AssetType::TEXT, true},
        {"shared:assets/shared/images/characters/GF_assets.xml", AssetType::TEXT, true},
        {"assets/sounds/scrollMenu.ogg", AssetType::SOUND, true},
        {"assets/sounds/scrollMenu.ogg", AssetType::MUSIC, true},
        {"assets/music/freakyMenu.ogg", AssetType::MUSIC, true},
        {"assets/music/freakyMenu.ogg", AssetType::TEXT, false},
        {"assets/videos/intro.mp4", AssetType::BINARY, true},
        {"assets/videos/intro.mp4", AssetType::TEXT, false},
        {"assets/fonts/vcr.ttf", AssetType::TEXT, false},
        {"assets/images/missing.png", AssetType::IMAGE, false},
        {"week6:assets/week6/images/logo.png", AssetType::IMAGE, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Assets::exists(c.id, c.type), c.exists) << c.id;
}

// A failed read gives no exception, only an empty result and a log line with the id, so callers
// have to cope with empty content.
TEST_F(AssetTree, MissingAssetsGiveALogLineAndEmptyContent) {
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "content of assets/data/introText.txt");
    const std::vector<uint8_t> bytes = Assets::getBytes("songs:assets/songs/dadbattle/Inst.ogg");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "content of assets/songs/dadbattle/Inst.ogg");

    EXPECT_EQ(Assets::getText("assets/data/none.txt"), "");
    EXPECT_TRUE(logging::recordedContains("assets/data/none.txt"));
    EXPECT_TRUE(Assets::getBytes("nonsense:id").empty());
    EXPECT_TRUE(logging::recordedContains("nonsense:id"));
}

TEST_F(AssetTree, ModOverlayOverridesOnceEnabled) {
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "content of assets/data/introText.txt");
    EXPECT_FALSE(Assets::exists("shared:assets/shared/images/extra.png", AssetType::IMAGE));

    // A mod's folder mirrors the tree without the leading "assets/": assets/data/introText.txt is
    // looked for as mods/introMod/data/introText.txt. The mod can replace a file, add one that the
    // base tree lacks, such as extra.png, or leave one alone.
    Assets::enableModOverlay("mods", {"introMod"});
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "content of mods/introMod/data/introText.txt");
    EXPECT_EQ(Assets::resolve("shared:assets/shared/images/extra.png"),
              temp / "mods/introMod/shared/images/extra.png");
    EXPECT_EQ(Assets::resolve("assets/images/logo.png"), temp / "assets/images/logo.png"); // not overridden

    // The working overlay goes first, so that the base text read below shows that the refused root
    // enabled nothing.
    Assets::disableModOverlay();
    Assets::enableModOverlay("../elsewhere", {"introMod"});
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "content of assets/data/introText.txt");
    EXPECT_TRUE(logging::recordedContains("mod root refused"));
}

// Below assets/sm a differing case is accepted, and the result carries the spelling on disk rather
// than that of the id, so it can be opened on a case-sensitive file system.
TEST_F(AssetTree, ImportedChartFoldersMatchIgnoringCaseWithALogLine) {
    EXPECT_EQ(Assets::resolve("assets/sm/my song/MY SONG.SM"), temp / "assets/sm/My Song/My Song.sm");
    EXPECT_TRUE(logging::recordedContains("case differs"));
    EXPECT_TRUE(Assets::exists("sm:assets/sm/MY SONG/my song.sm", AssetType::TEXT));
    // Everywhere else the case must match.
    EXPECT_FALSE(Assets::resolve("assets/DATA/introText.txt"));
    // Ignoring case does not excuse a file that is absent.
    EXPECT_FALSE(Assets::resolve("assets/sm/my song/missing.sm"));
}

TEST_F(AssetTree, RootComesFromTheEnvironmentWhenNotSet) {
    Assets::setRoot("");
    {
        // The variable is set only within this block, so the next one starts without it.
        ScopedEnv env("MIREFANG_ASSET_ROOT", temp.str());
        EXPECT_EQ(Assets::root(), temp.str());
        EXPECT_TRUE(Assets::exists("assets/images/logo.png", AssetType::IMAGE));
    }
    // With neither a set root nor the variable, the root is the working directory.
    ScopedEnv env("MIREFANG_ASSET_ROOT", std::nullopt);
    EXPECT_EQ(Assets::root(), ".");
    EXPECT_EQ(Assets::pathOf("shared:assets/shared/x.png"), "assets/shared/x.png");
    // From the working directory, resolved files keep the plain relative form.
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is put back before the result is
    // checked, because other tests open files such as tests/fixtures/graphics/atlas.png by
    // relative path.
    std::filesystem::current_path(temp.path());
    const auto file = Assets::resolve("assets/images/logo.png");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(file, "assets/images/logo.png");
}

// Ids come from charts, scripts and replays: a loader must never reach a file outside the asset folders
// through one. Plain paths open only when the caller names them so (a file the user chose, a fixture).
TEST_F(AssetTree, LoadersOpenOnlyAssetFilesUnlessAPlainPathIsNamedOnPurpose) {
    const std::filesystem::path secret = temp.path() / "outside/secret.png";
    std::filesystem::create_directories(secret.parent_path());
    // A real image, so that a path that slipped through would load as a bitmap and fail the null
    // checks below, instead of passing because the file could not be decoded.
    std::filesystem::copy_file("tests/fixtures/graphics/atlas.png", secret);
    // An empty file means fileFor gave no path. Ids with ".." steps, with either kind of slash,
    // and absolute paths are also logged as refused; a relative path that is merely outside the
    // asset folders gives an empty result without that line.
    const struct {
        std::string id;
        std::string file;
        bool logged;
    } cases[] = {
        {"assets/images/logo.png", temp / "assets/images/logo.png", false},
        {"shared:assets/shared/images/characters/GF_assets.xml",
         temp / "assets/shared/images/characters/GF_assets.xml", false},
        // A missing asset still names its place in the tree, so the loader's own message says what is gone.
        {"assets/images/gone.png", temp / "assets/images/gone.png", false},
        {"assets/images/../../outside/secret.png", "", true},
        {"shared:assets/shared/../../outside/secret.png", "", true},
        {"../outside/secret.png", "", true},
        {"assets\\images\\..\\..\\outside\\secret.png", "", true},
        {secret.generic_string(), "", true},
        {"outside/secret.png", "", false},
        {"source/Paths.cpp", "", false},
        {"tests/fixtures/graphics/atlas.png", "tests/fixtures/graphics/atlas.png",
         false}, // the tests' folder
        {"tests/fixtures/../../outside.png", "", true},
    };
    for (const auto& c : cases) {
        // Cleared for each id, so that a refusal logged earlier cannot answer for this one.
        logging::clearRecorded();
        EXPECT_EQ(Assets::fileFor(c.id), c.file) << c.id;
        EXPECT_EQ(logging::recordedContains("refused \"" + c.id + "\""), c.logged) << c.id;
    }

    // The measured case: a name with ".." through the path rules loaded an image from outside the tree.
    EXPECT_EQ(openfl::BitmapData::fromFile(Assets::fileFor(Paths::image("../../outside/secret"))), nullptr);
    // Two steps up leave a prefix two folders deep and three steps one that is three deep, so both
    // depths are tried.
    EXPECT_EQ(openfl::BitmapData::fromFile(Assets::fileFor(Paths::image("../../../outside/secret"))),
              nullptr);

    // Named on purpose, the same file opens.
    EXPECT_EQ(Assets::fileFor(Assets::filePath(secret.generic_string())), secret.generic_string());
    // The filePath call above has a lasting effect: the bare path, refused in the table, is now
    // accepted. The table must therefore run before that call, and this line after it.
    EXPECT_NE(openfl::BitmapData::fromFile(Assets::fileFor(secret.generic_string())), nullptr);
}

} // namespace
