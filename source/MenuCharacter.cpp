/*
 * Draws one of a fixed set of characters from a single shared atlas. The constructor registers the
 * animations of all of them, setCharacter picks one by id and applies its entry in settings, and
 * bopHead plays that character's dance. The id doubles as the animation name, except for the two
 * characters that alternate between a left and a right half.
 */
#include "MenuCharacter.h"

#include "Paths.h"
#include "Settings.h"
#include "flixel/FlxG.h"

const std::map<std::string, MenuCharacter::CharacterSetting> MenuCharacter::settings = {
    {"bf", {0, -20, 1, true}},
    {"gf", {50, 80, 1.5, true}},
    {"dad", {-15, 130, 1, false}},
    {"spooky", {20, 30, 1, false}},
    {"pico", {0, 0, 1, true}},
    {"mom", {-30, 140, 0.85, false}},
    {"parents-christmas", {100, 130, 1.8, false}},
    {"senpai", {-40, -45, 1.4, false}},
    {"drevmaw", {0, 45, 2, false}},
};

namespace {

std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

} // namespace

MenuCharacter::MenuCharacter(int x, int y, double scale, bool flipped) : FlxSprite(x, y), flipped(flipped) {
    antialiasing = Settings::read(Setting::antialiasing);
    setFrames(Paths::getSparrowAtlas("campaign_menu_UI_characters"));

    // The left half begins on frame 30 and goes on with 0 to 14; the right half takes 15 to 29.
    std::vector<int> gfLeft = {30};
    for (int i : range(0, 14))
        gfLeft.push_back(i);
    animation.addByPrefix("bf", "BF idle dance white", 24, false);
    animation.addByPrefix("bfConfirm", "BF HEY!!", 24, false);
    animation.addByIndices("gf-left", "GF Dancing Beat WHITE", gfLeft, "", 24, false);
    animation.addByIndices("gf-right", "GF Dancing Beat WHITE", range(15, 29), "", 24, false);
    animation.addByPrefix("dad", "Dad idle dance BLACK LINE", 24, false);
    animation.addByIndices("spooky-left", "spooky dance idle BLACK LINES", {0, 2, 6}, "", 12, false);
    animation.addByIndices("spooky-right", "spooky dance idle BLACK LINES", {8, 10, 12, 14}, "", 12, false);
    animation.addByPrefix("pico", "Pico Idle Dance", 24, false);
    animation.addByPrefix("mom", "Mom Idle BLACK LINES", 24, false);
    animation.addByPrefix("parents-christmas", "Parent Christmas Idle", 24, false);
    animation.addByPrefix("senpai", "SENPAI idle Black Lines", 24, false);
    animation.addByPrefix("drevmaw", "Quenlor menu idle", 24, false);

    setGraphicSize(width * scale);
    updateHitbox();
}

void MenuCharacter::setCharacter(const std::string& id) {
    const bool sameCharacter = id == character;
    character = id;
    if (id.empty()) {
        visible = false;
        return;
    }
    visible = true;
    if (!sameCharacter) bopHead(true);

    auto found = settings.find(id);
    // An id outside the table keeps the previous offset, size and facing.
    if (found == settings.end()) return;
    const CharacterSetting& setting = found->second;
    offset.set(setting.x, setting.y);
    // setGraphicSize changes the scale and not width, so sizes don't build up from one character
    // to the next.
    setGraphicSize(width * setting.scale);
    // Mirrored when the two differ: in a flipped figure "dad" (false) is mirrored and "bf" (true)
    // isn't.
    flipX = setting.flipped != flipped;
}

void MenuCharacter::bopHead(bool lastFrame) {
    if (character == "gf" || character == "spooky") {
        danceLeft = !danceLeft;
        animation.play(character + (danceLeft ? "-left" : "-right"), true);
    } else {
        // The confirm pose is left alone, so a beat can't cut it short.
        if (animation.name() == "bfConfirm") return;
        animation.play(character, true);
    }
    if (lastFrame) animation.finish();
}
