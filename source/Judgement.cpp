/*
 * Decides what a press, hit or miss is worth and returns it as a value, changing no play state
 * itself. JudgementSettings::current gathers the settings first, and the other functions read them
 * from that copy. For a hit, the timing is chosen, then the rating, and scored turns the rating
 * into points unless the note is a sustain piece. The bot takes its own path: botRating judges a
 * timing and botPresses decides from the result.
 */
#include "Judgement.h"

#include <cmath>

#include "Conductor.h"
#include "ConvertScore.h"
#include "EtternaFunctions.h"
#include "Note.h"
#include "PlayStateChangeables.h"
#include "Ratings.h"
#include "Settings.h"

JudgementSettings JudgementSettings::current(const std::string& song) {
    JudgementSettings s;
    s.timeScale = Conductor::timeScale;
    s.safeZoneMs = std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000);
    // An absent setting counts as 1. Values other than 0 and 1 become -1, which matches neither
    // accuracy branch in scored.
    const int64_t mod = Settings::readInt(Setting::accuracyMod).value_or(1);
    s.accuracyMod = mod == 0 || mod == 1 ? static_cast<int>(mod) : -1;
    s.instakill = song == "Quenfunk";
    return s;
}

NoteTiming NoteTiming::of(const Note& note) {
    return {note.strumTime, note.noteData, note.sustainLength, note.isSustainNote};
}

std::string Judgement::rate(double timing, const JudgementSettings& settings) {
    return Ratings::checkRating(timing, settings.timeScale);
}

HitOutcome Judgement::scored(const std::string& rating, double liveTiming,
                             const JudgementSettings& settings) {
    HitOutcome out;
    out.rating = rating;
    out.liveTiming = out.timing = liveTiming;
    // "sick" keeps this starting score; the branches for the three lower judgements overwrite it.
    out.score = 350;
    double byJudgement = 0;
    if (rating == "shit") {
        out.score = -300;
        out.breaksCombo = true;
        out.kills = settings.instakill;
        // No health is taken here with instakill on, because kills already brings it to 0.
        out.health = settings.instakill ? 0 : -0.16;
        byJudgement = -1;
    } else if (rating == "bad") {
        out.score = 0;
        out.health = settings.instakill ? 0 : -0.08;
        byJudgement = 0.5;
    } else if (rating == "good") {
        out.score = 200;
        byJudgement = 0.75;
    } else if (rating == "sick") {
        byJudgement = 1;
    }
    if (settings.accuracyMod == 0) out.accuracy = byJudgement;
    // The curve is given the size of the offset: a late hit loses as much as an equally early one.
    if (settings.accuracyMod == 1)
        out.accuracy = EtternaFunctions::wife3(std::abs(liveTiming), settings.timeScale);
    out.scoreDef = ConvertScore::convertScore(liveTiming);
    return out;
}

HitOutcome Judgement::hit(const NoteTiming& note, double pressPosition, const JudgementSettings& settings,
                          const std::optional<RecordedHit>& recorded) {
    const double live = pressPosition - note.strumTime;
    double timing = live;
    if (recorded && recorded->timing) timing = *recorded->timing;
    // A recorded rating wins over any timing. Otherwise, for a strum at 1000 pressed at 1050, live
    // is 50 and rates "good" at scale 1, but a recorded timing of 30 rates "sick" and scores 350.
    // The accuracy curve and scoreDef still read 50.
    const std::string rating = recorded && recorded->rating ? *recorded->rating : rate(timing, settings);

    HitOutcome out;
    if (note.isSustain) {
        // Skipping scored leaves score, scoreDef and health at 0 and breaksCombo false, even if
        // the rating is "shit".
        out.rating = rating;
        out.accuracy = 1;
    } else {
        out = scored(rating, live, settings);
    }
    out.liveTiming = live;
    // Has to follow scored, which sets timing to the live value.
    out.timing = timing;
    out.recordedTiming = recorded && recorded->timing;
    out.replayNote = {note.strumTime, note.isSustain ? -1 : note.sustainLength,
                      static_cast<double>(note.lane), timing};
    return out;
}

MissOutcome Judgement::miss(int lane, const std::optional<NoteTiming>& note, double songPosition,
                            const JudgementSettings& settings) {
    MissOutcome out;
    // A missed sustain piece costs no score; a head or an empty press does.
    out.score = note && note->isSustain ? 0 : -10;
    // Under the curve a miss takes away a whole point; otherwise it just earns none.
    out.accuracy = settings.accuracyMod == 1 ? -1 : 0;
    out.replayNote = {note ? note->strumTime : songPosition, 0, static_cast<double>(lane),
                      settings.safeZoneMs};
    return out;
}

std::optional<double> Judgement::emptyPressToll(const JudgementSettings& settings) {
    if (settings.instakill) return std::nullopt;
    return -0.2;
}

PressChoice Judgement::choose(const std::vector<std::shared_ptr<Note>>& hittable, int lane) {
    PressChoice choice;
    for (const auto& n : hittable) {
        if (!n || n->noteData != lane) continue;
        // Set before the sustain test, so a lane holding only sustain pieces ends with the flag
        // true and a null note.
        choice.laneHasNotes = true;
        if (!n->isSustainNote) {
            choice.note = n;
            break;
        }
    }
    return choice;
}

std::string Judgement::botRating(double timing, const JudgementSettings& settings) {
    // Judged by the safe zone instead of timeScale, the measure that rate uses.
    return Ratings::CalculateRating(timing, settings.safeZoneMs);
}

bool Judgement::botPresses(const std::string& botRating, double timing) {
    // An early note waits until it rates "sick"; a late one is pressed whatever its rating.
    return botRating == "sick" || timing > 0;
}
