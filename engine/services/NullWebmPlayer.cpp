/*
 * Plays by timing alone: prepare takes length and size from the file's header and makes one opaque
 * black picture, and frame adds the timer's steps to a position until it reaches the length. PLAY
 * and COMPLETE go out from frame, STOP and RESTART straight from the call.
 */
#include "services/NullWebmPlayer.h"

#include "core/Log.h"
#include "openfl/Lib.h"
#include "services/WebmInfo.h"

namespace services {

bool NullWebmPlayer::prepare(const std::string& path) {
    const auto info = WebmInfo::read(path);
    if (!info) {
        TRACE("cannot read the video " + path);
        return false;
    }
    length = info->durationMs;
    position = 0;
    running = false;
    int w = info->width, h = info->height;
    fitPicture(path, w, h, 1, 1);
    bitmapData = std::make_shared<openfl::BitmapData>(w, h, false, 0xFF000000);
    return true;
}

void NullWebmPlayer::play() {
    running = true;
    playPending = true;
    lastTick = openfl::Lib::getTimer();
}

void NullWebmPlayer::stop() {
    running = false;
    position = 0;
    fire(STOP);
}

void NullWebmPlayer::restart() {
    position = 0;
    paused = false;
    fire(RESTART);
    play();
}

void NullWebmPlayer::changePlaying(bool playing) {
    paused = !playing;
    lastTick = openfl::Lib::getTimer();
}

void NullWebmPlayer::removePause() { changePlaying(true); }

void NullWebmPlayer::frame() {
    const int now = openfl::Lib::getTimer();
    if (running && !paused) position += now - lastTick;
    lastTick = now;
    // Held back to the next frame, so a listener added right after play() still hears it. It
    // precedes COMPLETE even when the length is 0.
    if (playPending) {
        playPending = false;
        fire(PLAY);
    }
    if (running && position >= length) {
        running = false;
        fire(COMPLETE);
    }
}

} // namespace services
