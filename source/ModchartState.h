#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "core/ScriptValue.h"

struct lua_State;
class FlxSprite;
class WiggleEffect;

// The host of a song's script: one sandboxed LuaJIT state for the whole process. Scripts come with
// downloaded song packs, so the state opens only base, table, string, math and bit, loads text chunks
// only, has its memory capped and its calls bounded in time, and every host-side use of it runs
// protected so a hostile script cannot end the game. By name it answers only `luaWiggles`, read-only.
class ModchartState : public PropertyHolder {
public:
    // The script of the running song (its folder under data/, or the StepMania song's own folder).
    static std::shared_ptr<ModchartState> createModchartState();
    // Opens a state and runs the script at the path; a failure shows the compile alert and drops it.
    explicit ModchartState(const std::string& scriptPath);
    ~ModchartState() override;
    ModchartState(const ModchartState&) = delete;
    ModchartState& operator=(const ModchartState&) = delete;

    // The one open state, or null once dropped or closed.
    static lua_State* lua;

    // Calls the script's global function; the status of the protected call (0 on success).
    int callLua(const std::string& name, const std::vector<ScriptValue>& args,
                const std::optional<std::string>& type = std::nullopt);
    // callLua, then the text at the stack position named by the status (none for a success).
    ScriptValue executeState(const std::string& name, const std::vector<ScriptValue>& args);
    ScriptValue getVar(const std::string& name, const std::string& type);
    // getVar for the values the play screen reads back every frame: only nil, booleans, numbers and
    // texts; anything else (a table) reads as none without being converted.
    ScriptValue getFrameVar(const std::string& name, const std::string& type);
    // A value read with the type "bool" counts as set when true or a number whose whole part is not 0.
    static bool isSet(const ScriptValue& value);
    // Every published global is a number: true 1, false and none 0.
    void setVar(const std::string& name, const ScriptValue& value);
    // Closes the open state (later, if a script call is still running).
    static void die();

    bool closed() const { return lua == nullptr; }

    // Script sprites by id. Emptied when a host opens and when the play screen goes, so an id can never
    // reach a sprite of a destroyed screen.
    static std::map<std::string, std::shared_ptr<FlxSprite>> luaSprites;
    // Wave effects by id; the play screen advances each one every frame.
    std::map<std::string, std::shared_ptr<WiggleEffect>> luaWiggles;

    // An actor by id: the three characters, a script sprite, a strum arrow by its index, else the play
    // screen's object of that name. Null when nothing answers.
    std::shared_ptr<PropertyHolder> getActorByName(const std::string& id);
    // A sprite from the song folder's image (shrunk to fit the game), kept under the id and added to the
    // play screen (behind the characters when asked). Gives the id; on a refused or unreadable image it
    // builds nothing and gives the reason in error.
    std::string makeLuaSprite(const std::string& image, const std::string& id, bool behind,
                              std::string& error);
    // A field of the play screen (or a static of it) by name; none for an unknown name.
    ScriptValue getPropertyByName(const std::string& name);
    void changeDadCharacter(const std::string& id);
    void changeBoyfriendCharacter(const std::string& id);

    // The file a script names under a folder: "/" subfolders allowed; empty, ".", ".." parts, a root, a
    // drive, "\\", ":" and NUL refused, and the resolved file (links followed) must stay inside the folder.
    static std::optional<std::string> fileUnder(const std::string& folder, const std::string& relative);

    // Only a text with a type name changes: "float", "int", "bool", "array", "arrayfloat", "arrayint".
    static ScriptValue convert(const ScriptValue& value, const std::optional<std::string>& type);
    // Pushes one value; false (nothing pushed) for a kind Lua cannot hold.
    static bool toLua(lua_State* L, const ScriptValue& value);
    // Reads the value at the index: tables as lists (keys 1..N, dense enough) or records.
    static ScriptValue fromLua(lua_State* L, int index);
    // A value's text as an error message reads: strings and numbers as they are, anything else
    // "(error object is a <type> value)".
    static std::string errorText(lua_State* L, int index);

    // True once the running call from the game has used up its time (and from then on); a long library
    // call that counts its own steps asks this and then raises.
    static bool overBudget();

    // Limits, process-wide; tests lower them.
    static size_t memoryCap;            // bytes a script's state may hold
    static double callBudgetMs;         // wall time of one call from the game, nested callbacks included
    static constexpr int maxDepth = 32; // table nesting converted either way
    static constexpr double listKeyLimit = 1e6;

    struct Runtime;

    const PropertyTable& propertyTable() const override;

private:
    // Reads a script global protected; with scalarsOnly a table reads as none, unconverted.
    ScriptValue readGlobal(const std::string& name, const std::string& type, bool scalarsOnly);
    static void report(const std::string& title, const std::string& text);
    void publishStartGlobals();
    void publishStrumGlobals();
    static void dropState();
    static void closeDropped();
    static Runtime* enter();
    static void leave(Runtime* rt);
    static int runProtected(Runtime* rt, int helperRef, void* frame, int results);
};
