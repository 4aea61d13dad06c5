/*
 * Plays StepMania songs from the free play menu through to the play screen, and checks which music
 * they get. Some tests let the menu convert the song and start it; others convert the chart
 * themselves and set the static PlayState fields that the menu would have filled, to try music
 * names directly. Results are read from the recorded log, the global music sound and the timing
 * segments. Since these statics outlive a game, the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Conductor.h"
#include "FreeplayState.h"
#include "PlayScreenSlot.h"
#include "PlayState.h"
#include "Song.h"
#include "TimingStruct.h"
#include "flixel/FlxG.h"
#include "flixel/sound/FlxSound.h"
#include "openfl/utils/Assets.h"
#include "smTools/SMFile.h"
#include "support/WorkingFolder.h"
#include "sys/File.h"

namespace {

namespace fs = std::filesystem;

// Starts at the source directory because the tests run in a working folder of their own, where a
// path relative to the project would not resolve.
const fs::path sounds = fs::path(MIREFANG_SOURCE_DIR) / "tests/fixtures/sound";

// Two tempos, the second from beat 4 (2 s at 120 BPM), and one opponent note.
std::string smText(const std::string& music) {
    // Each measure has four rows, one per beat. The single 1 opens the second measure, so the note
    // falls on beat 4, exactly where the tempo drops from 120 to 60.
    return "#TITLE:Own Music;\n#ARTIST:tests;\n#MUSIC:" + music +
           ";\n#OFFSET:0.000;\n#BPMS:0.000=120.000,4.000=60.000;\n#STOPS:;\n\n"
           "//---------------dance-single - ----------------\n#NOTES:\n     dance-single:\n     :\n"
           "     Beginner:\n     1:\n     0.000,0.000,0.000,0.000,0.000:\n"
           "0000\n0000\n0000\n0000\n,\n1000\n0000\n0000\n0000\n;\n";
}

// StepMania songs played from free play: the game's own assets for the play screen, and a working
// directory of its own holding assets/sm, which the menu converts and renames in.
class StepManiaSong : public PlayScreenSlot {
protected:
    void SetUp() override {
        PlayScreenSlot::SetUp();
        openfl::Assets::setRoot(MIREFANG_SOURCE_DIR);
        // Held in an optional so that the working folder is entered here and left in TearDown, at
        // chosen points rather than with the fixture's own lifetime.
        folder.emplace();
        // Nobody presses: the song runs to its end.
        save().set("botplay", true);
    }
    void TearDown() override {
        // The game ends first, while the working folder and the asset root it runs on are still in
        // place. The static fields are cleared after that, so nothing in the game can fill them
        // again.
        game.reset();
        folder.reset();
        openfl::Assets::setRoot("");
        FreeplayState::songs.clear();
        FreeplayState::songData.clear();
        FreeplayState::curSelected = 0;
        FreeplayState::curDifficulty = 1;
        PlayState::isSM = false;
        PlayState::pathToSm.clear();
        PlayState::smMusic.clear();
        PlayScreenSlot::TearDown();
    }

    void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // The converted chart of a StepMania folder, as free play hands it to the play screen.
    json::Value convertedChart(const std::string& folder) {
        // The parameter is the pack's name below assets/sm and hides the fixture member of the
        // same name. Both path results are dereferenced without a check, so the name must be one
        // that smTools accepts.
        auto sm = smTools::SMFile::loadFile(*smTools::SMFile::pathOf(folder, "song.sm"));
        EXPECT_TRUE(sm.isValid);
        json::Value chart = Song::loadFromJsonRAW(sm.convertToGRB(*smTools::SMFile::convertedPathOf(folder)));
        return Song::conversionChecks(chart);
    }

    // Starts the menu and selects the entry with this path; an empty path selects the first entry
    // that is not a StepMania one. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void openFreeplayOn(const std::string& path) {
        game = TestGame::start<FreeplayState>();
        menu = game->stateAs<FreeplayState>();
        ASSERT_TRUE(menu);
        game->step();
        const auto& songs = FreeplayState::songs;
        auto found = std::find_if(songs.begin(), songs.end(), [&](const SongMetadata& s) {
            return s.path == path || (path.empty() && s.songCharacter != "sm");
        });
        ASSERT_NE(found, songs.end());
        // changeSelection takes a distance, not an index: with entry 2 selected and the wanted one
        // at 5, it is given 3.
        menu->changeSelection(static_cast<int>(found - songs.begin()) - FreeplayState::curSelected);
    }

    // The switch from the menu takes some frames, so this steps up to ten times. The result is
    // null if the play screen has not come up by then, which callers must check.
    std::shared_ptr<PlayState> playScreen() {
        for (int i = 0; i < 10 && !game->stateAs<PlayState>(); ++i)
            game->step();
        return game->stateAs<PlayState>();
    }

    std::optional<WorkingFolder> folder;
    std::shared_ptr<FreeplayState> menu;
};

TEST_F(StepManiaSong, FreeplayPlaysTheSongOnItsOwnMusicWithTheChartsTempoAndEndsWithTheMusic) {
    // The menu turns spaces into "_" on disk, as the reader does in the MUSIC name.
    writeFile("assets/sm/pack/Own Music.sm", smText("Own Music.ogg"));
    fs::copy_file(sounds / "tone-4s.ogg", "assets/sm/pack/Own Music.ogg");
    openFreeplayOn("assets/sm/pack");
    ASSERT_TRUE(menu->startSong());
    EXPECT_EQ(PlayState::pathToSm, "assets/sm/pack");
    EXPECT_EQ(PlayState::smMusic, "Own_Music.ogg");

    auto ps = playScreen();
    ASSERT_TRUE(ps);
    EXPECT_TRUE(game->logged("Loading assets/sm/pack/Own_Music.ogg"));
    ASSERT_TRUE(FlxG::sound.music);
    EXPECT_NEAR(FlxG::sound.music->length(), 4000, 1);
    // A looping sound would never finish, and the end of the song depends on the music finishing.
    EXPECT_FALSE(FlxG::sound.music->looped);
    EXPECT_DOUBLE_EQ(ps->songLength, FlxG::sound.music->length());

    // The converted chart's tempo segments are the song's.
    ASSERT_EQ(TimingStruct::AllTimings.size(), 2u);
    EXPECT_EQ(TimingStruct::AllTimings[0].bpm, 120);
    EXPECT_EQ(TimingStruct::AllTimings[0].endBeat, 4);
    EXPECT_EQ(TimingStruct::AllTimings[1].bpm, 60);
    EXPECT_EQ(TimingStruct::AllTimings[1].startBeat, 4);

    // Steps through the count-in with an upper bound, so a song that never starts fails the next
    // assertion instead of hanging the test.
    for (int i = 0; i < 600 && !ps->songStarted; ++i)
        game->step();
    ASSERT_TRUE(ps->songStarted);
    // Three seconds in lies past the tempo change at 2 s and before the music's end at 4 s. The
    // 1.5 s stepped below bring the total to 4.5 s, just past that end.
    game->stepFor(3);
    EXPECT_TRUE(FlxG::sound.music->playing());
    EXPECT_EQ(Conductor::bpm, 60) << "the second segment is in force 3 s in";
    EXPECT_FALSE(ps->endingSong);
    game->stepFor(1.5);
    EXPECT_TRUE(ps->endingSong) << "the music's end ends the song";
}

TEST_F(StepManiaSong, AListedSongAfterAStepManiaOneTakesNoStepManiaMusic) {
    // Leaves the statics as an earlier StepMania song would, so the checks below pass only if
    // starting a listed song clears them.
    PlayState::isSM = true;
    PlayState::smMusic = "Own_Music.ogg";
    openFreeplayOn("");
    ASSERT_TRUE(menu->startSong());
    EXPECT_FALSE(PlayState::isSM);
    EXPECT_EQ(PlayState::smMusic, "");
}

TEST_F(StepManiaSong, AMusicNameOutsideTheFolderOrNoSoundPlaysTheSongSilentAndSaysWhy) {
    // Real music sits outside the folder, so a name that reached it would play.
    fs::create_directories("assets/sm/pack/inner");
    fs::copy_file(sounds / "tone-1s.ogg", "assets/sm/outside.ogg");
    fs::copy_file(sounds / "tone-1s.ogg", "assets/sm/pack/inner/deep.ogg");
    writeFile("assets/sm/pack/text.ogg", "not a sound");
    writeFile("assets/sm/pack/song.sm", smText("x.ogg"));
    // One conversion serves all cases: the chart's own MUSIC name, x.ogg, plays no part because
    // each case sets smMusic itself.
    const json::Value chart = convertedChart("pack");
    const std::string absolute = fs::absolute("assets/sm/outside.ogg").generic_string();
    struct Case {
        std::string music;
        std::string logged;
    };
    const Case cases[] = {
        {"../outside.ogg", "Refused the StepMania music \"../outside.ogg\""},
        {"..", "Refused the StepMania music \"..\""},
        {"inner/deep.ogg", "Refused the StepMania music \"inner/deep.ogg\""},
        {"inner\\deep.ogg", "Refused the StepMania music \"inner\\deep.ogg\""},
        {absolute, "Refused the StepMania music \"" + absolute + "\""},
        {"", "Refused the StepMania music \"\""},
        {"missing.ogg", "Could not read the StepMania music"},
        {"text.ogg", "The StepMania music text.ogg is no sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        // The log is emptied for each case, or a message from an earlier one could satisfy the
        // checks.
        logging::clearRecorded();
        PlayState::isSM = true;
        PlayState::pathToSm = "assets/sm/pack";
        PlayState::smMusic = c.music;
        auto ps = startWith(chart);
        ASSERT_TRUE(ps);
        EXPECT_TRUE(game->logged(c.logged));
        EXPECT_TRUE(game->logged("The StepMania song has no music to play"));
        ASSERT_TRUE(FlxG::sound.music);
        // Length 0 shows that neither one-second tone was loaded, and looping keeps the empty
        // sound from ending the song at once.
        EXPECT_EQ(FlxG::sound.music->length(), 0);
        EXPECT_TRUE(FlxG::sound.music->looped);
        game->stepFor(4);
        EXPECT_TRUE(ps->songStarted);
        EXPECT_FALSE(ps->endingSong) << "a silent song plays on";
        // Ends this case's game before the next one starts another on the same statics.
        game.reset();
    }
}

TEST_F(StepManiaSong, AFolderEndingInASeparatorFindsItsMusic) {
    // The replay browser hands the folder over as the converted chart's path without its name.
    writeFile("assets/sm/pack/song.sm", smText("own.ogg"));
    fs::copy_file(sounds / "tone-1s.ogg", "assets/sm/pack/own.ogg");
    const json::Value chart = convertedChart("pack");
    PlayState::isSM = true;
    // The logged path must have a single slash before own.ogg, although the folder already ends in
    // one.
    PlayState::pathToSm = "assets/sm/pack/";
    PlayState::smMusic = "own.ogg";
    startWith(chart);
    EXPECT_TRUE(game->logged("Loading assets/sm/pack/own.ogg"));
    ASSERT_TRUE(FlxG::sound.music);
    // The fixture tone lasts one second, so this length shows that the real file was loaded and
    // not the silent sound.
    EXPECT_NEAR(FlxG::sound.music->length(), 1000, 1);
    EXPECT_FALSE(FlxG::sound.music->looped);
}

} // namespace
