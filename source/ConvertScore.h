#pragma once

// The reference points of a timing for the second score: judged with the windows of 10 safe frames
// (a scale of exactly 1), whatever the safe frames of the play.
class ConvertScore {
public:
    ConvertScore() = delete;

    // Timing in ms (song position - strum time): "sick" 350, "good" 200, "bad" 0, "shit" -300.
    static int convertScore(double noteDiff);
};
