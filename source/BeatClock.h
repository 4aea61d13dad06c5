#pragma once

// The step-walking rule both beat bases share.
class BeatClock {
public:
    struct Steps {
        int& curStep;
        int& curBeat;
        double& lastBeat;
    };

    // Walks curStep to target: one stepHit per step passed when it moves on, one stepHit after a jump back.
    // Gives true when it went back. A negative target changes nothing.
    template <class StepHit>
    static bool walkTo(Steps s, int target, StepHit stepHit) {
        if (target < 0) return false;
        if (target > s.curStep) {
            int count = target - s.curStep;
            for (int i = 0; i < count; ++i) {
                s.lastBeat = s.curBeat;
                s.curStep += 1;
                s.curBeat = beatOf(s.curStep);
                stepHit();
            }
            return false;
        }
        if (target < s.curStep) {
            s.curStep = target;
            s.lastBeat = s.curBeat;
            s.curBeat = beatOf(s.curStep);
            stepHit();
            return true;
        }
        return false;
    }

    static int beatOf(int step) { return step >= 0 ? step / 4 : -((-step + 3) / 4); }

    // Rule B over Conductor::bpmChangeMap; strict = an entry counts only after its own time.
    static int stepByTempoMap(bool strict);
};
