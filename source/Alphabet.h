#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flixel/group/FlxSpriteGroup.h"
#include "flixel/math/FlxPoint.h"

class AlphaCharacter;
class FlxTimer;

// Menu text drawn from the alphabet atlas, one sprite per character: laid out at once or typed on a timer.
// In list mode the text glides to the row slot given by targetY.
class Alphabet : public FlxTypedSpriteGroup<FlxSprite> {
public:
    // `unused` is accepted because some menus pass it; it changes nothing.
    Alphabet(double x, double y, const std::string& text = "", bool bold = false, bool typed = false,
             bool unused = false, double xScale = 1, double yScale = 1);
    ~Alphabet() override;

    std::string text;
    std::string _finalText;
    bool isBold = false;
    bool isMenuItem = false;
    double targetY = 0;
    double yMulti = 1;
    std::shared_ptr<AlphaCharacter> lastSprite;
    bool xPosResetted = false;
    bool lastWasSpace = false;
    std::vector<std::shared_ptr<AlphaCharacter>> listOAlphabets;
    std::vector<std::string> splitWords;
    double pastX = 0;
    double pastY = 0;
    double xScale = 1;
    double yScale = 1;

    void addText();
    void startTypedText();
    void reType(const std::string& newText, double newXScale = 1, double newYScale = 1);
    void resizeText(double newXScale, double newYScale, bool keepCentreX = true, bool keepCentreY = false);
    void moveTextToMidpoint(const FlxPoint& midpoint);
    void update(double elapsed) override;

    // The slot a list line settles at: its x and y for a given targetY.
    static FlxPoint listSlot(double targetY);

private:
    // Pen state shared by the ticks of typed text.
    struct Typing {
        double xPos = 0;
        size_t index = 0;
        int row = 0;
    };
    void typeOne(Typing& typing);
    std::shared_ptr<FlxTimer> typeTimer;
};
