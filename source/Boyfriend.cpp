/*
 * Adds the player's animation rules on top of Character: each update outside debug mode adjusts
 * holdTimer and picks follow-up animations before the base class update runs.
 */
#include "Boyfriend.h"

Boyfriend::Boyfriend(double x, double y, const std::string& character) : Character(x, y, character, true) {}

void Boyfriend::update(double elapsed) {
    if (!debugMode) {
        // The name is read once, so the checks below still judge the old animation after a
        // playAnim. A name like "singLEFTmiss" meets both the sing and the miss rule.
        const std::string anim = currentAnim();
        if (anim.rfind("sing", 0) == 0)
            holdTimer += elapsed;
        else
            holdTimer = 0;
        const bool finished = animation.curAnim && animation.curAnim->finished;
        if (anim.size() >= 4 && anim.compare(anim.size() - 4, 4, "miss") == 0 && finished)
            playAnim("idle", true, false, 10);
        if (anim == "firstDeath" && finished) playAnim("deathLoop");
    }
    Character::update(elapsed);
}
