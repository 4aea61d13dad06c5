#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "flixel/FlxSprite.h"

// An animated singer on the stage, built from a character id: its atlas, its animations and the drawing
// offset of each animation. An id outside the table gives a sprite with no animation at all; every
// operation below is safe on it.
class Character : public FlxSprite {
public:
    Character(double x, double y, const std::string& character = "bf", bool isPlayer = false);

    std::map<std::string, std::array<double, 2>> animOffsets;
    bool debugMode = false;
    bool isPlayer = false;
    std::string curCharacter = "bf";
    // Seconds spent in sing animations since the last return to dancing.
    double holdTimer = 0;
    // The last left/right dance step was "danceRight".
    bool danced = false;

    void update(double elapsed) override;

    void addOffset(const std::string& name, double x = 0, double y = 0);
    // A missing file gives no offsets and a log line.
    void loadOffsetFile(const std::string& character, const std::string& library = "shared");
    void playAnim(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
    void dance(bool forced = false, bool altAnim = false);

    // The name of the current animation, "" when there is none.
    std::string currentAnim() const { return animation.name(); }

    // The files of the atlas images these characters will decode (none for an id outside the table or an
    // image already cached), each once, in the order given; "" stands for "bf" as in the constructor.
    static std::vector<std::string> imageFilesToDecode(const std::vector<std::string>& characters);

    // Offsets from the text of an offset file: "name x y" per line, non-numbers read as 0.
    static std::map<std::string, std::array<double, 2>> parseOffsets(const std::string& text);

    // A sprite's, with playAnim and dance by name.
    const PropertyTable& propertyTable() const override;

private:
    void buildFromTable();
    void swapFrames(const std::string& a, const std::string& b);
};
