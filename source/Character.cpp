/*
 * Builds a singer sprite from a built-in table of animation definitions and drives it from frame
 * to frame. The constructor finds the row for the id, loads its atlas, registers the animations,
 * reads the drawing offsets and starts the first pose. After that playAnim pairs an animation with
 * its offset, and dance picks the resting pose. update adds up the time spent in sing poses and
 * goes back to dancing when it runs out. The danced flag is shared by playAnim and dance and keeps
 * the left and right steps alternating.
 */
#include "Character.h"

#include <algorithm>
#include <vector>

#include "Conductor.h"
#include "CoolUtil.h"
#include "Paths.h"
#include "Settings.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "openfl/utils/Assets.h"

namespace {

struct AnimDef {
    const char* name;
    const char* prefix;
    std::vector<int> indices; // empty: every frame of the prefix
    bool looped = false;
};

struct CharacterDef {
    const char* id;
    const char* atlas;
    std::vector<AnimDef> anims;
    const char* first;
};

// The end is inclusive, so numberArray is handed one past it: range(15, 29) asks for frames 15 up
// to and including 29.
std::vector<int> range(int from, int to) { return CoolUtil::numberArray(to + 1, from); }

// Frame 30 leads in, then 0 to 14 follow: 16 frames. danceRight carries on from 15, so the two
// halves of the beat join.
std::vector<int> gfDanceLeft() {
    std::vector<int> v{30};
    for (int i = 0; i <= 14; ++i)
        v.push_back(i);
    return v;
}

// Built on the first call and kept for the whole run, so references into it stay valid.
const std::vector<CharacterDef>& table() {
    static const std::vector<CharacterDef> defs = {
        {"bf",
         "BOYFRIEND",
         {{"idle", "BF idle dance", {}},
          {"singUP", "BF NOTE UP0", {}},
          {"singLEFT", "BF NOTE LEFT0", {}},
          {"singRIGHT", "BF NOTE RIGHT0", {}},
          {"singDOWN", "BF NOTE DOWN0", {}},
          {"singUPmiss", "BF NOTE UP MISS", {}},
          {"singLEFTmiss", "BF NOTE LEFT MISS", {}},
          {"singRIGHTmiss", "BF NOTE RIGHT MISS", {}},
          {"singDOWNmiss", "BF NOTE DOWN MISS", {}},
          {"hey", "BF HEY", {}},
          {"firstDeath", "BF dies", {}},
          {"deathLoop", "BF Dead Loop", {}},
          {"deathConfirm", "BF Dead confirm", {}},
          {"scared", "BF idle shaking", {}, true}},
         "idle"},
        {"dad",
         "DADDY_DEAREST",
         {{"idle", "Dad idle dance", {}},
          {"singUP", "Dad Sing Note UP", {}},
          {"singRIGHT", "Dad Sing Note RIGHT", {}},
          {"singDOWN", "Dad Sing Note DOWN", {}},
          {"singLEFT", "Dad Sing Note LEFT", {}}},
         "idle"},
        {"gf",
         "GF_assets",
         {{"cheer", "GF Cheer", {}},
          {"singLEFT", "GF left note", {}},
          {"singRIGHT", "GF Right Note", {}},
          {"singUP", "GF Up Note", {}},
          {"singDOWN", "GF Down Note", {}},
          {"sad", "gf sad", range(0, 12)},
          {"danceLeft", "GF Dancing Beat", gfDanceLeft()},
          {"danceRight", "GF Dancing Beat", range(15, 29)},
          {"hairBlow", "GF Dancing Beat Hair blowing", range(0, 3), true},
          {"hairFall", "GF Dancing Beat Hair Landing", range(0, 11)},
          {"scared", "GF FEAR", {}, true}},
         "danceRight"},
        {"drevmaw",
         "drevmaw",
         {{"idle", "Quenlor Idle", {}},
          {"singUP", "Quenlor Up", {}},
          {"singRIGHT", "Quenlor Right", {}},
          {"singDOWN", "Quenlor Down", {}},
          {"singLEFT", "Quenlor Left", {}}},
         "idle"},
    };
    return defs;
}

bool isGirlfriend(const std::string& id) {
    return id == "gf" || id == "gf-car" || id == "gf-christmas" || id == "gf-pixel";
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The leading integer of a field, 0 when it has none.
double leadingInt(const std::string& field) {
    // Takes an optional sign and the digits after it: "-12.5" gives -12, while "abc" and a lone
    // "-" give 0.
    size_t i = 0;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
    size_t digits = i;
    while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9')
        ++digits;
    if (digits == i) return 0;
    return parseFloat(field.substr(0, digits));
}

} // namespace

std::vector<std::string> Character::imageFilesToDecode(const std::vector<std::string>& characters) {
    std::vector<std::string> files;
    for (const std::string& id : characters) {
        const std::string wanted = id.empty() ? "bf" : id;
        for (const auto& def : table()) {
            if (wanted != def.id) continue;
            std::string file = Paths::characterImageFileToDecode(def.atlas);
            if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(std::move(file));
        }
    }
    return files;
}

// The dance step needs the animations, so the table is read first. For gf it turns danced from
// false to true and opens on danceRight.
Character::Character(double x, double y, const std::string& character, bool isPlayer)
    : FlxSprite(x, y), isPlayer(isPlayer), curCharacter(character.empty() ? "bf" : character) {
    antialiasing = Settings::read(Setting::antialiasing);
    buildFromTable();
    dance();

    if (isPlayer) {
        // The table leaves bf with flipX true, so a player bf ends unflipped, while a player dad
        // ends mirrored.
        flipX = !flipX;
        // A mirrored character still points the right way.
        if (!startsWith(curCharacter, "bf")) {
            // Only the frame lists trade places. Names and offsets stay, so a left note still
            // plays "singLEFT" and, once mirrored, shows the pose that points left.
            swapFrames("singLEFT", "singRIGHT");
            if (animation.exists("singRIGHTmiss")) swapFrames("singRIGHTmiss", "singLEFTmiss");
        }
    }
}

void Character::buildFromTable() {
    for (const auto& def : table()) {
        if (curCharacter != def.id) continue;
        setFrames(Paths::getSparrowAtlas(def.atlas, std::string("shared"), true));
        TRACE("frames: " + formatNumber(numFrames()));
        for (const auto& a : def.anims) {
            if (a.indices.empty())
                animation.addByPrefix(a.name, a.prefix, 24, a.looped);
            else
                animation.addByIndices(a.name, a.prefix, a.indices, "", 24, a.looped);
        }
        // Offsets go in before the first playAnim, which looks them up; otherwise that pose would
        // be drawn at 0, 0.
        loadOffsetFile(curCharacter);
        playAnim(def.first);
        if (curCharacter == "bf") flipX = true;
        return;
    }
}

void Character::swapFrames(const std::string& a, const std::string& b) {
    FlxAnimation* first = animation.getByName(a);
    FlxAnimation* second = animation.getByName(b);
    if (first && second) std::swap(first->frames, second->frames);
}

void Character::addOffset(const std::string& name, double x, double y) { animOffsets[name] = {x, y}; }

// A line "singUP -5 30" gives {-5, 30}. Missing numbers count as 0, and a repeated name keeps its
// last line.
std::map<std::string, std::array<double, 2>> Character::parseOffsets(const std::string& text) {
    std::map<std::string, std::array<double, 2>> out;
    for (const std::string& line : CoolUtil::coolStringFile(text)) {
        std::vector<std::string> fields = strings::split(line, " ");
        const std::string name = fields.empty() ? "" : fields[0];
        double ox = fields.size() > 1 ? leadingInt(fields[1]) : 0;
        double oy = fields.size() > 2 ? leadingInt(fields[2]) : 0;
        out[name] = {ox, oy};
    }
    return out;
}

void Character::loadOffsetFile(const std::string& character, const std::string& library) {
    const std::string id = Paths::txt("images/characters/" + character + "Offsets", library);
    if (!openfl::Assets::exists(id, openfl::AssetType::TEXT)) {
        TRACE("No offset file for " + character + ": " + id);
        return;
    }
    for (const auto& [name, xy] : parseOffsets(openfl::Assets::getText(id)))
        addOffset(name, xy[0], xy[1]);
}

void Character::playAnim(const std::string& requested, bool force, bool reversed, int frame) {
    std::string name = requested;
    // Falls back to the plain pose: "singUP-alt" becomes "singUP" when the atlas has no such
    // alternative.
    if (endsWith(name, "alt") && !animation.exists(name)) name = name.substr(0, name.find('-'));

    if (animation.exists(name)) animation.play(name, force, reversed, frame);

    // The offset is set on each call, also to 0, 0 for a name without one, so no pose inherits the
    // previous pose's shift.
    auto it = animOffsets.find(name);
    if (it != animOffsets.end())
        offset.set(it->second[0], it->second[1]);
    else
        offset.set(0, 0);

    if (curCharacter == "gf") {
        // dance flips danced before it picks a side, so true here makes danceLeft the next step
        // and false makes it danceRight.
        if (name == "singLEFT")
            danced = true;
        else if (name == "singRIGHT")
            danced = false;
        else if (name == "singUP" || name == "singDOWN")
            danced = !danced;
    }
}

void Character::dance(bool forced, bool altAnim) {
    if (debugMode) return;
    if (isGirlfriend(curCharacter) || curCharacter == "spooky") {
        // The hair animations are left to finish; update brings gf back to dancing after hairFall.
        if (curCharacter != "spooky" && startsWith(currentAnim(), "hair")) return;
        danced = !danced;
        playAnim(danced ? "danceRight" : "danceLeft");
        return;
    }
    if (altAnim && animation.exists("idle-alt"))
        playAnim("idle-alt", forced);
    else
        playAnim("idle", forced);
}

void Character::update(double elapsed) {
    if (!startsWith(curCharacter, "bf")) {
        if (startsWith(currentAnim(), "sing")) holdTimer += elapsed;
        const double steps = curCharacter == "dad" ? 6.1 : 4;
        // stepCrochet is in milliseconds and holdTimer in seconds. With a step of 100 ms dad holds
        // for 0.61 s and the others for 0.4 s. The timer runs on across successive sing poses and
        // is cleared only here.
        if (holdTimer >= Conductor::stepCrochet * steps * 0.001) {
            TRACE("dance");
            dance();
            holdTimer = 0;
        }
    }
    if (curCharacter == "gf" && currentAnim() == "hairFall" && animation.finished()) playAnim("danceRight");
    FlxSprite::update(elapsed);
}

const PropertyTable& Character::propertyTable() const {
    static const PropertyTable table = [] {
        // Chained to the sprite's table, so scripts also reach the inherited names. A script
        // argument that is missing or of the wrong type reads as "", false or 0.
        PropertyTable t(&FlxSprite::spriteTable());
        auto text = [](const std::vector<ScriptValue>& args, size_t i) {
            const std::string* s = i < args.size() ? args[i].string() : nullptr;
            return s ? *s : std::string();
        };
        auto flag = [](const std::vector<ScriptValue>& args, size_t i) {
            return i < args.size() && args[i].boolean().value_or(false);
        };
        t.method<Character>("playAnim", [text, flag](Character& c, const std::vector<ScriptValue>& args) {
            const double frame = args.size() > 3 ? args[3].number().value_or(0) : 0;
            c.playAnim(text(args, 0), flag(args, 1), flag(args, 2), toInt32Safe(frame));
            return ScriptValue();
        });
        t.method<Character>("dance", [flag](Character& c, const std::vector<ScriptValue>& args) {
            c.dance(flag(args, 0), flag(args, 1));
            return ScriptValue();
        });
        return t;
    }();
    return table;
}
