/*
 * Drives the real play screen through its stage props, its beat-driven animations and zooms, the
 * pixel count-in and the story mode intros. Most tests describe a Scene, turn it into a short
 * chart, start the screen and then either call its methods directly or step the game clock to just
 * before and just after an expected change. Sounds and sprites are observed as "new since the last
 * call", so a test first makes one call to discard what is already there. Where a test starts
 * several screens, it resets the game between them.
 */
#include "PlayState.h"

#include "PlayScreenSlot.h"

#include <cmath>
#include <set>

#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "Boyfriend.h"
#include "BrylEngineData.h"
#include "Character.h"
#include "Conductor.h"
#include "DialogueBox.h"
#include "GlobalVideo.h"
#include "Paths.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "WebmHandler.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/util/FlxTimer.h"
#include "services/NullWebmPlayer.h"
#include "support/Chart.h"
#include "support/TestGame.h"

namespace {

// The defaults give a plain Tutorial, and a test names only the fields it changes. Designated
// initializers have to follow the order of declaration, so moving a field here breaks the tests
// that use them.
struct Scene {
    std::string name = "Tutorial";
    std::string stage = "stage";
    std::string opponent = "dad";
    std::string player = "bf";
    std::string style; // empty: the normal note style
};

// Repeats one opponent section, twice by default. The count must not be negative: the cast to
// size_t would turn -1 into an enormous length.
json::Value chartOf(const Scene& s, int sections = 2) {
    json::Value c =
        test::chart(std::vector<json::Value>(static_cast<size_t>(sections), test::section(false)), s.name);
    c["player1"] = s.player;
    c["player2"] = s.opponent;
    c["stage"] = s.stage;
    // Written only when set, so a default scene has no "noteStyle" key at all rather than an empty
    // one.
    if (!s.style.empty()) c["noteStyle"] = s.style;
    return c;
}

class PlayStage : public PlayScreenSlot {
protected:
    void TearDown() override {
        // Lets go of the held sounds and sprites before the base class takes the game down, so
        // that none of them outlives it through these sets.
        seenSounds.clear();
        seenSprites.clear();
        PlayScreenSlot::TearDown();
    }
    std::shared_ptr<PlayState> start(const Scene& s) { return startWith(chartOf(s)); }

    // Sets the counters by hand and fires the beat, so a test can reach beat 200 without playing
    // up to it. Four steps make a beat: beat 31 sets step 124. Only beatHit runs; the steps in
    // between are not played.
    void beat(PlayState& ps, int b) {
        ps.curBeat = b;
        ps.curStep = b * 4;
        ps.beatHit();
    }

    // The asset ids of the sounds started since the last call.
    std::vector<std::string> newSounds() {
        std::vector<std::string> ids;
        // insert reports whether the pointer was new, so a sound object is returned once even if
        // it plays again. A sound that came and went between two calls is not seen, which is why
        // the count-in test asks after each tick.
        for (auto& s : FlxG::sound.list.members)
            if (s && seenSounds.insert(s).second) ids.push_back(s->assetId());
        return ids;
    }

    // The sprites added to the screen since the last call.
    std::vector<std::shared_ptr<FlxSprite>> newSprites(PlayState& ps) {
        std::vector<std::shared_ptr<FlxSprite>> out;
        // Looks at the screen's direct members only; a sprite inside a group is not found.
        for (auto& m : ps.members)
            if (auto s = std::dynamic_pointer_cast<FlxSprite>(m); s && seenSprites.insert(s).second)
                out.push_back(s);
        return out;
    }

    // A full-screen cover of the intros: scroll factor 0, twice the game's size.
    static size_t coversOn(PlayState& ps) {
        // Covers are recognized by shape, as the test has no pointer to them. Any other sprite of
        // that size and scroll factor would be counted too.
        size_t n = 0;
        for (auto& m : ps.members)
            if (auto s = std::dynamic_pointer_cast<FlxSprite>(m); s && s->scrollFactor.x == 0 &&
                                                                  s->frameWidth == FlxG::width * 2 &&
                                                                  s->frameHeight == FlxG::height * 2)
                ++n;
        return n;
    }

    // Held, not just their addresses: a finished count-in sound is freed, and the next one may be made at
    // the same address (an allocator without a quarantine, as under ThreadSanitizer, reuses it at once).
    std::set<std::shared_ptr<FlxSound>> seenSounds;
    std::set<std::shared_ptr<FlxSprite>> seenSprites;
};

// Both settings go through the same steps, and the expected values depend on the flag. The pass
// with distractions on proves that each operation has a visible effect; without it the "nothing
// moved" checks of the other pass could succeed for no reason.
TEST_F(PlayStage, WithDistractionsOffNoPropIsShownAndNoPropOperationMovesAnything) {
    for (bool distractions : {true, false}) {
        SCOPED_TRACE(distractions);
        FlxG::save.set("distractions", distractions);

        auto limo = start({.stage = "limo"});
        // The car is created with either setting and merely left off the screen when distractions
        // are off, whereas the dancers' group is not created at all.
        ASSERT_NE(limo->fastCar, nullptr);
        EXPECT_EQ(limo->grpLimoDancers != nullptr, distractions);
        EXPECT_EQ(limo->contains(limo->fastCar), distractions);
        // 5 is only a marker: it survives if the reset does nothing, and becomes -12600 if the
        // reset runs.
        limo->fastCar->x = 5;
        limo->resetFastCar();
        EXPECT_EQ(limo->fastCar->x, distractions ? -12600 : 5);
        // A drive that happens uses up the permission and gives the car speed. With distractions
        // off the flag stays true and the speed stays zero.
        limo->fastCarCanDrive = true;
        limo->fastCarDrive();
        EXPECT_EQ(limo->fastCarCanDrive, !distractions);
        EXPECT_EQ(limo->fastCar->velocity().x != 0, distractions);
        game.reset();

        auto philly = start({.stage = "philly"});
        EXPECT_EQ(philly->contains(philly->phillyCityLights), distractions);
        EXPECT_EQ(philly->contains(philly->phillyTrain), distractions);
        // Starts from zero so that the single beat below shows up as exactly 1.
        philly->trainCooldown = 0;
        beat(*philly, 4);
        // Each visible light adds 1, so the sum also catches two lights being lit at once.
        int lit = 0;
        philly->phillyCityLights->forEach([&lit](const std::shared_ptr<FlxSprite>& l) { lit += l->visible; });
        EXPECT_EQ(lit, distractions ? 1 : 0);
        EXPECT_EQ(philly->trainCooldown, distractions ? 1 : 0);
        philly->trainStart();
        EXPECT_EQ(philly->trainMoving, distractions);
        // Puts the train in motion by hand, so that one call of updateTrainPos is enough to see
        // its 400 pixel move to the left. Three cars differ from the eight that trainReset
        // restores.
        philly->trainCars = 3;
        philly->startedMoving = true;
        const double trainX = philly->phillyTrain->x;
        philly->updateTrainPos();
        EXPECT_EQ(philly->phillyTrain->x, distractions ? trainX - 400 : trainX);
        philly->trainReset();
        EXPECT_EQ(philly->trainCars, distractions ? 8 : 3);
        // False with either setting, for different reasons: the reset stops a moving train, and
        // with distractions off the train never started.
        EXPECT_FALSE(philly->trainMoving);
        game.reset();

        auto mall = start({.stage = "mall"});
        // All three are created with either setting, so only their presence on the screen differs.
        for (auto& prop : {mall->upperBoppers, mall->bottomBoppers, mall->santa}) {
            ASSERT_NE(prop, nullptr);
            EXPECT_EQ(mall->contains(prop), distractions);
        }
        game.reset();

        auto school = start({.name = "Senpai", .stage = "school"});
        ASSERT_NE(school->bgGirls, nullptr);
        EXPECT_EQ(school->contains(school->bgGirls), distractions);
        game.reset();

        // Lightning on the haunted house: one chance in ten a beat, so some strike in 200 beats.
        auto spooky = start({.stage = "halloween"});
        ASSERT_TRUE(spooky->isHalloween);
        // Counting starts at 1 because lightningStrikeBeat is compared with 0 below; a strike
        // recorded at beat 0 would look like no strike.
        for (int b = 1; b <= 200; ++b)
            beat(*spooky, b);
        EXPECT_EQ(spooky->lightningStrikeBeat > 0, distractions);
        game.reset();
    }
}

// Each row starts a fresh screen, forces one beat and compares the animations and the camera zoom
// with those before it. The rows come in neighbours, so both an effect and its limits are pinned
// down.
TEST_F(PlayStage, TheSongsOwnBeatsCheerAndZoom) {
    FlxG::save.set("camzoom", true);
    struct Case {
        const char* song;
        const char* opponent;
        int beat;
        bool hey;         // the player plays "hey"
        bool cheer;       // the opponent plays "cheer"
        double zoom, hud; // what the cameras gain
    };
    // In Milf, beats 168 to 199 zoom on every beat and each fourth beat zooms as usual. Beat 168
    // is both, giving 0.015 + 0.015 = 0.03; beat 169 gets only the first; beat 200 is past the
    // range but divisible by four, so it still gets 0.015; beat 201 gets nothing. In Tutorial,
    // beats 15 and 63 fit the same 16-beat pattern as 31 and 47 but lie outside the range that
    // cheers.
    const Case cases[] = {
        {"Tutorial", "gf", 31, true, true, 0, 0},        {"Tutorial", "gf", 47, true, true, 0, 0},
        {"Tutorial", "gf", 15, false, false, 0, 0},      {"Tutorial", "gf", 63, false, false, 0, 0},
        {"Tutorial", "dad", 31, false, false, 0, 0},     {"Bopeebo", "dad", 7, true, false, 0, 0},
        {"Bopeebo", "dad", 23, true, false, 0, 0},       {"Bopeebo", "dad", 8, false, false, 0.015, 0.03},
        {"Milf", "dad", 168, false, false, 0.03, 0.06},  {"Milf", "dad", 169, false, false, 0.015, 0.03},
        {"Milf", "dad", 199, false, false, 0.015, 0.03}, {"Milf", "dad", 200, false, false, 0.015, 0.03},
        {"Milf", "dad", 201, false, false, 0, 0},        {"Milf", "dad", 167, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.song) + " " + c.opponent + " " + std::to_string(c.beat));
        auto ps = start({.name = c.song, .opponent = c.opponent});
        ps->camZooming = true;
        PlayState::boyfriend->playAnim("singLEFT", true); // not idling over the result
        PlayState::dad->playAnim("singRIGHT", true);
        // Only the gain is checked, so the expected numbers do not depend on the zoom the stage
        // starts with.
        const double zoom0 = ps->camGame->zoom, hud0 = ps->camHUD->zoom;
        beat(*ps, c.beat);
        EXPECT_EQ(PlayState::boyfriend->currentAnim() == "hey", c.hey);
        EXPECT_EQ(PlayState::dad->currentAnim() == "cheer", c.cheer);
        EXPECT_NEAR(ps->camGame->zoom - zoom0, c.zoom, 1e-9);
        EXPECT_NEAR(ps->camHUD->zoom - hud0, c.hud, 1e-9);
        game.reset();
    }
}

TEST_F(PlayStage, TheOpponentIdlesFromTheFirstFrameOnItsIdleBeatsAndNeverOverASong) {
    auto ps = start({.opponent = "dad"});
    ASSERT_TRUE(ps->idleToBeat);
    ASSERT_EQ(ps->idleBeat, 2);
    auto& dad = *PlayState::dad;
    struct Case {
        const char* from;
        int beat;
        bool restarts; // back to the idle's first frame
    };
    // With idleBeat at 2, beat 2 restarts the idle and beat 3 leaves it alone. The third row uses
    // a beat that would restart the idle, to show that a singing pose is not cut short.
    const Case cases[] = {{"idle", 2, true}, {"idle", 3, false}, {"singUP", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.beat));
        dad.playAnim(c.from, true);
        ASSERT_NE(dad.animation.curAnim, nullptr);
        // Moves the animation off its first frame, as a restart could not be told from no restart
        // at frame 0.
        dad.animation.curAnim->curFrame = 3;
        beat(*ps, c.beat);
        EXPECT_EQ(dad.currentAnim(), c.from);
        EXPECT_EQ(dad.animation.curAnim->curFrame, c.restarts ? 0 : 3);
    }
}

TEST_F(PlayStage, ThePixelCountInPlaysItsOwnSoundsAndImagesOneBeatApart) {
    auto ps = start(
        {.name = "Senpai", .stage = "school", .opponent = "senpai", .player = "bf-pixel", .style = "pixel"});
    ASSERT_TRUE(ps->startedCountdown);
    // These two calls discard everything the screen made at its start, so the loop sees only what
    // the count-in adds.
    newSounds();
    newSprites(*ps);
    struct Tick {
        const char* sound;
        const char* image; // nullptr: none
    };
    const Tick ticks[] = {{"intro3-pixel", nullptr},
                          {"intro2-pixel", "weeb/pixelUI/ready-pixel"},
                          {"intro1-pixel", "weeb/pixelUI/set-pixel"},
                          {"introGo-pixel", "weeb/pixelUI/date-pixel"}};
    const double begun = game->nowMs();
    int k = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(k);
        // Waits until the timer has finished one more loop. The limit of 10 seconds of game time
        // turns a stalled timer into a failed check instead of an endless loop.
        while (ps->startTimer->elapsedLoops() == k && game->nowMs() - begun < 10000)
            game->step(0.01);
        ++k;
        // The beat lasts 600 ms, so the ticks fall at 600, 1200, 1800 and 2400 ms. The tolerance
        // leaves room for the 10 ms step that may run past the tick.
        EXPECT_NEAR(game->nowMs() - begun, 600.0 * k, 10.5);
        const auto sounds = newSounds();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_NE(sounds[0].find(std::string("/") + t.sound + ".ogg"), std::string::npos) << sounds[0];
        // Filtered by asset, so another sprite added during the same tick does not upset the
        // count.
        std::vector<std::shared_ptr<FlxSprite>> images;
        for (auto& s : newSprites(*ps))
            if (s->graphic && s->graphic->key().find("pixelUI") != std::string::npos) images.push_back(s);
        if (!t.image) {
            EXPECT_TRUE(images.empty());
            continue;
        }
        ASSERT_EQ(images.size(), 1u);
        const std::string key = images[0]->graphic->key();
        EXPECT_NE(key.find(std::string("week6/images/") + t.image + ".png"), std::string::npos) << key;
        // Blown up six times, pixel for pixel.
        const double w = images[0]->frameWidth;
        // The target width is rounded down to a whole pixel and divided by the frame width again:
        // a frame of 100 gives 600 / 100 = 6.
        EXPECT_NEAR(images[0]->scale.x, std::floor(w * 6) / w, 1e-9);
    }
    // The fifth tick is silent and starts the song.
    while (!ps->songStarted && game->nowMs() - begun < 10000)
        game->step(0.01);
    EXPECT_TRUE(ps->songStarted);
    EXPECT_TRUE(newSounds().empty());
}

// The fade takes seven steps of 0.3 s, 2.1 s in all. The checks sit at 1.95 s, after the sixth
// step, and at 2.15 s, just after the seventh. The count-in must not have begun at either point.
TEST_F(PlayStage, TheSchoolIntroFadesInSevenStepsThenOpensTheDialogue) {
    PlayState::isStoryMode = true;
    PlayState::storyWeek = 6;
    struct Case {
        const char* song;
        size_t covers; // full-screen covers up while it fades
    };
    for (const Case& c : {Case{"Senpai", 1}, Case{"Roses", 0}}) {
        SCOPED_TRACE(c.song);
        auto ps = start({.name = c.song,
                         .stage = "school",
                         .opponent = "senpai",
                         .player = "bf-pixel",
                         .style = "pixel"});
        ASSERT_NE(ps->dialogueBox, nullptr);
        EXPECT_FALSE(ps->startedCountdown);
        EXPECT_EQ(coversOn(*ps), c.covers);
        game->stepFor(1.95, 100); // six steps of 0.3 s
        EXPECT_FALSE(ps->inCutscene);
        EXPECT_FALSE(ps->contains(ps->dialogueBox));
        EXPECT_EQ(coversOn(*ps), c.covers);
        game->stepFor(0.2, 100);
        EXPECT_TRUE(ps->inCutscene);
        EXPECT_TRUE(ps->contains(ps->dialogueBox));
        EXPECT_EQ(coversOn(*ps), 0u);
        EXPECT_FALSE(ps->startedCountdown); // the dialogue starts it when it closes
        game.reset();
    }
}

// Follows the sound through the whole conversation: the dialogue's own music fades in beside the
// waiting instrumental, fades out when the dialogue ends, and must leave the song's volume
// untouched.
TEST_F(PlayStage, TheConversationMusicIsHeardAndFadedAndTheSongPlaysAtFullVolume) {
    PlayState::isStoryMode = true;
    PlayState::storyWeek = 6;
    for (const char* song : {"Senpai", "Thorns"}) {
        SCOPED_TRACE(song);
        const bool thorns = std::string(song) == "Thorns";
        auto ps = start({.name = song,
                         .stage = thorns ? "schoolEvil" : "school",
                         .opponent = thorns ? "spirit" : "senpai",
                         .player = "bf-pixel",
                         .style = "pixel"});
        // Polls because the two songs open the dialogue at different times: Thorns first shows its
        // red screen. 3000 steps allow 30 seconds.
        for (int i = 0; i < 3000 && !ps->contains(ps->dialogueBox); ++i)
            game->step(0.01);
        ASSERT_TRUE(ps->contains(ps->dialogueBox));
        game->stepFor(1.2, 100);
        // Kept in a local so that it can still be checked after the dialogue has closed.
        const auto music = ps->dialogueBox->music;
        ASSERT_NE(music, nullptr);
        EXPECT_NE(music->assetId().find(thorns ? "LunchboxScary" : "Lunchbox"), std::string::npos);
        EXPECT_TRUE(music->playing());
        EXPECT_NEAR(music->volume, 0.8, 1e-9) << "faded in over a second";
        ASSERT_NE(FlxG::sound.music, nullptr);
        EXPECT_NE(FlxG::sound.music->assetId().find("Inst"), std::string::npos) << "the instrumental waits";

        // Each tap moves the dialogue on, and the pause lets the screen react before the next one.
        // Twenty taps are the limit, so a dialogue that never ends fails the assertion below.
        for (int i = 0; i < 20 && !ps->dialogueBox->isEnding; ++i) {
            game->tap(FlxKey::SPACE);
            game->stepFor(0.2, 100);
        }
        ASSERT_TRUE(ps->dialogueBox->isEnding);
        game->stepFor(1.1, 100);
        EXPECT_LT(music->volume, 0.8) << "fading out";
        for (int i = 0; i < 1000 && !ps->songStarted; ++i)
            game->step(0.01);
        ASSERT_TRUE(ps->songStarted);
        // Time for a fade that wrongly reached the instrumental to show in its volume.
        game->stepFor(1.5, 100);
        EXPECT_EQ(FlxG::sound.music->volume, 1);
        EXPECT_TRUE(FlxG::sound.music->playing());
        EXPECT_FALSE(music->playing()) << "stopped once faded";
        game.reset();
    }
}

TEST_F(PlayStage, ThornsShowsTheRedScreenUntilTheSenpaiSoundEndsThenTheDialogue) {
    PlayState::isStoryMode = true;
    PlayState::storyWeek = 6;
    auto ps = start({.name = "Thorns",
                     .stage = "schoolEvil",
                     .opponent = "spirit",
                     .player = "bf-pixel",
                     .style = "pixel"});
    EXPECT_EQ(coversOn(*ps), 1u); // the red one: the black is taken down at once
    // Just past the seventh step at 2.1 s.
    game->stepFor(2.15, 100);     // the black fade
    ASSERT_TRUE(ps->inCutscene);
    // Found by its asset key among the screen's members. It has to be there already, still
    // invisible, when the cutscene begins.
    std::shared_ptr<FlxSprite> senpai;
    for (auto& m : ps->members)
        if (auto s = std::dynamic_pointer_cast<FlxSprite>(m);
            s && s->graphic && s->graphic->key().find("senpaiCrazy") != std::string::npos)
            senpai = s;
    ASSERT_NE(senpai, nullptr);
    EXPECT_EQ(senpai->alpha, 0);
    game->stepFor(1.95, 100); // six steps of the senpai fade
    EXPECT_LT(senpai->alpha, 1);
    EXPECT_FALSE(ps->contains(ps->dialogueBox));
    // Discards earlier sounds, so the one found after the last fade step must have started within
    // those 0.2 s.
    newSounds();
    game->stepFor(0.2, 100);
    EXPECT_EQ(senpai->alpha, 1);
    const auto sounds = newSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].find("Senpai_Dies"), std::string::npos);
    EXPECT_EQ(coversOn(*ps), 1u);
    // The dialogue waits for the sound to finish, so the test polls instead of relying on the
    // length of the asset.
    for (int i = 0; i < 3000 && !ps->contains(ps->dialogueBox); ++i)
        game->step(0.01);
    EXPECT_TRUE(ps->contains(ps->dialogueBox));
    EXPECT_EQ(coversOn(*ps), 0u);
    EXPECT_FALSE(ps->contains(senpai));
}

// Each change is caught between two checks: the HUD returns between 0.85 and 0.95 s, and the
// count-in starts between 3.35 and 3.45 s. The waits add up, so changing one shifts all the later
// ones.
TEST_F(PlayStage, TheLightsIntroHidesTheHudZoomsOutAndCountsInAfterThreePointFourSeconds) {
    PlayState::isStoryMode = true;
    PlayState::storyWeek = 5;
    auto ps = start({.name = "Winter Horrorland", .stage = "mallEvil", .opponent = "monster-christmas"});
    EXPECT_FALSE(ps->camHUD->visible);
    EXPECT_EQ(coversOn(*ps), 1u);
    game->stepFor(0.15, 100);
    EXPECT_EQ(coversOn(*ps), 0u);
    EXPECT_DOUBLE_EQ(ps->camGame->zoom, 1.5);
    game->stepFor(0.7, 100);
    EXPECT_FALSE(ps->camHUD->visible);
    game->stepFor(0.1, 100);
    EXPECT_TRUE(ps->camHUD->visible);
    game->stepFor(2.4, 100); // 3.35 s in
    EXPECT_FALSE(ps->startedCountdown);
    game->stepFor(0.1, 100);
    EXPECT_TRUE(ps->startedCountdown);
    // The camera must be back from 1.5 to the stage's own zoom by the time the count-in starts.
    EXPECT_NEAR(ps->camGame->zoom, ps->defaultCamZoom, 1e-6);
}

} // namespace
