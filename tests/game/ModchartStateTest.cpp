/*
 * Checks the Lua host on its own and then inside the play screen. The first part loads small
 * scripts into a headless game and covers the limits on libraries, time and memory, how errors are
 * reported, and how values change when they cross between Lua and C++. A script is loaded, a hook
 * is called with executeState, and the outcome is read with getVar or from the recorded alerts.
 * The later part starts real songs and looks at what a song's script and the callbacks do to the
 * cameras, sprites and videos. The time and memory limits are static, so tests that lower them
 * depend on the fixture to put them back.
 */
#include "ModchartState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

#include "MainMenuState.h"
#include "PlayScreenSlot.h"
#include "Song.h"
#include "VideoOpener.h"
#include "WiggleEffect.h"
#include "engine/TempFolder.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "openfl/filters/ShaderFilter.h"
#include "support/TestGame.h"

namespace {

// A host over a script written to a temporary file, inside a headless game that records the alerts.
class ModchartHost : public ::testing::Test {
protected:
    // The two limits are static and shared by all hosts, so their values are kept here before a
    // test lowers them.
    void SetUp() override {
        game = TestGame::start<FlxState>();
        keepCap = ModchartState::memoryCap;
        keepBudget = ModchartState::callBudgetMs;
    }
    // The host is closed while the game still exists, and the game goes last. A test may have no
    // host left, hence the null check.
    void TearDown() override {
        if (host) host->die();
        host.reset();
        ModchartState::memoryCap = keepCap;
        ModchartState::callBudgetMs = keepBudget;
        game.reset();
    }
    // The new host is built before the assignment destroys the old one, so both exist for a
    // moment; a test that wants the old script closed first calls die() itself. The script's top
    // level has run by the time this returns, and the host may already be closed if it failed.
    ModchartState& load(const std::string& script) {
        const std::string path = folder / "modchart.lua";
        std::ofstream(path, std::ios::binary) << script;
        host = std::make_unique<ModchartState>(path);
        return *host;
    }
    // Looks for a part of the message, in all alerts since the game started; nothing clears them
    // between calls.
    bool alerted(const std::string& text) const {
        for (const auto& a : game->alerts())
            if (a.message.find(text) != std::string::npos) return true;
        return false;
    }
    // Steps one frame before looking, because a requested change of state takes effect only when
    // the game runs on.
    bool wentToMainMenu() {
        game->step();
        return game->stateAs<MainMenuState>() != nullptr;
    }

    TempFolder folder;
    std::unique_ptr<TestGame> game;
    std::unique_ptr<ModchartState> host;
    size_t keepCap = 0;
    double keepBudget = 0;
};

// Despite its name, the Lua table "absent" collects the names that are there but should not be,
// including each os function besides time, clock and date. An empty "leaked" therefore means that
// nothing extra is reachable.
TEST_F(ModchartHost, OnlyTheSafeLibrariesAndFunctionsAreThere) {
    load(R"(
        function probe()
            local absent = {}
            for _, name in ipairs({"io", "package", "require", "debug", "jit", "ffi", "dofile", "loadfile",
                                   "newproxy", "module"}) do
                if _G[name] ~= nil then absent[#absent + 1] = name end
            end
            for k in pairs(os) do
                if k ~= "time" and k ~= "clock" and k ~= "date" then absent[#absent + 1] = "os." .. k end
            end
            present = (type(print) == "function" and type(string.find) == "function" and type(table.insert) ==
                      "function" and type(math.floor) == "function" and type(bit.band) == "function" and
                      type(os.time()) == "number" and type(os.clock()) == "number" and
                      type(os.date("%Y-%m-%d")) == "string") and 1 or 0
            leaked = table.concat(absent, ",")
            badDate = pcall(os.date, "%Ez") and 1 or 0
        end
    )");
    ASSERT_FALSE(host->closed());
    host->executeState("probe", {});
    // A missing text gives "?", so a probe that failed halfway cannot pass for an empty list.
    EXPECT_EQ(host->getVar("leaked", "").string() ? *host->getVar("leaked", "").string() : "?", "");
    EXPECT_EQ(host->getVar("present", "").number(), 1.0);
    EXPECT_EQ(host->getVar("badDate", "").number(), 0.0) << "only the C89 conversions of os.date";
    EXPECT_TRUE(game->alerts().empty());
}

// Three ways in are tried: loadstring and load given a dumped function, and a script file that
// holds bytecode. Plain text must still work through both functions.
TEST_F(ModchartHost, BytecodeIsRefusedAndTextChunksStillLoad) {
    load(R"(
        function probe()
            local dumped = string.dump(function() return 1 end)
            local f, err = loadstring(dumped)
            bytecodeRefused = (f == nil and type(err) == "string") and 1 or 0
            local g = load(dumped)
            loadRefused = g == nil and 1 or 0
            local pieces, i = {"return ", "40 + 2"}, 0
            textValue = loadstring("return 6 * 7")() + load(function() i = i + 1 return pieces[i] end)()
        end
    )");
    host->executeState("probe", {});
    EXPECT_EQ(host->getVar("bytecodeRefused", "").number(), 1.0);
    EXPECT_EQ(host->getVar("loadRefused", "").number(), 1.0);
    // Both chunks give 42. The second is read in pieces, "return " and then "40 + 2", and the nil
    // after the last piece ends it.
    EXPECT_EQ(host->getVar("textValue", "").number(), 84.0);

    // The script file itself loads as text only.
    const std::string path = folder / "binary.lua";
    {
        // A plain Lua state compiles a one-line chunk and dumps it to the file. The enclosing
        // block matters: leaving it closes the stream, so the bytes are complete before the host
        // opens the file.
        lua_State* L = luaL_newstate();
        luaL_loadstring(L, "x = 1");
        std::ofstream out(path, std::ios::binary);
        lua_dump(
            L,
            [](lua_State*, const void* p, size_t n, void* ud) {
                static_cast<std::ofstream*>(ud)->write(static_cast<const char*>(p),
                                                       static_cast<std::streamsize>(n));
                // Zero tells lua_dump that the piece was written and that it may go on.
                return 0;
            },
            &out);
        lua_close(L);
    }
    host->die();
    host = std::make_unique<ModchartState>(path);
    // Refused bytecode is reported in the same way as a script that does not compile.
    EXPECT_TRUE(host->closed());
    EXPECT_TRUE(alerted("LUA COMPILE ERROR:\n"));
    EXPECT_TRUE(wentToMainMenu());
}

// The second line holds the bad assignment, so the message must carry "modchart.lua:2:". One alert
// is expected, not one for each later call.
TEST_F(ModchartHost, ACompileErrorNamesTheFileAndLineAndDropsTheState) {
    load("function start()\n  x = = 1\nend\n");
    EXPECT_TRUE(host->closed());
    ASSERT_EQ(game->alerts().size(), 1u);
    EXPECT_EQ(game->alerts()[0].title, "Bryl Engine Modcharts");
    // rfind with position 0 can match only at the very beginning, which makes this a test for the
    // prefix.
    EXPECT_EQ(game->alerts()[0].message.rfind("LUA COMPILE ERROR:\n", 0), 0u);
    EXPECT_NE(game->alerts()[0].message.find("modchart.lua:2:"), std::string::npos)
        << game->alerts()[0].message;
    // A dropped host makes no further call and reads nothing.
    host->executeState("start", {});
    // Calls on a closed host have to be harmless: the write is dropped and the read gives none.
    host->setVar("bpm", ScriptValue(120));
    EXPECT_TRUE(host->getVar("bpm", "float").isNone());
    EXPECT_TRUE(wentToMainMenu());
}

// error() can throw any Lua value. A table has no text of its own, so the message names its type;
// errors of the top level come under the same heading as compile errors.
TEST_F(ModchartHost, ANonTextErrorValueReadsAsItsType) {
    load("error({})");
    ASSERT_EQ(game->alerts().size(), 1u);
    EXPECT_EQ(game->alerts()[0].message, "LUA COMPILE ERROR:\n(error object is a table value)");
}

// In "stubborn" the pcall catches the stop and the outer loop begins again at once, so stopping
// the call a single time is not enough. The host has to keep stopping it until the hook itself has
// ended.
TEST_F(ModchartHost, AnEndlessLoopIsStoppedEvenWhereAScriptCatchesTheStop) {
    ModchartState::callBudgetMs = 100;
    load(R"(
        function spin() while true do end end
        function stubborn() while true do pcall(function() while true do end end) end end
    )");
    for (const char* hook : {"spin", "stubborn"}) {
        SCOPED_TRACE(hook);
        // Each hook gets a new host, as the one before it is closed once its hook has been
        // stopped.
        host->die();
        game->step();
        load(R"(
            function spin() while true do end end
            function stubborn() while true do pcall(function() while true do end end) end end
        )");
        host->executeState(hook, {});
        EXPECT_TRUE(host->closed());
        EXPECT_TRUE(alerted("LUA ERROR:\n"));
        EXPECT_TRUE(wentToMainMenu());
    }
}

// The watch sleeps towards the deadline of the call it saw; a later call with an earlier deadline must
// still be stopped on time.
TEST_F(ModchartHost, AShorterBudgetStopsTheNextCallOnTime) {
    // Ten minutes, so the deadline of the first call lies far beyond the end of the test.
    ModchartState::callBudgetMs = 600000;
    load(R"(
        function busy() local t = os.clock() while os.clock() - t < 0.2 do end end
        function spin() while true do end end
    )");
    // The hook runs for 0.2 seconds, long enough for the watch to notice the call and go to sleep
    // towards the distant deadline.
    host->executeState("busy", {});
    ASSERT_FALSE(host->closed());
    ModchartState::callBudgetMs = 100;
    const auto start = std::chrono::steady_clock::now();
    // The time is taken around this call alone. If the watch slept on towards the old deadline,
    // the loop would run for minutes.
    host->executeState("spin", {});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(host->closed());
    EXPECT_TRUE(alerted("LUA ERROR:\nthe script ran longer than its time budget"));
    // Far below the ten minutes of the earlier call's deadline, with room for a loaded machine.
    EXPECT_LT(took, std::chrono::seconds(60));
}

// The script's pattern functions count their steps; they must still match as the library's own do.
constexpr const char* patternCases = R"lua(
    local function pack(...) return {n = select("#", ...), ...} end
    local cases = {
        function() return string.find("hello world", "o w") end,
        function() return string.find("hello world", "o", 6) end,
        function() return string.find("hello", "l+") end,
        function() return string.find("hello", "", 10) end,
        function() return string.find("hello", "", 6) end,
        function() return string.find("a.b", ".", 1, true) end,
        function() return string.find("a.b", "%.") end,
        function() return string.find("abc", "b", -1) end,
        function() return string.find("abc", "b", -10) end,
        function() return string.find("a\0b", "\0", 1, true) end,
        function() return string.find("a\0b", "%z") end,
        function() return string.find("key = value", "(%w+)%s*=%s*(%w+)") end,
        function() return string.match("key = value", "(%w+)%s*=%s*(%w+)") end,
        function() return string.match("hello", "()ll()") end,
        function() return string.match("  trim  ", "^%s*(.-)%s*$") end,
        function() return string.match("THE (quick) fox", "%((%a+)%)") end,
        function() return string.match("f(a(b)c)d", "%b()") end,
        function() return string.match("THE (quick) fox", "%f[%a]%a+", 5) end,
        function() return string.match("abcabc", "(a)(b)c%1%2") end,
        function() return string.match("[x]]", "[]x]+") end,
        function() return string.match("a-b", "[a%-]+") end,
        function() return string.match("a-z", "[^a-c]") end,
        function() return string.match("0x1F", "^0[xX](%x+)$") end,
        function() return string.match("abc", "^(b)") end,
        function() return string.match("aaa", "a-b") end,
        function() return string.match("aaab", "a-b") end,
        function() return string.match("colour", "colou?r") end,
        function() return string.match("Hello123", "%u%l+(%d?)") end,
        function() return string.match("end", "d$") end,
        function() return string.match("a$b", "a$b") end,
        function() return string.match("x1 y22", "%a(%d+)", 3) end,
        function() local t = {} for k, v in string.gmatch("a=1, b=2, c=3", "(%w+)=(%w+)") do t[#t + 1] = k .. v end return table.concat(t, ";") end,
        function() local t = {} for w in string.gmatch("one two  three", "%a*") do t[#t + 1] = "<" .. w .. ">" end return table.concat(t) end,
        function() local t = {} for p in ("abc"):gmatch("()") do t[#t + 1] = p end return table.concat(t, ",") end,
        function() return string.gsub("hello world", "o", "0") end,
        function() return string.gsub("hello world", "(%w+)", "<%1>") end,
        function() return string.gsub("hello world", "%w+", "%0 %0", 1) end,
        function() return string.gsub("abc", "", "-") end,
        function() return string.gsub("hello", "l", {l = "L"}) end,
        function() return string.gsub("$name is $age", "%$(%w+)", {name = "Bo", age = 3}) end,
        function() return string.gsub("abc", "%w", function(c) if c == "b" then return nil end return c:upper() end) end,
        function() return string.gsub("abc", "^a", "x") end,
        function() return string.gsub("a b c", " ", "%%") end,
        function() return string.gsub("abc", "b", 5) end,
        function() return ("x"):rep(5):gsub("x", "y", 3) end,
        function() return (pcall(string.find, "a", "[a")) end,
        function() return (pcall(string.match, "a", "(a")) end,
        function() return (pcall(string.gsub, "a", "a", "%2")) end,
        function() return (pcall(string.match, "a", "%")) end,
        function() return (pcall(string.gsub, "a", "a", true)) end,
        function() return (pcall(string.find, "a", "%b")) end,
        function() return (pcall(string.find, "a", "%fa")) end,
        function() return (pcall(string.find, "a", "[^")) end,
        function() return (pcall(string.find, "a", "[%")) end,
        function() return (pcall(string.find, "ab", "(()")) end,
        function() return (pcall(string.find, "ab", "a)")) end,
        function() return (pcall(string.find, "ab", "%ba")) end,
        function() return string.find("xaby", "%bab") end,
    }
    local out = {}
    for i, case in ipairs(cases) do
        local r = pack(case())
        local parts = {}
        for k = 1, r.n do parts[#parts + 1] = tostring(r[k]) end
        out[#out + 1] = i .. ":" .. table.concat(parts, "|")
    end
    results = table.concat(out, "\n")
)lua";

// The same cases run once in an ordinary Lua state with the standard libraries and once in the
// host, and the two result texts must be equal. Each case adds a line with its number and its
// results. The results are packed with their count, so a nil at the end is compared too. A case
// added to the list needs no expected value, because the library supplies it.
TEST_F(ModchartHost, ThePatternFunctionsMatchAsTheLibrarysOwnDo) {
    lua_State* reference = luaL_newstate();
    luaL_openlibs(reference);
    ASSERT_EQ(luaL_dostring(reference, patternCases), 0) << lua_tostring(reference, -1);
    lua_getglobal(reference, "results");
    // Copied into a std::string, since the text belongs to the Lua state and is gone once that is
    // closed.
    const std::string expected = lua_tostring(reference, -1);
    lua_close(reference);

    // Wrapped in a function, so the cases run as a hook call and leave their text in the global
    // "results".
    load(std::string("function go()\n") + patternCases + "\nend\n");
    host->executeState("go", {});
    auto results = host->getVar("results", "");
    ASSERT_TRUE(results.string());
    EXPECT_EQ(*results.string(), expected);
    EXPECT_TRUE(game->alerts().empty());
}

// The whole callback table, in its order: each name a function once the script has loaded.
constexpr const char* callbackNames = R"(
        makeSprite changeDadCharacter changeBoyfriendCharacter getProperty setNoteWiggle setSustainWiggle
        createWiggle setWiggleTime setWiggleAmplitude destroySprite initBackgroundVideo pauseVideo
        resumeVideo restartVideo getVideoSpriteX getVideoSpriteY setVideoSpritePos setVideoSpriteScale
        setHudAngle setHealth setHudPosition getHudX getHudY setCamPosition getCameraX getCameraY
        setCamZoom setHudZoom setStrumlineY getRenderedNotes getRenderedNoteX getRenderedNoteY
        getRenderedNoteType isSustain isParentSustain getRenderedNoteParentX getRenderedNoteParentY
        getRenderedNoteHit getRenderedNoteCalcX anyNotes getRenderedNoteStrumtime getRenderedNoteScaleX
        setRenderedNotePos setRenderedNoteAlpha setRenderedNoteScale getRenderedNoteWidth
        setRenderedNoteAngle setActorX setActorAccelerationX setActorDragX setActorVelocityX
        playActorAnimation setActorAlpha setActorY setActorAccelerationY setActorDragY setActorVelocityY
        setActorAngle setActorScale setActorScaleXY setActorFlipX setActorFlipY getActorWidth
        getActorHeight getActorAlpha getActorAngle getActorX getActorY setWindowPos getWindowX getWindowY
        resizeWindow getScreenWidth getScreenHeight getWindowWidth getWindowHeight tweenCameraPos
        tweenCameraAngle tweenCameraZoom tweenHudPos tweenHudAngle tweenHudZoom tweenPos tweenPosXAngle
        tweenPosYAngle tweenAngle tweenCameraPosOut tweenCameraAngleOut tweenCameraZoomOut tweenHudPosOut
        tweenHudAngleOut tweenHudZoomOut tweenPosOut tweenPosXAngleOut tweenPosYAngleOut tweenAngleOut
        tweenCameraPosIn tweenCameraAngleIn tweenCameraZoomIn tweenHudPosIn tweenHudAngleIn tweenHudZoomIn
        tweenPosIn tweenPosXAngleIn tweenPosYAngleIn tweenAngleIn tweenFadeIn tweenFadeOut
)";

// The names go in as one text argument and are split at white space. rawget looks into the global
// table alone, so a metatable could not supply a missing name. "getRenderedNoteZ" is the
// counterexample: it must be nil, which shows that the check can tell a missing name from a
// present one.
TEST_F(ModchartHost, EveryCallbackOfTheTableIsAFunction) {
    load(R"(
        function check(names)
            local missing, count = {}, 0
            for name in string.gmatch(names, "%S+") do
                if type(rawget(_G, name)) ~= "function" then missing[#missing + 1] = name end
                count = count + 1
            end
            result = table.concat(missing, " ")
            total = count
            unknown = type(rawget(_G, "getRenderedNoteZ"))
        end
    )");
    host->executeState("check", {ScriptValue(callbackNames)});
    EXPECT_EQ(*host->getVar("result", "").string(), "");
    // This number and the list of names belong together: a callback added to the list changes
    // both.
    EXPECT_EQ(host->getVar("total", "").number(), 108.0);
    EXPECT_EQ(*host->getVar("unknown", "").string(), "nil");
}

// The text has no "b", so the matcher must try each way of sharing out the letters among five lazy
// repeats before it can give up. That work happens inside one library call, where no Lua
// instruction runs, so the matcher has to watch the budget itself. The pcall must not rescue the
// script either.
TEST_F(ModchartHost, ABacktrackingPatternIsStoppedByTheBudget) {
    ModchartState::callBudgetMs = 100;
    // The library's own matcher would take years over this text.
    load(R"(
        function go()
            local ok = pcall(string.find, string.rep("a", 3000), ".-.-.-.-.-b")
            survived = 1
        end
    )");
    host->executeState("go", {});
    EXPECT_TRUE(host->closed());
    EXPECT_TRUE(alerted("LUA ERROR:\nthe script ran longer than its time budget"));
    EXPECT_TRUE(wentToMainMenu());
}

TEST_F(ModchartHost, AMemoryBombIsStoppedAndDropsTheState) {
    // 8 MiB, 8388608 bytes. Each text of the first bomb takes a little over 1024 bytes, so about
    // 8000 of them reach the cap, far short of the loop's end.
    ModchartState::memoryCap = 8u << 20;
    load(R"(
        function bomb()
            local t = {}
            local s = string.rep("x", 1024)
            for i = 1, 1e9 do t[i] = s .. i end
        end
        function caught() pcall(bomb) end
    )");
    // The second round covers a script that catches its own memory error: the host has to close
    // even though pcall returned normally.
    for (const char* hook : {"bomb", "caught"}) {
        SCOPED_TRACE(hook);
        // The first round closes the host, so the second needs a new one. Its bomb fills memory
        // with small tables in place of long texts.
        if (host->closed())
            load("function bomb() local t = {} for i = 1, 1e9 do t[i] = {i, i, i} end end\n"
                 "function caught() pcall(bomb) end");
        host->executeState(hook, {});
        EXPECT_TRUE(host->closed());
        EXPECT_TRUE(alerted("LUA ERROR:\n"));
    }
}

// Reads, writes and the lookup of a missing hook all run into the raising functions here, so each
// of them must be guarded. "broken" is defined before the metatable is set and can still be found.
TEST_F(ModchartHost, StrictGlobalsAndFailingHooksNeverEndTheGame) {
    load(R"(
        function broken() error("boom") end
        setmetatable(_G, {__newindex = function(_, k) error("no new global " .. k) end,
                          __index = function(_, k) error("no global " .. k) end})
    )");
    // The name is new to the script, so the write is refused by __newindex; the error must stay
    // inside setVar.
    host->setVar("songPos", ScriptValue(12.5));
    EXPECT_TRUE(host->getVar("cameraAngle", "float").isNone());
    host->executeState("missingHook", {});
    host->executeState("broken", {});
    EXPECT_FALSE(host->closed()) << "a failing hook with nothing below it passes silently";
    EXPECT_TRUE(game->alerts().empty());
}

// The only difference from a script whose failing hook stays silent is the value returned by the
// top level. With "kept" lying below it, the same kind of failure gives an alert and closes the
// host.
TEST_F(ModchartHost, AReturnedValueBelowMakesAFailingHookReport) {
    load("function fine() return 1 end\nfunction broken() error('boom') end\nreturn 'kept'");
    // The hook returns 1, but the caller gets none, and a successful call leaves the host open.
    EXPECT_TRUE(host->executeState("fine", {}).isNone());
    ASSERT_FALSE(host->closed());
    host->executeState("broken", {});
    EXPECT_TRUE(host->closed());
    ASSERT_EQ(game->alerts().size(), 1u);
    EXPECT_NE(game->alerts()[0].message.find("LUA ERROR:\n"), std::string::npos);
    EXPECT_NE(game->alerts()[0].message.find("boom"), std::string::npos);
}

// Each global stands for one rule of the way back: whole keys from 1 upwards make a list, other
// keys make a record, and a value with no counterpart gives none.
TEST_F(ModchartHost, GlobalsGoOutAsNumbersAndComeBackByTheirType) {
    load(R"(
        function probe()
            list = {10, 20, 30}
            gap = {[1] = "a", [3] = "c"}
            rec = {x = 1}
            empty = {}
            nested = {{1, {2}}, flag = true}
            huge = {[1e9] = 1}
            zero = {[0] = "z", [1] = "one"}
            frac = {[1.5] = 1}
            fn = print
            text = "45"
            downscrollType = type(downscroll) .. downscroll
            local deep = {}
            for i = 1, 100 do deep = {deep} end
            deepest = deep
        end
    )");
    host->setVar("downscroll", ScriptValue(true));
    host->executeState("probe", {});
    // The boolean was turned into the number 1 on its way in, so the script sees the type "number"
    // joined with 1.
    EXPECT_EQ(*host->getVar("downscrollType", "").string(), "number1");

    auto list = host->getVar("list", "");
    ASSERT_TRUE(list.list());
    EXPECT_EQ(list.list()->size(), 3u);
    // Lists count from 0 here and from 1 in Lua, so index 2 is the script's third entry.
    EXPECT_EQ((*list.list())[2].number(), 30.0);

    auto gap = host->getVar("gap", "");
    ASSERT_TRUE(gap.list());
    ASSERT_EQ(gap.list()->size(), 3u);
    // A small hole is filled: keys 1 and 3 give three entries, with none in the middle.
    EXPECT_TRUE((*gap.list())[1].isNone());

    auto rec = host->getVar("rec", "");
    ASSERT_TRUE(rec.record());
    EXPECT_EQ(rec.record()->at(0).first, "x");

    // An empty table could be either kind; it comes back as a list.
    ASSERT_TRUE(host->getVar("empty", "").list());
    EXPECT_TRUE(host->getVar("empty", "").list()->empty());

    auto nested = host->getVar("nested", "");
    // One named key among numbered ones is enough to make the whole table a record.
    ASSERT_TRUE(nested.record());
    // Keys sparse, huge, at or below zero or fractional make records, never oversized or underindexed lists.
    for (const char* name : {"huge", "zero", "frac"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(host->getVar(name, "").record());
    }
    EXPECT_TRUE(host->getVar("fn", "").isNone());
    EXPECT_EQ(host->getVar("text", "float").number(), 45.0);
    EXPECT_EQ(host->getVar("text", "int").number(), 45.0);
    // Asked for as "bool", a text is true only if it reads "true", so "45" gives false and not
    // none.
    EXPECT_EQ(host->getVar("text", "bool").boolean(), false);

    // Deep nesting stops at the limit instead of recursing without end.
    ScriptValue deep = host->getVar("deepest", "");
    int levels = 0;
    // Follows the first entry downwards and stops at an empty list or at a value that is no list.
    // The script nests 100 tables, and only maxDepth of them may come back.
    for (const ScriptValue* v = &deep; v->list() && !v->list()->empty(); v = &(*v->list())[0])
        ++levels;
    EXPECT_EQ(levels, ModchartState::maxDepth);
}

// The extra brackets around select cut its results to one value; without them type would be handed
// the remaining arguments as well.
TEST_F(ModchartHost, ArgumentsGoInByKindAndComeBackUnchanged) {
    load(R"(
        function echo(...) got = {...} kinds = "" for i = 1, select("#", ...) do kinds = kinds .. type((select(i, ...))) .. " " end end
    )");
    ScriptValue::Record record{{"name", ScriptValue("dad")},
                               {"nums", ScriptValue(ScriptValue::List{1, 2.5})}};
    host->executeState("echo", {ScriptValue(), ScriptValue(3), ScriptValue(2.5), ScriptValue(true),
                                ScriptValue("hi"), ScriptValue(ScriptValue::List{1, 2}), ScriptValue(record),
                                ScriptValue(ScriptValue::Object{})});
    // Each kind is followed by a space, hence the one at the end. An Object has no form in Lua and
    // arrives as nil.
    EXPECT_EQ(*host->getVar("kinds", "").string(), "nil number number boolean string table table nil ");
    auto got = host->getVar("got", "");
    ASSERT_TRUE(got.list());
    // Eight arguments went in, but the last was nil and leaves no key behind, so the highest key
    // is 7. The nil at the front does count and takes index 0.
    ASSERT_EQ(got.list()->size(), 7u);
    EXPECT_EQ((*got.list())[1].number(), 3.0);
    EXPECT_EQ(*(*got.list())[4].string(), "hi");
    const auto* back = (*got.list())[6].record();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
}

// convert is static and works on values alone, so no game and no host are needed here.
TEST(ModchartConvert, TextsChangeByTheTypeNameAndWholeNumbersSaturate) {
    auto ints = ModchartState::convert(ScriptValue("1,2,3"), std::string("arrayint"));
    ASSERT_TRUE(ints.list());
    EXPECT_EQ((*ints.list())[2].value, ScriptValue(3).value);
    auto texts = ModchartState::convert(ScriptValue("a,b"), std::string("array"));
    ASSERT_TRUE(texts.list());
    EXPECT_EQ(*(*texts.list())[1].string(), "b");
    // Only texts are converted: a number stays 5 even when the type name asks for a bool.
    EXPECT_EQ(ModchartState::convert(ScriptValue(5), std::string("bool")).number(), 5.0);
    EXPECT_EQ(ModchartState::convert(ScriptValue("true"), std::string("bool")).boolean(), true);
    // The text is beyond the range of a 32-bit int and stops at its largest value, 2^31 - 1,
    // instead of wrapping around.
    EXPECT_EQ(ModchartState::convert(ScriptValue("99999999999"), std::string("int")).value,
              ScriptValue(2147483647).value);
    // Hexadecimal with a sign is read too, and stops at the lower end. The limit is written as a
    // subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(ModchartState::convert(ScriptValue("-0x7fffffffff"), std::string("int")).value,
              ScriptValue(-2147483647 - 1).value);
    // A text with no number in it gives none, not 0.
    EXPECT_TRUE(ModchartState::convert(ScriptValue("abc"), std::string("int")).isNone());
    auto floats = ModchartState::convert(ScriptValue("1.5,x"), std::string("arrayfloat"));
    ASSERT_TRUE(floats.list());
    EXPECT_EQ((*floats.list())[0].number(), 1.5);
}

// The play screen finds a song's script under its own folder and runs it without an alert.
class ModchartSong : public PlayScreenSlot {};

// Covers the whole way from the song's name to its running script: the script is found, attached
// by the screen itself and called, with no help from the test.
TEST_F(ModchartSong, TheModchartTestSongFindsAndRunsItsScript) {
    auto ps = startWith(Song::loadFromJson("modchart-test", "Modchart-Test"));
    EXPECT_TRUE(game->logged("Mod chart: true"));
    // The script is not there as soon as the screen starts, so up to two seconds of frames are
    // allowed for it to appear.
    for (int i = 0; i < 120 && !PlayState::luaModchart; ++i)
        game->step(1.0 / 60);
    ASSERT_TRUE(PlayState::luaModchart);
    EXPECT_FALSE(PlayState::luaModchart->closed());
    game->stepFor(1.0);
    EXPECT_GT(PlayState::luaModchart->getVar("startCalls", "").number().value_or(0), 0.0);
    // Its first beats make sprites from the images beside it.
    for (int i = 0; i < 600 && ps->curBeat < 2; ++i)
        game->step(1.0 / 60);
    EXPECT_TRUE(ModchartState::luaSprites.count("big"));
    EXPECT_TRUE(ModchartState::luaSprites.count("small"));
    EXPECT_TRUE(game->alerts().empty());
    // This fixture adds no teardown of its own, so the static host is closed and cleared by hand.
    PlayState::luaModchart->die();
    PlayState::luaModchart = nullptr;
}

// Follows the song's script by beats: the first video is gone by beat 9, the second is in view by
// 16, paused by 19, running again by 22 and removed by 26, and the waves are flat by 29. A change
// to the script's timing has to be matched here.
TEST_F(ModchartSong, ItsScriptBendsBothNoteCamerasAndPausesASecondVideoInView) {
    save().set("botplay", true);
    auto ps = startWith(Song::loadFromJson("modchart-test", "Modchart-Test"));
    // Videos open on a worker; waiting for it each frame keeps the song's beats and the videos' clocks in
    // step however fast the frames run.
    const auto until = [&](int beat) {
        // At most 3000 frames, 50 seconds of song. The ASSERT leaves only the lambda, so the test
        // itself carries on after a failure.
        for (int i = 0; i < 3000 && ps->curBeat < beat; ++i) {
            VideoOpener::wait();
            game->step(1.0 / 60);
        }
        ASSERT_GE(ps->curBeat, beat);
    };
    until(9);
    ASSERT_TRUE(PlayState::luaModchart);
    EXPECT_TRUE(ps->removedVideo) << "the first video has run out";
    until(16);
    // The second one stands where the zoomed camera sees it.
    ASSERT_TRUE(ps->videoSprite);
    // A pointer of the test's own keeps the sprite alive, so it can still be looked for in the
    // members after the screen has let it go.
    const std::shared_ptr<FlxBasic> shown = ps->videoSprite;
    EXPECT_NE(std::find(ps->members.begin(), ps->members.end(), shown), ps->members.end());
    EXPECT_EQ(ps->videoSprite->x, 800.0);
    EXPECT_EQ(ps->videoSprite->y, 240.0);
    until(19);
    ASSERT_TRUE(GlobalVideo::get());
    EXPECT_TRUE(GlobalVideo::get()->paused);
    // A reference into the host, usable only until the host is closed and released at the end.
    auto& wiggles = PlayState::luaModchart->luaWiggles;
    ASSERT_EQ(wiggles.size(), 2u);
    // Each of the two note cameras must carry exactly one filter, and both filters must use the
    // program of the wiggle stored under "2".
    for (const auto& camera : {ps->camNotes, ps->camSustains}) {
        ASSERT_EQ(camera->filters.size(), 1u);
        auto filter = std::dynamic_pointer_cast<openfl::filters::ShaderFilter>(camera->filters[0]);
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->shader, wiggles["2"]->program);
    }
    EXPECT_GT(static_cast<double>(wiggles["2"]->shader.uTime), 0.0) << "the wave runs with the song";
    until(22);
    EXPECT_FALSE(GlobalVideo::get()->paused);
    until(26);
    EXPECT_EQ(std::find(ps->members.begin(), ps->members.end(), shown), ps->members.end())
        << "its end takes it off like the first one's";
    until(29);
    EXPECT_EQ(wiggles["2"]->waveAmplitude(), 0.0) << "flat again";
    EXPECT_TRUE(game->alerts().empty());
    PlayState::luaModchart->die();
    PlayState::luaModchart = nullptr;
}

} // namespace

namespace {

// Has nothing to add to the play screen slot; the test below owns its folder and its host, so no
// static pointer needs clearing.
class ModchartCallbackCalls : public PlayScreenSlot {};

// One hook makes all the calls, and the test then compares the screen with them. The odd arguments
// are deliberate: fractions for whole-number positions, NaN, a number far too large, and more
// arguments than the callback takes.
TEST_F(ModchartCallbackCalls, CallbacksReachTheCamerasByPositionAndCoerceTheirArguments) {
    TempFolder folder;
    const std::string path = folder / "modchart.lua";
    std::ofstream(path) << R"(
        function go()
            setHudAngle(12.5)
            setHudPosition(10.9, -3.7)
            setCamZoom(1.25)
            setHealth(0.5)
            setCamPosition(0/0, 1e12)
            hudX, hudY = getHudX(), getHudY()
            camY = getCameraY()
            inCoroutine = coroutine.wrap(function() local a, b = 1, 2 return getHudX() end)()
            tooMany = pcall(setHudZoom, 1, 2, 3, 4, 5, 6) and 1 or 0
            nothing = select("#", setHudZoom(2))
        end
    )";
    auto ps = startWith(Song::loadFromJson("tutorial", "Tutorial"));
    ASSERT_TRUE(ps);
    // This host is a local object and is not stored in PlayState::luaModchart, yet its callbacks
    // act on the running screen. It is declared after the screen and the folder, so it is
    // destroyed before them.
    ModchartState host(path);
    ASSERT_FALSE(host.closed());
    host.executeState("go", {});
    EXPECT_EQ(ps->camHUD->angle, 12.5);
    // Fractions are cut towards zero: 10.9 gives 10 and -3.7 gives -3, where rounding down would
    // give -4.
    EXPECT_EQ(ps->camHUD->x, 10.0);
    EXPECT_EQ(ps->camHUD->y, -3.0);
    // The 2 comes from the last call of the hook.
    EXPECT_EQ(ps->camHUD->zoom, 2.0);
    EXPECT_EQ(FlxG::camera->zoom, 1.25);
    EXPECT_EQ(ps->health, 0.5);
    EXPECT_EQ(FlxG::camera->x, 0.0) << "NaN gives 0";
    EXPECT_EQ(FlxG::camera->y, 2147483647.0) << "whole numbers saturate";
    EXPECT_EQ(host.getVar("hudX", "").number(), 10.0);
    EXPECT_EQ(host.getVar("camY", "").number(), 2147483647.0);
    EXPECT_EQ(host.getVar("inCoroutine", "").number(), 10.0) << "results go to the calling coroutine's stack";
    // Too many arguments raise a Lua error, which the script's pcall turns into false and so into
    // 0.
    EXPECT_EQ(host.getVar("tooMany", "").number(), 0.0);
    // select("#") counts the results: a setter returns no value at all, not even nil.
    EXPECT_EQ(host.getVar("nothing", "").number(), 0.0);
    EXPECT_TRUE(game->alerts().empty());
    host.die();
}

} // namespace
