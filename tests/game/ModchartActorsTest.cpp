/*
 * Runs Lua scripts against a real play screen and checks what the actor callbacks do to sprites,
 * characters, arrows and screen objects. A test calls play() first, which brings up the screen and
 * loads the script, then run() to call a hook, and finally compares the script's globals with the
 * screen's own objects. The host, the sprite table, the call budget and the song folder setting
 * are statics, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Boyfriend.h"
#include "Character.h"
#include "HealthIcon.h"
#include "ModchartState.h"
#include "PlayScreenSlot.h"
#include "engine/TempFolder.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "support/Chart.h"

namespace {

namespace fs = std::filesystem;
using test::chart;
using test::section;

// A script on the real play screen, with a song folder of fixture images for its sprites.
class ModchartActors : public PlayScreenSlot {
protected:
    // The base brings up the slot first. Folders are made before the copies into them, because
    // copy_file does not create missing parents.
    void SetUp() override {
        PlayScreenSlot::SetUp();
        const fs::path source(MIREFANG_SOURCE_DIR);
        fs::create_directories(songFolder());
        for (const char* name : {"bigSprite.png", "smallSprite.png"})
            fs::copy_file(source / "assets/data/modchart-test" / name, songFolder() / name);
        // One image for the height limit and one that is expected to fail on loading, so the error
        // path has a file that exists.
        for (const char* name : {"tall.png", "broken.png"})
            fs::copy_file(source / "tests/fixtures/modchart" / name, songFolder() / name);
        fs::create_directories(songFolder() / "sub");
        fs::copy_file(source / "tests/fixtures/modchart/tall.png", songFolder() / "sub/deep.png");
        // An image outside the song folder, reachable only by leaving it.
        fs::create_directories(folder.path() / "outside");
        fs::copy_file(source / "tests/fixtures/modchart/tall.png", folder.path() / "outside/x.png");
        // The path "link/x" has no ".." in it and still ends outside the song folder, so a check
        // of the text alone would let it through.
        fs::create_directory_symlink(folder.path() / "outside", songFolder() / "link");
        // Decoding and shrinking the big fixture images under the sanitizers on a busy machine can take
        // seconds; none of these tests is about the time budget.
        keepBudget = ModchartState::callBudgetMs;
        // The old value is kept first: the budget is static and would otherwise carry over into
        // later tests.
        ModchartState::callBudgetMs = 60000;
    }
    // The host is shut down and let go while the screen still exists; the base takes the screen
    // down last.
    void TearDown() override {
        ModchartState::callBudgetMs = keepBudget;
        ModchartState::die();
        PlayState::luaModchart = nullptr;
        PlayState::isSM = false;
        PlayState::pathToSm.clear();
        PlayScreenSlot::TearDown();
    }
    fs::path songFolder() const { return folder.path() / "song"; }

    // Must come before host(), run() or any reader of globals, since they dereference the static
    // host set here. The stream is a temporary, closed at the end of its statement, so the whole
    // script is on disk before the host opens it.
    std::shared_ptr<PlayState> play(const std::string& script) {
        auto ps = startWith(chart({section(false), section(true)}));
        const std::string path = folder / "modchart.lua";
        std::ofstream(path, std::ios::binary) << script;
        PlayState::luaModchart = std::make_shared<ModchartState>(path);
        return ps;
    }
    // Script sprites come from the song's folder: a StepMania song's is its own folder.
    void run(const std::string& hook) {
        // The flag is up just for the length of the hook, so the screen itself runs as an ordinary
        // song. A hook that makes sprites therefore has to go through run() and not straight
        // through executeState.
        PlayState::isSM = true;
        PlayState::pathToSm = songFolder().generic_string();
        host().executeState(hook, {});
        PlayState::isSM = false;
    }
    ModchartState& host() { return *PlayState::luaModchart; }
    ScriptValue var(const std::string& name) { return host().getVar(name, ""); }
    // A global that is absent or not a number reads as -12345, a value no test expects, so a
    // script that stopped early fails the comparison instead of passing with a 0.
    double number(const std::string& name) { return var(name).number().value_or(-12345); }
    std::string text(const std::string& name) {
        auto v = var(name);
        return v.string() ? *v.string() : "<none>";
    }
    // The index in the member list is the drawing order, so a lower slot lies further back. An
    // object that is not on the screen gives -1.
    static int slotOf(PlayState& ps, const std::shared_ptr<FlxBasic>& object) {
        for (size_t i = 0; i < ps.members.size(); ++i)
            if (ps.members[i] == object) return static_cast<int>(i);
        return -1;
    }

    // Holds the script, the song folder and the folder outside it that the refused paths aim at.
    TempFolder folder;
    double keepBudget = 0;
};

// Covers three things about makeSprite: the size a sprite ends up with, which image paths it
// accepts, and where the sprite lands in the drawing order. The Lua helper refused() returns
// "made" when a call goes through and the error text when it does not, so one string tells both
// outcomes apart.
TEST_F(ModchartActors, ScriptSpritesShrinkToFitTheGameAndStayInTheSongsFolder) {
    auto ps = play(R"(
        function go()
            makeSprite("bigSprite", "big", true)
            made = makeSprite("smallSprite", "small", false)
            makeSprite("tall", "tall", false)
            makeSprite("sub/deep", "deep", false)
            bigW, bigH = getActorWidth("big"), getActorHeight("big")
            smallW, smallH = getActorWidth("small"), getActorHeight("small")
            tallW, tallH = getActorWidth("tall"), getActorHeight("tall")
            local function refused(image)
                local ok, err = pcall(makeSprite, image, image, false)
                return ok and "made" or err
            end
            up = refused("../outside/x")
            linked = refused("link/x")
            rooted = refused("/etc/x")
            backslash = refused("sub\\deep")
            missing = refused("nothing")
            broken = refused("broken")
        end
    )");
    // Checked before the hook runs: if the script did not load, every global would be absent and
    // the failures below would hide the cause.
    ASSERT_FALSE(host().closed());
    run("go");
    EXPECT_EQ(text("made"), "small");
    EXPECT_EQ(number("bigW"), 1280.0);
    EXPECT_EQ(number("bigH"), 720.0);
    EXPECT_EQ(number("smallW"), 640.0);
    EXPECT_EQ(number("smallH"), 360.0);
    // Here the height is the side that limits: it ends at the game's full 720, while the width of
    // 360 is far below 1280.
    EXPECT_EQ(number("tallW"), 360.0);
    EXPECT_EQ(number("tallH"), 720.0);
    EXPECT_TRUE(ModchartState::luaSprites.count("deep")) << "subfolders of the song's folder are fine";
    // Four ways out of the folder: a parent path, a symbolic link, an absolute path and a
    // backslash. If one were accepted the text would be "made" and the search would fail.
    for (const char* name : {"up", "linked", "rooted", "backslash"})
        EXPECT_NE(text(name).find("must name a file inside the song's folder"), std::string::npos)
            << name << ": " << text(name);
    // The script gives the name without an extension; the message carries the file name with
    // ".png" added.
    EXPECT_NE(text("missing").find("nothing.png"), std::string::npos) << text("missing");
    EXPECT_NE(text("broken").find("broken.png"), std::string::npos) << text("broken");
    // A failed call must leave no entry behind, or a later lookup of that id would find a sprite
    // that was never made.
    for (const char* id : {"../outside/x", "link/x", "nothing", "broken"})
        EXPECT_FALSE(ModchartState::luaSprites.count(id)) << id;

    // Behind the three characters and in front of what came before them; without the flag in front.
    const int big = slotOf(*ps, ModchartState::luaSprites["big"]);
    const int small = slotOf(*ps, ModchartState::luaSprites["small"]);
    // Needed because -1, the answer for an object not on the screen, would also pass the "less
    // than" checks that follow.
    ASSERT_GE(big, 0);
    for (const std::shared_ptr<FlxBasic>& c : {std::static_pointer_cast<FlxBasic>(PlayState::gf),
                                               std::static_pointer_cast<FlxBasic>(PlayState::boyfriend),
                                               std::static_pointer_cast<FlxBasic>(PlayState::dad)}) {
        EXPECT_LT(big, slotOf(*ps, c));
        EXPECT_GT(small, slotOf(*ps, c));
    }
    // The flag puts the sprite behind the characters but not at the very back: slot 0 still
    // belongs to something else.
    EXPECT_GT(big, slotOf(*ps, ps->members.front()));
    EXPECT_TRUE(game->alerts().empty());
}

// Walks the lookup order of an id. The script first reads and moves arrows by number, then makes a
// sprite with the id "3", so that the same id changes its meaning halfway through the hook.
TEST_F(ModchartActors, AnIdFindsTheCharactersThenSpritesThenArrowsThenTheScreensObjects) {
    auto ps = play(R"(
        function go()
            arrow3 = getActorX("3")
            arrow7 = getActorX("0x7")
            beyond = getActorX("12")
            setActorX(100, 4)
            makeSprite("smallSprite", "3", false)
            setActorX(55, "3")
            healthActor = getActorX("health")
            setActorY(77.9, "strumLine")
            nothing = getActorX("noSuchThing")
            setActorX(5, "noSuchThing")
        end
    )");
    const auto& strums = PlayState::strumLineNotes;
    // Taken before the hook, to show later that moving the sprite "3" left arrow 3 where it was.
    const double x3 = (*strums)[3]->x;
    run("go");
    EXPECT_EQ(number("arrow3"), x3);
    // The id "0x7" is read as a hexadecimal number and finds arrow 7.
    EXPECT_EQ(number("arrow7"), (*strums)[7]->x);
    // An arrow number past the end gives nil, like an unknown name, and raises no error.
    EXPECT_TRUE(var("beyond").isNone());
    EXPECT_EQ((*strums)[4]->x, 100.0) << "a numeric id arrives as its text";
    EXPECT_EQ(ModchartState::luaSprites["3"]->x, 55.0) << "a sprite id hides the arrow of that number";
    EXPECT_EQ((*strums)[3]->x, x3);
    EXPECT_TRUE(var("healthActor").isNone()) << "a number is no actor";
    // The script asked for 77.9; setActorY keeps the whole part.
    EXPECT_EQ(ps->strumLine->y, 77.0) << "the screen's objects by name";
    EXPECT_TRUE(var("nothing").isNone());
    // A setter on an unknown id changes nothing but leaves a line in the log, which is how a
    // script's author can find a misspelt name.
    EXPECT_TRUE(game->logged("setActorX: no actor \"noSuchThing\""));
    EXPECT_TRUE(game->alerts().empty());
}

// Members fall into kinds. Position, angle, velocity, acceleration and drag take the whole part of
// a number, alpha keeps its fraction, and the flips turn a number into a truth value through its
// whole part.
TEST_F(ModchartActors, ActorCallbacksSetAndReadMembersByTheirKinds) {
    auto ps = play(R"(
        function go()
            setActorX(120.7, "boyfriend")
            setActorY(-10.9, "boyfriend")
            setActorAlpha(0.5, "dad")
            setActorFlipX(true, "girlfriend")
            setActorFlipY(0.5, "girlfriend")
            setActorAngle(33.3, "dad")
            setActorVelocityX(12.5, "dad")
            setActorVelocityY(-3, "dad")
            setActorAccelerationX(4, "dad")
            setActorAccelerationY(5, "dad")
            setActorDragX(6, "dad")
            setActorDragY(7, "dad")
            dadAlpha, dadAngle = getActorAlpha("dad"), getActorAngle("dad")
            bfX, bfY = getActorX("boyfriend"), getActorY("boyfriend")
            playActorAnimation("dad", "singLEFT")
            local ok, err = pcall(playActorAnimation, "4", "confirm", true)
            arrowAnim = err
            makeSprite("smallSprite", "s", false)
            ok, err = pcall(playActorAnimation, "s", "idle")
            spriteAnim = err
        end
        function flipBack() setActorFlipX(false, "girlfriend") end
    )");
    run("go");
    EXPECT_EQ(PlayState::boyfriend->x, 120.0);
    // The fraction is cut toward zero: -10.9 becomes -10, where rounding down would give -11.
    EXPECT_EQ(PlayState::boyfriend->y, -10.0);
    EXPECT_EQ(number("bfX"), 120.0);
    // Alpha has to keep its fraction, as a whole part would turn 0.5 into 0 and hide the
    // character.
    EXPECT_DOUBLE_EQ(PlayState::dad->alpha, 0.5);
    EXPECT_DOUBLE_EQ(number("dadAlpha"), 0.5);
    EXPECT_TRUE(PlayState::gf->flipX);
    EXPECT_FALSE(PlayState::gf->flipY) << "0.5 has a whole part of 0";
    EXPECT_EQ(PlayState::dad->angle, 33.0);
    EXPECT_EQ(number("dadAngle"), 33.0);
    EXPECT_EQ(PlayState::dad->velocity().x, 12.0);
    EXPECT_EQ(PlayState::dad->velocity().y, -3.0);
    EXPECT_EQ(PlayState::dad->acceleration().x, 4.0);
    EXPECT_EQ(PlayState::dad->acceleration().y, 5.0);
    EXPECT_EQ(PlayState::dad->drag().x, 6.0);
    EXPECT_EQ(PlayState::dad->drag().y, 7.0);
    EXPECT_EQ(PlayState::dad->currentAnim(), "singLEFT");
    // Arrows and script sprites can be found by id but cannot play an animation this way. The call
    // raises an error, which pcall hands back as text.
    EXPECT_NE(text("arrowAnim").find("Null Function Pointer"), std::string::npos) << text("arrowAnim");
    EXPECT_NE(text("spriteAnim").find("Null Function Pointer"), std::string::npos) << text("spriteAnim");
    ASSERT_FALSE(host().closed()) << "an error a script catches is its own business";
    // Goes straight to the host because this hook loads no image and so needs no song folder.
    host().executeState("flipBack", {});
    EXPECT_FALSE(PlayState::gf->flipX);
    EXPECT_TRUE(game->alerts().empty());
}

// Checks that a scale is worked out from the hit box as it stands, cut to a whole number of
// pixels. A hit box 201 wide scaled by 0.5 would aim at a drawn width of 100, and the scale is
// then 100 divided by the frame width.
TEST_F(ModchartActors, ScalingReadsTheCurrentHitBoxAndAnArrowWithoutAnAnimationFails) {
    auto ps = play(R"(
        function go()
            setActorScaleXY(2, 0.5, "dad")
            setActorScaleXY(2, 0.5, "dad")
            setActorScale(0.5, "4")
        end
        function animate() playActorAnimation("5", "confirm") end
    )");
    auto& dad = *PlayState::dad;
    // The sizes are read before the hook and serve as the base for both calls. If the first call
    // updated the hit box, the second would double again and end at four times the width.
    const double w = dad.width, h = dad.height;
    auto& arrow = *(*PlayState::strumLineNotes)[4];
    const double arrowW = arrow.width;
    // The arrow is scaled by one factor. Only its width is compared with a target, so the ratio of
    // its two scales shows that the height followed.
    const double arrowRatio = arrow.scale.y / arrow.scale.x;
    run("go");
    EXPECT_NEAR(dad.frameWidth * dad.scale.x, static_cast<int>(w * 2), 1e-9);
    EXPECT_NEAR(dad.frameHeight * dad.scale.y, static_cast<int>(h * 0.5), 1e-9)
        << "twice gives the same: the hit box is not updated";
    EXPECT_NEAR(arrow.frameWidth * arrow.scale.x, static_cast<int>(arrowW * 0.5), 1e-9);
    EXPECT_NEAR(arrow.scale.y / arrow.scale.x, arrowRatio, 1e-9) << "one side keeps the proportions";
    // An uncaught error in a hook passes silently, as any failing hook does.
    host().executeState("animate", {});
    // An error inside a hook ends that call but leaves the host open, so later hooks can still
    // run.
    EXPECT_FALSE(host().closed());
    EXPECT_TRUE(game->alerts().empty());
}

// Two sprites are made under one id, so the table entry points at the second. Destroying the id
// takes that one off the screen, while the entry stays and getActorX still reads the 9 set
// earlier.
TEST_F(ModchartActors, DestroySpriteTakesItOffTheScreenAndKeepsItsEntry) {
    auto ps = play(R"(
        function go()
            unknown = destroySprite("never")
            makeSprite("smallSprite", "a", false)
            makeSprite("smallSprite", "a", false)
            setActorX(9, "a")
            first = destroySprite("a")
            again = destroySprite("a")
            stillX = getActorX("a")
        end
    )");
    // The sprites are added without the behind flag, so they come after this index and the loop
    // below can start there.
    const size_t before = ps->members.size();
    run("go");
    EXPECT_EQ(var("unknown").boolean(), false);
    // The result says whether the id is known, not whether something was removed: a second call on
    // "a" is still true.
    EXPECT_EQ(var("first").boolean(), true);
    EXPECT_EQ(var("again").boolean(), true);
    EXPECT_EQ(number("stillX"), 9.0);
    auto second = ModchartState::luaSprites["a"];
    EXPECT_EQ(slotOf(*ps, second), -1);
    // The first sprite of the id stays on the screen, out of the script's reach.
    int onScreen = 0;
    // The null check comes first because the member list may hold empty slots.
    for (size_t i = before; i < ps->members.size(); ++i)
        if (ps->members[i] && std::dynamic_pointer_cast<FlxSprite>(ps->members[i])) ++onScreen;
    EXPECT_EQ(onScreen, 1);
}

// The old character is replaced by a new object in the same place. The x of 300 is set before the
// change and read after it, so it must have been carried over from the old object.
TEST_F(ModchartActors, TheCharactersChangeInPlaceWithTheirIcons) {
    auto ps = play(R"(
        function go()
            setActorX(300, "boyfriend")
            changeBoyfriendCharacter("bf-pixel")
            newX = getActorX("boyfriend")
            changeDadCharacter("../../nowhere")
            setActorX(-5, "dad")
        end
    )");
    // This reference keeps the old character alive after the change, so comparing pointers with
    // the new one is meaningful and its slot can still be looked up.
    auto oldBf = PlayState::boyfriend;
    const double y = oldBf->y;
    run("go");
    ASSERT_NE(PlayState::boyfriend, oldBf);
    EXPECT_EQ(PlayState::boyfriend->curCharacter, "bf-pixel");
    EXPECT_EQ(PlayState::boyfriend->x, 300.0);
    EXPECT_EQ(PlayState::boyfriend->y, y);
    EXPECT_EQ(number("newX"), 300.0);
    EXPECT_EQ(slotOf(*ps, oldBf), -1);
    EXPECT_GE(slotOf(*ps, PlayState::boyfriend), 0);
    EXPECT_EQ(ps->iconP1->animation.name(), "bf-pixel");
    // The odd id is stored as given and the change goes through, so the following setActorX on
    // "dad" reaches the new opponent.
    EXPECT_EQ(PlayState::dad->curCharacter, "../../nowhere") << "a character id is only a table key";
    EXPECT_EQ(PlayState::dad->x, -5.0) << "\"dad\" is always the current opponent";
    EXPECT_TRUE(game->logged("The health icon stays"));
    EXPECT_TRUE(game->alerts().empty());
}

// Numbers, strings and lists of strings cross over to the script; an object or an unknown field
// does not.
TEST_F(ModchartActors, GetPropertyHandsOverValuesAndNeverObjects) {
    auto ps = play(R"(
        function go()
            health = getProperty("health")
            song = getProperty("curSong")
            difficulty = getProperty("storyDifficulty")
            sprite = getProperty("boyfriend")
            count = select("#", getProperty("iconP1"))
            unknown = getProperty("noSuchField")
            suffixes = getProperty("dataSuffix")
            suffix2 = suffixes and suffixes[2]
        end
    )");
    ps->health = 1.25;
    PlayState::storyDifficulty = 2;
    run("go");
    EXPECT_EQ(number("health"), 1.25);
    EXPECT_EQ(text("song"), ps->curSong);
    EXPECT_EQ(number("difficulty"), 2.0);
    EXPECT_TRUE(var("sprite").isNone());
    // select("#") counts returned values. A count of 0 means the call returned nothing at all,
    // which a plain assignment could not tell from a returned nil.
    EXPECT_EQ(number("count"), 0.0);
    EXPECT_TRUE(var("unknown").isNone());
    // Lua lists start at 1, so index 2 is the second suffix.
    EXPECT_EQ(text("suffix2"), "DOWN");
    // The difficulty is static and is put back for the tests that follow.
    PlayState::storyDifficulty = 1;
}

// Follows the sprite table across two changes of host and then across the end of the screen.
TEST_F(ModchartActors, SpriteIdsNeverOutliveTheirScreenOrTheirHost) {
    auto ps = play(R"(
        function go() makeSprite("smallSprite", "kept", false) end
    )");
    run("go");
    ASSERT_TRUE(ModchartState::luaSprites.count("kept"));
    // A new host (the next song, a restart) starts with no ids.
    const std::string path = folder / "other.lua";
    // The comparison with nil is turned into 1 or 0, so number() can tell "id not found" from
    // "hook did not run", which would read as -12345.
    std::ofstream(path) << "function go() gone = getActorX('kept') == nil and 1 or 0 end";
    // The new host is fully built before the assignment lets go of the old one, so for a moment
    // both exist.
    PlayState::luaModchart = std::make_shared<ModchartState>(path);
    EXPECT_TRUE(ModchartState::luaSprites.empty());
    run("go");
    EXPECT_EQ(number("gone"), 1.0);
    // And the screen takes its sprites with it.
    const std::string third = folder / "third.lua";
    std::ofstream(third) << "function go() makeSprite('smallSprite', 'x', false) end";
    PlayState::luaModchart = std::make_shared<ModchartState>(third);
    run("go");
    // Without an entry here the last check would pass without showing anything.
    ASSERT_FALSE(ModchartState::luaSprites.empty());
    ModchartState::die();
    PlayState::luaModchart = nullptr;
    // The test's own reference has to go first, or it would keep the screen and its sprites alive
    // past the switch.
    ps.reset();
    FlxG::switchState(std::make_shared<FlxState>());
    game->step();
    EXPECT_TRUE(ModchartState::luaSprites.empty());
}

} // namespace
