#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Note;

// What the rules of a hit read besides the hit itself, taken at the moment of the press.
struct JudgementSettings {
    // The live windows' scale: 1 at 10 safe frames.
    double timeScale = 1;
    // The play's safe zone in ms, floor(safe frames / 60 x 1000): the bot's reach and a miss's timing.
    double safeZoneMs = 166;
    // "accuracyMod": 0 earns accuracy points by judgement, 1 by the timing curve; other values earn none
    // for hits and lose none for misses.
    int accuracyMod = 1;
    // The song where a "shit" hit or an empty press ends the run and a "bad" hit costs nothing.
    bool instakill = false;

    // The play's settings, the song clock's windows and the song now.
    static JudgementSettings current(const std::string& song);
};

// The note a hit goes to, as the rules read it.
struct NoteTiming {
    double strumTime = 0;
    int lane = 0;
    double sustainLength = 0;
    bool isSustain = false;

    static NoteTiming of(const Note& note);
};

// A watched replay's record of a hit: its timing and the judgement it was given, where it holds them.
struct RecordedHit {
    std::optional<double> timing;
    std::optional<std::string> rating;
};

// Everything one judged hit does to the play, for the screen to apply.
struct HitOutcome {
    std::string rating;
    // Press time - strum time in ms (positive when late): what the score and the curve read.
    double liveTiming = 0;
    // The timing booked for the hit: the live one, or the replay's.
    double timing = 0;
    bool recordedTiming = false;
    int score = 0;
    // The reference points for the second score.
    int scoreDef = 0;
    double health = 0;
    // Health goes to 0.
    bool kills = false;
    // Accuracy points.
    double accuracy = 0;
    // "shit": the combo ends and the hit counts as a miss.
    bool breaksCombo = false;
    // The replay note entry: strum time, sustain length (-1 for a sustain piece), lane, timing.
    std::array<double, 4> replayNote{};
};

// What a miss does to the play.
struct MissOutcome {
    int score = 0;
    double accuracy = 0;
    // The replay note entry: strum time (the song position without a note), 0, lane, the safe zone.
    std::array<double, 4> replayNote{};
};

// What a press in a lane takes from the hittable notes.
struct PressChoice {
    std::shared_ptr<Note> note;
    // The lane had hittable notes; all of them sustain pieces when note is null. Such a press is no miss.
    bool laneHasNotes = false;
};

// The play's rules for presses, hits and misses: plain functions of a note, a song time and the settings.
class Judgement {
public:
    Judgement() = delete;

    // "sick" under 45 x scale ms either way, "good" under 90, "bad" under 135, else "shit".
    static std::string rate(double timing, const JudgementSettings& settings);
    // A hit at a song time. A sustain piece earns one accuracy point and nothing else. A replay's record,
    // when given, decides the timing and the judgement booked.
    static HitOutcome hit(const NoteTiming& note, double pressPosition, const JudgementSettings& settings,
                          const std::optional<RecordedHit>& recorded = std::nullopt);
    // The points of a judgement given a note's live timing; any name other than the four scores 350 alone.
    static HitOutcome scored(const std::string& rating, double liveTiming, const JudgementSettings& settings);
    // A miss in a lane, of a note or of a press with nothing to hit at that song time.
    static MissOutcome miss(int lane, const std::optional<NoteTiming>& note, double songPosition,
                            const JudgementSettings& settings);
    // The health an empty press costs; nullopt when it ends the run.
    static std::optional<double> emptyPressToll(const JudgementSettings& settings);

    // The note a press in a lane takes, from the hittable notes in strum order: the lane's first that is
    // not a sustain piece. Every road that presses lanes (keys, gamepad) chooses here.
    static PressChoice choose(const std::vector<std::shared_ptr<Note>>& hittable, int lane);
    // The bot's reading of a note at a timing: judged in the play's safe zone; it presses when that is
    // "sick" or the note is late.
    static std::string botRating(double timing, const JudgementSettings& settings);
    static bool botPresses(const std::string& botRating, double timing);

    // The lane index a note's lane value reads in four-entry tables: a negative value counts as its
    // absolute value, and anything past 3 as 3.
    static size_t laneIndex(int noteData) {
        return static_cast<size_t>(noteData < 0 ? (noteData < -3 ? 3 : -noteData)
                                                : (noteData > 3 ? 3 : noteData));
    }
};
