/*
 * Lays a string out as AlphaCharacter sprites, either in one pass (addText) or one character per
 * timer tick (startTypedText and typeOne). Both paths place the next glyph from lastSprite and
 * from a pending gap noted in lastWasSpace. The single pass draws letters only, on one line;
 * typing also handles digits, symbols and line breaks. reType drops the sprites and rebuilds
 * through addText, and resizeText builds on it to restore the wanted centre.
 */
#include "Alphabet.h"

#include "AlphaCharacter.h"
#include "Paths.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/math/FlxMath.h"
#include "flixel/util/FlxTimer.h"

namespace {

// The empty check is needed because find("") matches at position 0; typeOne uses an empty string
// for an index past the end.
bool contains(const std::string& set, const std::string& c) { return !c.empty() && set.find(c) != std::string::npos; }

bool isLetter(const std::string& c) { return contains(AlphaCharacter::alphabet, strings::toLower(c)); }

} // namespace

Alphabet::Alphabet(double x, double y, const std::string& text, bool bold, bool typed, bool /*unused*/,
                   double xScale, double yScale)
    : FlxTypedSpriteGroup<FlxSprite>(x, y), text(text), _finalText(text), isBold(bold), pastX(x), pastY(y),
      xScale(xScale), yScale(yScale) {
    if (text.empty()) return;
    if (typed)
        startTypedText();
    else
        addText();
}

// A text dropped while it is still typing must not be typed into.
Alphabet::~Alphabet() {
    if (typeTimer) typeTimer->cancel();
}

void Alphabet::addText() {
    splitWords = strings::split(_finalText, "");
    double xPos = 0;
    for (const std::string& c : splitWords) {
        if (c == " " || c == "-") lastWasSpace = true;
        if (!isLetter(c)) continue;
        // lastSprite->x already includes the group's own x, so that is taken off to get the local
        // position a new letter starts from.
        if (lastSprite) xPos = lastSprite->x - x + lastSprite->width;
        // The gap waits for the next letter, so a run such as " - " adds 40 * xScale once, not
        // three times.
        if (lastWasSpace) {
            xPos += 40 * xScale;
            lastWasSpace = false;
        }
        auto letter = std::make_shared<AlphaCharacter>(xPos, 0);
        letter->scale.set(xScale, yScale);
        letter->updateHitbox();
        listOAlphabets.push_back(letter);
        if (isBold)
            letter->createBold(c);
        else
            letter->createLetter(c);
        add(letter);
        lastSprite = letter;
    }
}

void Alphabet::startTypedText() {
    _finalText = text;
    splitWords = strings::split(_finalText, "");
    // A timer with a loop count of 0 would repeat without end.
    if (splitWords.empty()) return;
    // Shared ownership keeps one pen state across ticks, even if the callback is copied.
    auto typing = std::make_shared<Typing>();
    typeTimer = FlxTimer::startNew(
        0.05,
        [this, typing](FlxTimer& timer) {
            typeOne(*typing);
            timer.time = FlxG::random.float_(0.04, 0.09);
        },
        static_cast<int>(splitWords.size()));
}

void Alphabet::typeOne(Typing& typing) {
    const std::string c = typing.index < splitWords.size() ? splitWords[typing.index] : std::string();
    ++typing.index;
    // A line break moves the pen home and draws nothing, as it is in none of the character sets.
    // xPosResetted stops the next glyph from adding the width of the last one on the old line.
    if (c == "\n") {
        yMulti += 1;
        xPosResetted = true;
        typing.xPos = 0;
        typing.row += 1;
    }
    if (c == " ") lastWasSpace = true;

    const bool isNumber = contains(AlphaCharacter::numbers, c);
    const bool isSymbol = contains(AlphaCharacter::symbols, c);
    if (!isNumber && !isSymbol && !isLetter(c)) return;

    if (lastSprite && !xPosResetted) {
        lastSprite->updateHitbox();
        typing.xPos += lastSprite->width + 3;
    } else {
        xPosResetted = false;
    }
    // A space is itself in the symbol set, so it uses up this gap and gets a sprite of its own.
    // After a glyph 40 wide at 0, the space lands at 40 + 3 + 20 = 63.
    if (lastWasSpace) {
        typing.xPos += 20;
        lastWasSpace = false;
    }
    auto letter = std::make_shared<AlphaCharacter>(typing.xPos, 55 * yMulti);
    listOAlphabets.push_back(letter);
    // Must come before createLetter, which works out y from row.
    letter->row = typing.row;
    if (isBold) {
        letter->createBold(c);
    } else {
        if (isNumber)
            letter->createNumber(c);
        else if (isSymbol)
            letter->createSymbol(c);
        else
            letter->createLetter(c);
        // Shifts the sprite only; typing.xPos stays free of the 90, so the offset does not add up
        // along the line.
        letter->x += 90;
    }
    if (FlxG::random.float_(0, 100) < 40)
        FlxG::sound.play(Paths::soundRandom("GF_", 1, 4));
    add(letter);
    lastSprite = letter;
}

void Alphabet::reType(const std::string& newText, double newXScale, double newYScale) {
    // Stop the ticks first: a late one would add glyphs to the new text.
    if (typeTimer) {
        typeTimer->cancel();
        typeTimer.reset();
    }
    for (auto& letter : listOAlphabets)
        remove(letter, true);
    _finalText = text = newText;
    // Without this, addText would start the new text to the right of a removed letter.
    lastSprite = nullptr;
    updateHitbox();
    listOAlphabets.clear();
    // Returns to the position given at construction, dropping any later move.
    setPosition(pastX, pastY);
    xScale = newXScale;
    yScale = newYScale;
    addText();
}

void Alphabet::resizeText(double newXScale, double newYScale, bool keepCentreX, bool keepCentreY) {
    // Taken before reType, which changes both position and size.
    const FlxPoint before = getMidpoint();
    reType(text, newXScale, newYScale);
    if (keepCentreX && keepCentreY) {
        moveTextToMidpoint(before);
        return;
    }
    if (keepCentreX) moveTextToMidpoint({before.x, getMidpoint().y});
    if (keepCentreY) moveTextToMidpoint({getMidpoint().x, before.y});
}

void Alphabet::moveTextToMidpoint(const FlxPoint& midpoint) {
    setPosition(midpoint.x - width * 0.5, midpoint.y - height * 0.5);
}

FlxPoint Alphabet::listSlot(double targetY) {
    const double scaledY = FlxMath::remapToRange(targetY, 0, 1, 0, 1.3);
    // Each row is 1.3 * 120 = 156 pixels below the last and 20 further right: row 0 sits at x 90,
    // row 1 at x 110.
    return {targetY * 20 + 90, scaledY * 120 + FlxG::height * 0.48};
}

void Alphabet::update(double elapsed) {
    if (isMenuItem) {
        const FlxPoint slot = listSlot(targetY);
        // Covers 30% of the remaining distance per update: 100 pixels away becomes 70, then 49.
        setPosition(FlxMath::lerp(x, slot.x, 0.3), FlxMath::lerp(y, slot.y, 0.3));
    }
    FlxTypedSpriteGroup<FlxSprite>::update(elapsed);
}
