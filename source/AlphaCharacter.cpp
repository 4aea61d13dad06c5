/*
 * Turns one character into an animated sprite: each create method picks the atlas prefix for its
 * kind of character and hands it to playGlyph, which registers and starts the animation. The
 * caller picks the method, and the three character sets here let it classify. Letters compute
 * their own y from row and glyph height, while the other kinds keep the constructor's y, except
 * two low symbols that are shifted down.
 */
#include "AlphaCharacter.h"

#include "Paths.h"
#include "Settings.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"

const std::string AlphaCharacter::alphabet = "abcdefghijklmnopqrstuvwxyz";
const std::string AlphaCharacter::numbers = "1234567890";
const std::string AlphaCharacter::symbols = "|~#$%()*+-:;<=>@[]^_.,'!? ";

AlphaCharacter::AlphaCharacter(double x, double y) : FlxSprite(x, y) {
    setFrames(Paths::getSparrowAtlas("alphabet"));
    if (Settings::read(Setting::antialiasing)) antialiasing = true;
}

void AlphaCharacter::playGlyph(const std::string& name, const std::string& prefix) {
    animation.addByPrefix(name, prefix, 24);
    animation.play(name);
    // Measured after the animation starts, so that width and height fit the glyph now showing;
    // createLetter reads height right after.
    updateHitbox();
}

void AlphaCharacter::createBold(const std::string& letter) {
    playGlyph(letter, strings::toUpper(letter) + " bold");
}

void AlphaCharacter::createLetter(const std::string& letter) {
    const bool capital = strings::toLower(letter) != letter;
    playGlyph(letter, letter + " " + (capital ? "capital" : "lowercase"));
    // Lines up the feet of tall and short letters: at row 1 a glyph 70 high gets y = 40 + 60 = 100
    // and ends at 170. This replaces the constructor's y, and row must be set before the call.
    y = (110 - height) + row * 60;
}

void AlphaCharacter::createNumber(const std::string& letter) { playGlyph(letter, letter); }

void AlphaCharacter::createSymbol(const std::string& letter) {
    if (letter == " ") {
        playGlyph(letter, "space");
    } else if (letter == "!") {
        playGlyph(letter, "exclamation point");
    } else if (letter == "'") {
        playGlyph(letter, "apostraphie");
    } else if (letter == ".") {
        playGlyph(letter, "period");
        y += 50;
    } else if (letter == "?") {
        playGlyph(letter, "question mark");
    } else if (letter == "_") {
        playGlyph(letter, "_");
        y += 50;
    } else if (std::string("#$%&()+-@^\"").find(letter) != std::string::npos) {
        playGlyph(letter, letter);
    }
    // Any other symbol is placed but has no glyph of its own.
}
