#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DefaultedList.h"
#include "flixel/FlxSprite.h"

// One note on screen: a plain note (a hold's head is one too) or one piece of a hold. It knows its time,
// its lane and the flags of its judgement; its own update keeps the hit state from the song clock.
//
// Links between notes: prevNote and parent point back to earlier notes and keep them alive, so a piece
// can still read its head after the screen has dropped the head; children point forward and do not own.
// A note built without a previous note is its own prevNote (a pointer that owns nothing).
class Note : public FlxSprite {
public:
    static constexpr double swagWidth = 112;
    static constexpr int PURP_NOTE = 0;
    static constexpr int BLUE_NOTE = 1;
    static constexpr int GREEN_NOTE = 2;
    static constexpr int RED_NOTE = 3;

    // The hit window of a note in ms at time scale 1, both ways.
    static constexpr double HIT_WINDOW = 166;

    // The settings a note is built with. A screen that builds a chart's notes reads them once and hands
    // the same to every note, rather than each note asking the save slot again.
    struct SongSettings {
        double offset = 0; // ms; a missing or non-number "offset" counts as 0
        bool stepMania = false;
        bool downscroll = false;
        bool antialiasing = false;
        // What the chart and the clock say, read with the rest: the style the notes are built in and the
        // pixels a note travels in a step. Unset, each note reads them itself.
        std::optional<std::string> style;
        std::optional<double> stepHeight;

        static SongSettings read();
    };

    // skin picks the atlas outside the editor and the pixel style: 1 the opponent's arrows, else the
    // player's.
    Note(const SongSettings& settings, double strumTime, int noteData,
         std::shared_ptr<Note> prevNote = nullptr, bool sustainNote = false, bool inCharter = false,
         bool isAlt = false, int skin = 0);
    // Reads the settings for this one note.
    Note(double strumTime, int noteData, std::shared_ptr<Note> prevNote = nullptr, bool sustainNote = false,
         bool inCharter = false, bool isAlt = false, int skin = 0);
    ~Note() override;

    // Fields are grouped by size so that the tens of thousands of notes of a long chart carry no padding.
    double strumTime = 0;
    double baseStrum = 0;
    // The time after the offsets; picks the quantised colour.
    double rStrumTime = 0;
    double sustainLength = 0;
    double noteScore = 1;
    double modAngle = 0;
    double localAngle = 0;
    // Never null.
    std::shared_ptr<Note> prevNote;
    std::shared_ptr<FlxSprite> noteCharterObject;
    std::shared_ptr<Note> parent;
    std::vector<std::weak_ptr<Note>> children;
    std::string rating = "shit";

private:
    static const std::vector<std::string>& defaultDataColor();
    static const std::vector<int>& defaultQuantityColor();
    static const std::vector<int>& defaultArrowAngles();

public:
    // The three tables below start as one list shared by every note; a note that writes to one gets its
    // own copy first.
    DefaultedList<std::string, &Note::defaultDataColor> dataColor;
    // Colour index by thirty-second within a beat.
    DefaultedList<int, &Note::defaultQuantityColor> quantityColor;
    // Rotation by colour index that makes a coloured arrow point along its lane.
    DefaultedList<int, &Note::defaultArrowAngles> arrowAngles;
    int noteData = 0;
    int rawNoteData = 0;
    // The colour index whose animations the note shows.
    int originColor = 0;
    int noteSection = 0;
    int QuenNotes = 0;
    // Vertical pixel offset of a hold piece.
    int noteYOff = 0;
    int spotInLine = 0;
    bool charterSelected = false;
    bool mustPress = false;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    bool modifiedByLua = false;
    bool isSustainNote = false;
    bool isAlt = false;
    bool isParent = false;
    bool sustainActive = true;

    void update(double elapsed) override;
    // Whether a player's note lies in the hit window at a song time: up to the window late, up to the
    // window early (half of it for hold pieces), the window scaled by the safe frames.
    bool inWindowAt(double songTime) const;

    // The files of the images the chart's notes will decode in their style (none already cached).
    static std::vector<std::string> imageFilesToDecode();

    // The colour index of a note at that time: red on a beat, purple on a half beat, blue on a quarter,
    // green on any other thirty-second.
    static int quantizedColor(double time, double stepCrochet, const std::vector<int>& quantityColor);
    // Pixels a note travels in one step: 0.45 ms⁻¹ × step length × the speed rounded to two decimals,
    // where a scroll speed of exactly 1 means the chart's own speed.
    static double stepHeight(double stepCrochet, double scrollSpeed, double chartSpeed);

private:
    void loadSkin(bool inCharter, int skin, bool smooth, const std::string& style);
    void addAtlasAnimations();
    void addPixelAnimations();
    void applyQuantizedColor();
    void sizeHoldPiece(bool inCharter, double height);
    // Plays the colour's animation of a kind (0 "Scroll", 1 "hold", 2 "holdend").
    void playColor(int color, int kind);
    // The colour name for an index, or "" when there is none.
    std::string colorName(int index) const;
    int arrowAngle(int index) const;
};
