/*
 * Checks how the play screen is read and written by name, the way scripts reach it. Statics go
 * through PlayState::getStatic and setStatic, a running screen's fields and operations through
 * get, set, has and call, and the gameplay settings through PlayStateChangeables. An unknown name
 * reads as none, and a write of the wrong kind returns false and leaves the value as it was.
 * Statics outlive a test, so the tests put back or clear the ones they replace.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Boyfriend.h"
#include "Character.h"
#include "ModchartState.h"
#include "PlayScreenSlot.h"
#include "PlayStateChangeables.h"
#include "Replay.h"
#include "WebmHandler.h"
#include "WiggleEffect.h"
#include "engine/TempFolder.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/util/FlxTimer.h"
#include "support/Chart.h"

namespace {

using test::chart;
using test::section;

class PlayStateByName : public PlayScreenSlot {};

// Covers the kinds a static can have: a list of bools, objects, a record and a plain list. For
// each group it reads the value, then tries writes that must be accepted or refused.
TEST_F(PlayStateByName, EveryStaticAnswersByItsNameAndKind) {
    auto ps = startWith(chart({section(false)}));
    ASSERT_TRUE(ps);
    const ScriptValue bools = PlayState::getStatic("noteBools");
    ASSERT_TRUE(bools.list());
    ASSERT_EQ(bools.list()->size(), 4u);
    EXPECT_EQ((*bools.list())[3].boolean(), false);
    EXPECT_TRUE(PlayState::setStatic("noteBools", ScriptValue(ScriptValue::List{true, false, false, true})));
    EXPECT_TRUE(PlayState::noteBools[3]);
    // Wrong in two ways: two entries where the list has four, and a number where a bool belongs.
    EXPECT_FALSE(PlayState::setStatic("noteBools", ScriptValue(ScriptValue::List{true, 1})));
    EXPECT_FALSE(PlayState::setStatic("noteBools", ScriptValue("all")));
    EXPECT_TRUE(PlayState::noteBools[0]) << "a refused write writes nothing";
    // A static, so the true values written above would otherwise carry over into the next test.
    PlayState::noteBools = {false, false, false, false};

    for (const char* name :
         {"boyfriend", "dad", "gf", "strumLineNotes", "playerStrums", "cpuStrums", "rep", "instance"})
        EXPECT_NE(PlayState::getStatic(name).object(), nullptr) << name;
    EXPECT_EQ(PlayState::getStatic("boyfriend").object(),
              std::static_pointer_cast<PropertyHolder>(PlayState::boyfriend));
    // The instance is the same object as the running screen, seen through its PropertyHolder base,
    // hence the cast before the pointers are compared.
    EXPECT_EQ(PlayState::getStatic("instance").object().get(), static_cast<PropertyHolder*>(ps.get()));

    // Objects go in only as their own kind.
    auto plain = std::make_shared<Character>(0, 0, "dad");
    // A plain Character is refused as the boyfriend, although the same type is accepted as the
    // opponent below.
    EXPECT_FALSE(
        PlayState::setStatic("boyfriend", ScriptValue(std::static_pointer_cast<PropertyHolder>(plain))));
    EXPECT_FALSE(PlayState::setStatic("boyfriend", ScriptValue(2)));
    EXPECT_NE(PlayState::boyfriend.get(), plain.get());
    // Not even none is accepted here, so a script cannot clear the running screen.
    EXPECT_FALSE(PlayState::setStatic("instance", ScriptValue()));
    EXPECT_TRUE(game->logged("PlayState.boyfriend takes no value of that kind; nothing written"));
    auto rival = std::make_shared<Character>(5, 6, "dad");
    // Keeps the screen's own opponent alive while the rival takes its place, so that it can be put
    // back before the screen is taken down.
    auto keep = PlayState::dad;
    EXPECT_TRUE(PlayState::setStatic("dad", ScriptValue(std::static_pointer_cast<PropertyHolder>(rival))));
    EXPECT_EQ(PlayState::dad, rival);
    PlayState::dad = keep;

    const ScriptValue song = PlayState::getStatic("SONG");
    ASSERT_TRUE(song.record());
    EXPECT_EQ(*PlayState::getStatic("rep").object()->get("path").string(), "na");
    // A refused write must not clear the song either, so the record is read again afterwards.
    EXPECT_FALSE(PlayState::setStatic("SONG", ScriptValue(5)));
    EXPECT_TRUE(PlayState::getStatic("SONG").record());
    EXPECT_TRUE(PlayState::getStatic("storyPlaylist").list());
    EXPECT_TRUE(PlayState::getStatic("noSuchStatic").isNone());
    EXPECT_FALSE(PlayState::setStatic("noSuchStatic", ScriptValue(1)));
}

// Starts with both objects absent, creates them, and then looks at them from two sides: from a Lua
// script, which must get nothing, and from getStatic, which must give the very same objects.
TEST_F(PlayStateByName, TheScriptHostAndTheVideoHandlerReadAsObjectsAndNoScriptReplacesThem) {
    auto ps = startWith(chart({section(false)}));
    ASSERT_TRUE(ps);
    // A static that holds no object reads as none, not as an object that is null.
    EXPECT_TRUE(PlayState::getStatic("luaModchart").isNone());
    EXPECT_TRUE(PlayState::getStatic("webmHandler").isNone());

    TempFolder folder;
    const std::string path = folder / "modchart.lua";
    // select("#", ...) counts the values passed to it, so 0 means getProperty returned nothing at
    // all; a returned nil would count as 1. The stream is a temporary that closes at the end of
    // this statement, so the script is completely written before ModchartState opens it.
    std::ofstream(path) << R"(
        function go()
            wiggle = createWiggle(1, 0.1, 2)
            hostCount = select("#", getProperty("luaModchart"))
            videoCount = select("#", getProperty("webmHandler"))
        end
    )";
    PlayState::luaModchart = std::make_shared<ModchartState>(path);
    ps->backgroundVideo("assets/videos/modchartBg.webm");
    ASSERT_TRUE(PlayState::webmHandler);
    // Runs the function that makes the wiggle and stores the two counts. The checks below depend
    // on it having run.
    PlayState::luaModchart->executeState("go", {});
    // A script gets values by name, never the objects themselves.
    EXPECT_EQ(PlayState::luaModchart->getVar("hostCount", "").number(), 0.0);
    EXPECT_EQ(PlayState::luaModchart->getVar("videoCount", "").number(), 0.0);

    auto host = PlayState::getStatic("luaModchart").object();
    ASSERT_EQ(host.get(), static_cast<PropertyHolder*>(PlayState::luaModchart.get()));
    // The script made one wiggle, so the record has a single entry, under the key "1". Its value
    // must be the same object that luaWiggles holds, not a copy.
    const ScriptValue wiggles = host->get("luaWiggles");
    ASSERT_TRUE(wiggles.record());
    ASSERT_EQ(wiggles.record()->size(), 1u);
    EXPECT_EQ(wiggles.record()->front().first, "1");
    EXPECT_EQ(wiggles.record()->front().second.object(),
              std::static_pointer_cast<PropertyHolder>(PlayState::luaModchart->luaWiggles["1"]));
    // The Lua state itself is not given out by name.
    EXPECT_TRUE(host->get("lua").isNone());

    auto video = PlayState::getStatic("webmHandler").object();
    ASSERT_EQ(video.get(), static_cast<PropertyHolder*>(PlayState::webmHandler.get()));
    EXPECT_EQ(video->get("vidPath").string() ? *video->get("vidPath").string() : "",
              "assets/videos/modchartBg.webm");
    EXPECT_EQ(video->get("paused").boolean(), true) << "before the song starts the video waits";
    // The flag can be read by name but changes only through the operations: resume clears it,
    // togglePause sets it again, and a direct write is refused.
    video->call("resume", {});
    EXPECT_EQ(video->get("paused").boolean(), false);
    video->call("togglePause", {});
    EXPECT_TRUE(PlayState::webmHandler->paused);
    EXPECT_FALSE(video->set("paused", ScriptValue(false))) << "the flags follow the player";
    EXPECT_TRUE(PlayState::webmHandler->paused);
    EXPECT_TRUE(video->get("playing").isNone());
    std::string error;
    // An unknown operation reports through the error argument; the call itself returns normally.
    video->call("noSuchOperation", {}, &error);
    EXPECT_EQ(error, "Null Function Pointer");

    // Read-only: a write of any kind leaves both in place.
    const auto keepHost = PlayState::luaModchart;
    const auto keepVideo = PlayState::webmHandler;
    EXPECT_FALSE(PlayState::setStatic("luaModchart", ScriptValue()));
    // Refused even though it is the object already in place: the refusal depends on the name, not
    // on the value.
    EXPECT_FALSE(PlayState::setStatic("luaModchart", ScriptValue(host)));
    EXPECT_FALSE(PlayState::setStatic("webmHandler", ScriptValue(std::make_shared<WebmHandler>())));
    EXPECT_EQ(PlayState::luaModchart, keepHost);
    EXPECT_EQ(PlayState::webmHandler, keepVideo);
    EXPECT_TRUE(game->logged("PlayState.luaModchart is read-only; nothing written"));
    EXPECT_TRUE(game->logged("PlayState.webmHandler is read-only; nothing written"));

    // PlayScreenSlot clears webmHandler in its TearDown but does not mention the script host, so
    // the test ends it and clears the static here.
    ModchartState::die();
    PlayState::luaModchart = nullptr;
    EXPECT_TRUE(PlayState::getStatic("luaModchart").isNone());
}

// The same rules on a running screen instead of the statics: objects come back as themselves,
// lists of events as lists of records, and a wrong kind is refused with a line in the log.
TEST_F(PlayStateByName, TheScreensObjectsReadAsObjectsAndWrongKindsAreRefusedWithALine) {
    auto ps = startWith(chart({section(false)}));
    auto wiggle = ps->get("wiggleShit").object();
    ASSERT_EQ(wiggle.get(), static_cast<PropertyHolder*>(ps->wiggleShit.get()));
    // Checked on the shader's uniform rather than on the field: a write that skipped the setter
    // would leave the shader with its old amplitude.
    EXPECT_TRUE(wiggle->set("waveAmplitude", ScriptValue(0.25)));
    EXPECT_DOUBLE_EQ(static_cast<double>(ps->wiggleShit->shader.uWaveAmplitude), 0.25)
        << "through the setter";
    ASSERT_TRUE(ps->startTimer);
    EXPECT_EQ(ps->get("startTimer").object().get(), static_cast<PropertyHolder*>(ps->startTimer.get()));
    // Only asks that the name gives a number; how many loops have run does not matter here.
    EXPECT_NE(ps->get("startTimer").object()->get("loops").number(), std::nullopt);
    auto ana = ps->get("replayAna").object();
    ASSERT_TRUE(ana);
    EXPECT_TRUE(ana->get("anaArray").list());

    // Pushed by hand so that the list has exactly one event to convert.
    ps->pastScrollChanges.push_back(test::event("Scroll Speed Change", 2, 1.5));
    const ScriptValue changes = ps->get("pastScrollChanges");
    ASSERT_TRUE(changes.list());
    ASSERT_EQ(changes.list()->size(), 1u);
    ASSERT_TRUE((*changes.list())[0].record());

    EXPECT_FALSE(ps->set("health", ScriptValue("full")));
    EXPECT_EQ(ps->health, 2.0);
    EXPECT_TRUE(game->logged("health takes no value of that kind; nothing written"));
    EXPECT_TRUE(ps->get("noSuchField").isNone());
}

// First checks that the names are known, without calling them, as calling something like endSong
// would disturb the screen. Then a few operations are called with right and wrong arguments.
TEST_F(PlayStateByName, TheListedOperationsAnswerAndCheckTheirArguments) {
    auto ps = startWith(chart({section(false)}));
    for (const char* name : {"addObject",
                             "appearStaticArrows",
                             "backgroundVideo",
                             "endSong",
                             "fastCarDrive",
                             "findByTime",
                             "findByTimeIndex",
                             "focusIn",
                             "focusOut",
                             "generateSong",
                             "generateStaticArrows",
                             "getKey",
                             "getKeyPresses",
                             "goodNoteHit",
                             "handleInput",
                             "keyShit",
                             "lightningStrikeShit",
                             "noteMiss",
                             "popUpScore",
                             "quenlorVanish",
                             "releaseInput",
                             "removeObject",
                             "resetFastCar",
                             "resyncVocals",
                             "schoolIntro",
                             "sortByShit",
                             "startCountdown",
                             "startSong",
                             "trainReset",
                             "trainStart",
                             "tweenCamIn",
                             "updateAccuracy",
                             "updateTrainPos",
                             "create",
                             "update",
                             "beatHit",
                             "stepHit",
                             "openSubState",
                             "closeSubState"})
        EXPECT_TRUE(ps->has(name)) << name;

    auto sprite = std::make_shared<FlxSprite>(0, 0);
    const ScriptValue asValue(std::static_pointer_cast<PropertyHolder>(sprite));
    ps->call("addObject", {asValue});
    // A new object goes to the end of the member list.
    EXPECT_TRUE(ps->members.back() == sprite);
    ps->call("removeObject", {asValue});
    for (const auto& m : ps->members)
        EXPECT_NE(m, sprite);
    // Counted after the removal, so that the two refused calls can be shown to add nothing.
    const size_t count = ps->members.size();
    // A number is not an object, and the sprite passed next is an object but not a note. Both
    // calls must do nothing, and the second must say so in the log.
    ps->call("addObject", {ScriptValue(3)});
    ps->call("goodNoteHit", {asValue});
    EXPECT_EQ(ps->members.size(), count);
    EXPECT_TRUE(game->logged("goodNoteHit: an argument of the wrong kind; nothing done"));
    EXPECT_EQ(ps->call("getKey", {ScriptValue(static_cast<int>(FlxKey::LEFT))}).number(), 0.0);
    // The chart has no note at that time. The search by index answers -1, and the search for the
    // note itself answers none.
    EXPECT_EQ(ps->call("findByTimeIndex", {ScriptValue(12345.0)}).number(), -1.0);
    EXPECT_TRUE(ps->call("findByTime", {ScriptValue(12345.0)}).isNone());
}

// Needs no running screen, as these settings are all static. The two values it changes are read
// first and written back at the end.
TEST(PlayStateChangeablesByName, FieldsAnswerByNameAndKeepTheirKinds) {
    const bool botPlay = PlayStateChangeables::botPlay;
    const int frames = PlayStateChangeables::safeFrames;
    EXPECT_EQ(PlayStateChangeables::get("safeFrames").number(), static_cast<double>(frames));
    EXPECT_TRUE(PlayStateChangeables::set("botPlay", ScriptValue(!botPlay)));
    EXPECT_EQ(PlayStateChangeables::botPlay, !botPlay);
    // A number does not pass for a bool, so 1 is refused and the earlier write stays.
    EXPECT_FALSE(PlayStateChangeables::set("botPlay", ScriptValue(1)));
    EXPECT_EQ(PlayStateChangeables::botPlay, !botPlay);
    // A number with a fraction is cut, not rounded: 7.9 is stored as 7.
    EXPECT_TRUE(PlayStateChangeables::set("safeFrames", ScriptValue(7.9)));
    EXPECT_EQ(PlayStateChangeables::safeFrames, 7);
    EXPECT_FALSE(PlayStateChangeables::set("zoom", ScriptValue("big")));
    EXPECT_TRUE(PlayStateChangeables::get("Optimize").boolean().has_value());
    EXPECT_TRUE(PlayStateChangeables::get("nothing").isNone());
    EXPECT_FALSE(PlayStateChangeables::set("nothing", ScriptValue(1)));
    PlayStateChangeables::botPlay = botPlay;
    PlayStateChangeables::safeFrames = frames;
}

} // namespace
