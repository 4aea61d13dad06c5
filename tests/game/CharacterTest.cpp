/*
 * Runs characters, health icons, the background crowd, the dialogue box and the wiggle effect
 * through their states, and checks the pose, offset, text or shader value that results. Most tests
 * build an object directly and call its methods with hand-picked frame times, so the outcome
 * depends on the tempo set in the fixture and not on a real clock. The two dialogue tests start a
 * whole game instead, and need a song in the static PlayState::SONG before the box is built.
 */
#include "Character.h"

#include "BackgroundGirls.h"
#include "Boyfriend.h"
#include "BrylEngineData.h"
#include "Conductor.h"
#include "DialogueBox.h"
#include "HealthIcon.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "WiggleEffect.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxState.h"
#include "flixel/input/FlxKey.h"
#include "flixel/text/FlxTypeText.h"
#include "openfl/utils/Assets.h"
#include "support/TestGame.h"

namespace {

// Characters over the game's own atlases and offset files.
class Characters : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        // The level and the tempo are statics, so each test sets them again instead of taking what
        // an earlier one left.
        Paths::setCurrentLevel("week0");
        // At 100 BPM a step lasts 60 / 100 / 4 = 0.15 s, the unit in which a sing pose's hold is
        // counted.
        Conductor::changeBPM(100);
    }
};

TEST(CharacterOffsets, LinesGiveNameXAndYWithNonNumbersAsZero) {
    // One string mixes both line endings, a missing y, a word in place of x, leading blanks, a
    // surplus third number and a repeated name. A missing or unreadable number becomes 0 and the
    // rest of the line still counts.
    auto offsets = Character::parseOffsets("idle -5 12\r\nsingUP 3\nsingLEFT x 4\n  hey 7 8 9  \nidle 1 2");
    EXPECT_EQ(offsets["idle"], (std::array<double, 2>{1, 2})); // a later line replaces
    EXPECT_EQ(offsets["singUP"], (std::array<double, 2>{3, 0}));
    EXPECT_EQ(offsets["singLEFT"], (std::array<double, 2>{0, 4}));
    EXPECT_EQ(offsets["hey"], (std::array<double, 2>{7, 8}));
}

TEST_F(Characters, AnimationsApplyTheirOffsetsAndAltFallsBackToThePlainName) {
    Character dad(0, 0, "dad");
    // The test gives its own offset, so the expected values do not depend on the shipped offset
    // file. The offset must be looked up under the name really played: "singUP-alt" is not there,
    // so "singUP" plays and its 4, -6 apply.
    dad.addOffset("singUP", 4, -6);
    dad.playAnim("singUP-alt");
    EXPECT_EQ(dad.currentAnim(), "singUP");
    EXPECT_DOUBLE_EQ(dad.offset.x, 4);
    EXPECT_DOUBLE_EQ(dad.offset.y, -6);
    dad.dance(false, true); // no "idle-alt"
    EXPECT_EQ(dad.currentAnim(), "idle");
}

TEST_F(Characters, APlayerSideCharacterIsMirroredExceptTheBoyfriend) {
    // One id gives opposite flips by side: as the player's Boyfriend it is drawn as it is, as an
    // opponent it is mirrored.
    Boyfriend bf(0, 0, "bf");
    EXPECT_FALSE(bf.flipX);
    Character opponentBf(0, 0, "bf");
    EXPECT_TRUE(opponentBf.flipX);

    Character plain(0, 0, "dad");
    Character mirrored(0, 0, "dad", true);
    EXPECT_TRUE(mirrored.flipX);
    // Mirroring a picture turns a left pose into a right one, so the frames of the two side poses
    // are swapped as well; otherwise a mirrored character would lean away from the arrow being
    // sung.
    EXPECT_EQ(mirrored.animation.getByName("singLEFT")->frames,
              plain.animation.getByName("singRIGHT")->frames);
    EXPECT_EQ(mirrored.animation.getByName("singRIGHT")->frames,
              plain.animation.getByName("singLEFT")->frames);
}

TEST_F(Characters, TheGirlfriendSwaysAndPicksUpAfterHerSingDirection) {
    Character gf(0, 0, "gf");
    // Built dancing once: "danceRight" then the first dance step.
    gf.dance();
    // The first pose is stored and not named, since the check is about alternating and not about
    // which side starts.
    const std::string first = gf.currentAnim();
    gf.dance();
    EXPECT_NE(gf.currentAnim(), first);
    // After a side pose the next sway starts on that same side, whichever side the alternation had
    // reached.
    gf.playAnim("singLEFT");
    gf.dance();
    EXPECT_EQ(gf.currentAnim(), "danceLeft");
    gf.playAnim("singRIGHT");
    gf.dance();
    EXPECT_EQ(gf.currentAnim(), "danceRight");
    // dance() leaves a running "hairBlow" alone, so a beat that falls inside it does not cut it
    // short.
    gf.playAnim("hairBlow");
    gf.dance();
    EXPECT_EQ(gf.currentAnim(), "hairBlow");
}

TEST_F(Characters, AnOpponentGoesBackToDancingAfterHoldingASingPose) {
    Character dad(0, 0, "dad");
    dad.playAnim("singDOWN", true);
    // dad waits 6.1 steps: 0.915 s at 100 BPM.
    for (int i = 0; i < 50; ++i)
        dad.update(0.018);
    // 50 updates of 0.018 s make 0.9 s, just short of 0.915 s, so the pose still holds; ten more
    // make 1.08 s and take it over the limit.
    EXPECT_EQ(dad.currentAnim(), "singDOWN");
    for (int i = 0; i < 10; ++i)
        dad.update(0.018);
    EXPECT_EQ(dad.currentAnim(), "idle");
    // The timer must start from zero again, or the next sing pose would be cut short by the time
    // this one used up.
    EXPECT_DOUBLE_EQ(dad.holdTimer, 0);
}

TEST_F(Characters, AMissPoseReturnsToIdleFromFrameTen) {
    Boyfriend bf(0, 0);
    bf.playAnim("singUPmiss", true);
    // The limit of 200 updates, about 3.3 s, turns a pose that does not end into a failed check
    // and not an endless loop.
    for (int i = 0; i < 200 && !bf.animation.finished(); ++i)
        bf.update(1.0 / 60);
    // The loop stops as soon as the pose reports its end, so one more update is given for the
    // change to idle.
    bf.update(1.0 / 60);
    EXPECT_EQ(bf.currentAnim(), "idle");
    EXPECT_EQ(bf.animation.curAnim->curFrame, 10);
}

TEST_F(Characters, AnUnknownIdOrAMissingOffsetFileIsHarmless) {
    Character nobody(0, 0, "nobody-at-all");
    // An id without animations has an empty current name, and every call below must leave it so.
    EXPECT_EQ(nobody.currentAnim(), "");
    nobody.dance();
    nobody.playAnim("singLEFT", true);
    nobody.update(1);
    EXPECT_EQ(nobody.currentAnim(), "");
    Character gfCar(0, 0, "gf-car");
    gfCar.dance(); // no frames: the hair test sees no animation
    gfCar.update(0.1);
    nobody.loadOffsetFile("nobody-at-all");
    EXPECT_TRUE(nobody.animOffsets.empty());
}

TEST_F(Characters, HealthIconsLoadTheNamePartBeforeTheDash) {
    struct Case {
        const char* name;
        bool player;
        bool smooth;
    };
    // The setting is switched on so that a false result for "bf-pixel" can come only from its
    // name.
    FlxG::save.set("antialiasing", true);
    for (const Case& c :
         {Case{"bf", true, true}, Case{"bf-pixel", false, false}, Case{"drevmaw-angry", true, true}}) {
        SCOPED_TRACE(c.name);
        HealthIcon icon(c.name, c.player);
        EXPECT_EQ(icon.frameWidth, 150);
        EXPECT_EQ(icon.antialiasing, c.smooth);
        ASSERT_NE(icon.animation.curAnim, nullptr);
        // The flip belongs to the icon's animation and follows the side passed in, while both
        // sides use the same two frames.
        EXPECT_EQ(icon.animation.curAnim->flipX, c.player);
        EXPECT_EQ(icon.animation.curAnim->frames, (std::vector<int>{0, 1}));
    }
}

TEST_F(Characters, TheSchoolCrowdAlternatesFromTheRight) {
    BackgroundGirls girls(0, 0);
    EXPECT_EQ(girls.animation.name(), "danceLeft");
    girls.dance();
    EXPECT_EQ(girls.animation.name(), "danceRight");
    girls.dance();
    EXPECT_EQ(girls.animation.name(), "danceLeft");
}

TEST(DialogueLines, SpeakerAndTextSplitAtTheFirstTwoColons) {
    struct Case {
        const char* line;
        const char* speaker;
        const char* text;
    };
    // The text starts at the speaker's length plus two for the colons: 3 + 2 = 5 for "dad".
    // Without colons the speaker is empty, yet two characters still go, hence "llo" from "Hello".
    // Later colons stay in the text, and outer blanks are trimmed.
    const Case cases[] = {{":bf:Beep bop", "bf", "Beep bop"},
                          {":dad:Time: now", "dad", "Time: now"},
                          {"Hello", "", "llo"},
                          {":dad:  spaced  ", "dad", "spaced"},
                          {"", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto [speaker, text] = DialogueBox::splitLine(c.line);
        EXPECT_EQ(speaker, c.speaker);
        EXPECT_EQ(text, c.text);
    }
}

TEST(Wiggle, TypesAreNumberedByTheirPlaceAndTheClockAddsUp) {
    EXPECT_EQ(wiggleEffectTypeByName("FLAG"), WiggleEffectType::FLAG);
    // Names match by exact case, and an unknown one gives an empty optional, not a default type.
    EXPECT_EQ(wiggleEffectTypeByName("flag"), std::nullopt);
    WiggleEffect w;
    EXPECT_EQ(w.effectType(), WiggleEffectType::DREAMY);
    w.set_effectType(WiggleEffectType::WAVY);
    // The shader receives the type as a number, so the order of the enum is part of what it relies
    // on.
    EXPECT_EQ(w.shader.effectType, 1);
    w.set_waveAmplitude(0.1);
    EXPECT_DOUBLE_EQ(w.shader.uWaveAmplitude, 0.1);
    w.update(0.5);
    w.update(0.5);
    EXPECT_DOUBLE_EQ(w.shader.uTime, 1);
}

TEST_F(Characters, DialogueOpensOnTheClockWalksItsLinesAndFinishesOnce) {
    PlayerSettings::init();
    BrylEngineData::initSave();
    Paths::setCurrentLevel("week6");
    PlayState::SONG = json::Value::object({{"song", "Senpai"}});
    struct Case {
        std::vector<std::string> lines;
        size_t presses; // accepts until the box starts to close
    };
    // With two lines the first accept moves on and the second closes the box; with none the first
    // accept already closes it.
    const Case cases[] = {{{":dad:First line", ":bf:Second line"}, 2}, {{}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.size());
        auto game = TestGame::start<FlxState>();
        int finished = 0;
        auto box = std::make_shared<DialogueBox>(false, c.lines);
        box->finishThing = [&finished] { ++finished; };
        game->state()->add(box);
        game->step();
        EXPECT_FALSE(box->dialogueStarted) << "the box opens first";
        game->stepFor(1.5);
        ASSERT_TRUE(box->dialogueStarted);
        if (!c.lines.empty()) {
            game->stepFor(2);
            EXPECT_EQ(box->swagDialogue->text(), "First line") << "typed out on the clock";
        }
        for (size_t i = 0; i < c.presses; ++i) {
            game->tap(FlxKey::ENTER);
            game->step();
        }
        if (!c.lines.empty()) {
            // The last line is still in the list while the box closes; only the lines before it
            // have been taken off.
            EXPECT_EQ(box->dialogueList, (std::vector<std::string>{"Second line"}));
        }
        EXPECT_EQ(finished, 0) << "the box fades before it finishes";
        game->stepFor(1.5);
        EXPECT_EQ(finished, 1);
        game->tap(FlxKey::ENTER);
        game->stepFor(1.5);
        EXPECT_EQ(finished, 1) << "a finished box stays finished";
    }
    // PlayState::SONG is static and would otherwise carry this song into later tests.
    PlayState::SONG = nullptr;
}

TEST_F(Characters, TheDialogueFadeCoversTheViewFromOnePixel) {
    PlayerSettings::init();
    BrylEngineData::initSave();
    PlayState::SONG = json::Value::object({{"song", "Tutorial"}});
    auto game = TestGame::start<FlxState>();
    auto box = std::make_shared<DialogueBox>(false, std::vector<std::string>{});
    // Only the sprite made by the constructor is looked at, so the box has no lines and is not
    // added to the state. The reference stays valid as long as the box does.
    const auto& fade = *box->bgFade;
    EXPECT_EQ(fade.graphic->width(), 1);
    EXPECT_EQ(fade.graphic->height(), 1);
    // Where the full-size fill stood: 200 px past the top left, 1.3 times the view.
    FlxCamera cam(0, 0, FlxG::width, FlxG::height, 1);
    render::Vertex q[4];
    ASSERT_TRUE(fade.buildQuad(cam, q));
    // Vertices 0 and 2 are opposite corners, so together they fix both the place and the stretched
    // size of the single pixel.
    EXPECT_FLOAT_EQ(q[0].x, -200);
    EXPECT_FLOAT_EQ(q[0].y, -200);
    EXPECT_FLOAT_EQ(q[2].x, -200 + FlxG::width * 1.3f);
    EXPECT_FLOAT_EQ(q[2].y, -200 + FlxG::height * 1.3f);
    EXPECT_DOUBLE_EQ(fade.width, FlxG::width * 1.3);
    PlayState::SONG = nullptr;
}

} // namespace
