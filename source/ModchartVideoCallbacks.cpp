/*
 * Lets a script play a background video on the song screen and bend the note cameras with wave
 * shaders. Wave effects live in the host's luaWiggles map under the id that createWiggle returns,
 * and the other wiggle calls look them up by it. Video calls use two separate lookups: the player
 * from GlobalVideo for playback, and the sprite from PlayState for position and size. When a
 * lookup finds nothing it reports a refusal and gives null, and the callback then changes nothing.
 */
#include "ModchartVideoCallbacks.h"

#include <memory>

#include "GlobalVideo.h"
#include "ModchartState.h"
#include "PlayState.h"
#include "WebmHandler.h"
#include "WiggleEffect.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxSprite.h"
#include "openfl/filters/ShaderFilter.h"

namespace modchart {

namespace {

// The pointer is borrowed from the host's map, so use it within the call. Looking up with find
// matters: indexing would add an empty entry for an unknown id and shift the numbers createWiggle
// gives out.
WiggleEffect* wiggle(const char* callback, ModchartState& host, const std::string& id) {
    auto it = host.luaWiggles.find(id);
    if (it == host.luaWiggles.end() || !it->second) {
        ModchartCallbacks::refuse(callback, "no wiggle " + id);
        return nullptr;
    }
    return it->second.get();
}

// The camera comes as a pointer to member, so it is read only once the song screen is known to
// exist. An unknown id is refused, but a missing screen or camera ends the call silently.
void filterWith(const char* callback, ModchartState& host, const CallbackArgs& a,
                std::shared_ptr<FlxCamera> PlayState::*camera) {
    WiggleEffect* effect = wiggle(callback, host, a.text(1));
    PlayState* ps = PlayState::instance;
    if (!effect || !ps || !(ps->*camera)) return;
    // The whole list goes: the filter shares the effect's shader, so later changes show through.
    (ps->*camera)->setFilters({std::make_shared<openfl::filters::ShaderFilter>(effect->program)});
}

FlxSprite* videoSprite(const char* callback) {
    PlayState* ps = PlayState::instance;
    if (!ps || !ps->videoSprite) {
        ModchartCallbacks::refuse(callback, "no background video sprite");
        return nullptr;
    }
    return ps->videoSprite.get();
}

// Returns a shared pointer, so the player stays alive until the calling callback is done with it.
std::shared_ptr<WebmHandler> handler(const char* callback) {
    auto g = GlobalVideo::get();
    if (!g) ModchartCallbacks::refuse(callback, "no background video");
    return g;
}

} // namespace

int setNoteWiggle(ModchartState& host, const CallbackArgs& a) {
    filterWith("setNoteWiggle", host, a, &PlayState::camNotes);
    return 0;
}

int setSustainWiggle(ModchartState& host, const CallbackArgs& a) {
    filterWith("setSustainWiggle", host, a, &PlayState::camSustains);
    return 0;
}

int createWiggle(ModchartState& host, const CallbackArgs& a) {
    auto effect = std::make_shared<WiggleEffect>();
    // The script passes frequency, amplitude, speed as arguments 1, 2, 3, which is not the order
    // they are set in here.
    effect->set_waveAmplitude(a.number(2));
    effect->set_waveSpeed(a.number(3));
    effect->set_waveFrequency(a.number(1));
    // The id is the map's size plus one, so three effects make the next one "4". This stays unique
    // only while entries are never erased.
    const std::string id = formatNumber(static_cast<double>(host.luaWiggles.size() + 1));
    host.luaWiggles[id] = std::move(effect);
    return a.returnText(id);
}

// Nothing here advances the wave's time; the script moves it by passing a new value.
int setWiggleTime(ModchartState& host, const CallbackArgs& a) {
    if (WiggleEffect* effect = wiggle("setWiggleTime", host, a.text(1))) effect->shader.uTime = a.number(2);
    return 0;
}

int setWiggleAmplitude(ModchartState& host, const CallbackArgs& a) {
    if (WiggleEffect* effect = wiggle("setWiggleAmplitude", host, a.text(1)))
        effect->set_waveAmplitude(a.number(2));
    return 0;
}

int initBackgroundVideo(ModchartState&, const CallbackArgs& a) {
    const std::string name = a.text(1);
    // A plain name ("/" subfolders allowed) that stays under the folder, links followed.
    const auto path = ModchartState::fileUnder("assets/videos", name + ".webm");
    PlayState* ps = PlayState::instance;
    // An empty path means the name was turned down, and the current video is left as it is.
    if (!path) {
        TRACE("initBackgroundVideo: refused the video name " + name);
        return 0;
    }
    if (!ps) {
        ModchartCallbacks::refuse("initBackgroundVideo", "no song screen");
        return 0;
    }
    TRACE("playing " + *path);
    // One background video at a time: the play screen lets the earlier player and sprite go, so a call
    // each frame does not pile players up.
    ps->backgroundVideo(*path);
    return 0;
}

// The paused test makes a second pause do nothing; resumeVideo tests the opposite.
int pauseVideo(ModchartState&, const CallbackArgs&) {
    if (auto g = handler("pauseVideo"); g && !g->paused) g->pause();
    return 0;
}

int resumeVideo(ModchartState&, const CallbackArgs&) {
    if (auto g = handler("resumeVideo"); g && g->paused) g->resume();
    return 0;
}

int restartVideo(ModchartState&, const CallbackArgs&) {
    if (auto g = handler("restartVideo")) g->restart();
    return 0;
}

// Without a sprite this ends like the callbacks that hand nothing back, instead of reporting
// position 0.
int getVideoSpriteX(ModchartState&, const CallbackArgs& a) {
    FlxSprite* s = videoSprite("getVideoSpriteX");
    return s ? a.returnNumber(s->x) : 0;
}

int getVideoSpriteY(ModchartState&, const CallbackArgs& a) {
    FlxSprite* s = videoSprite("getVideoSpriteY");
    return s ? a.returnNumber(s->y) : 0;
}

// Coordinates lose their fraction, so 10.9 becomes 10.
int setVideoSpritePos(ModchartState&, const CallbackArgs& a) {
    if (FlxSprite* s = videoSprite("setVideoSpritePos")) s->setPosition(a.whole(1), a.whole(2));
    return 0;
}

// The scale applies to the hit box width: a width of 640 at scale 0.5 asks for a graphic 320 wide.
int setVideoSpriteScale(ModchartState&, const CallbackArgs& a) {
    // The hit box keeps its width, so the same scale twice gives the same size.
    if (FlxSprite* s = videoSprite("setVideoSpriteScale"))
        s->setGraphicSize(toInt32Safe(s->width * a.number(1)));
    return 0;
}

} // namespace modchart
