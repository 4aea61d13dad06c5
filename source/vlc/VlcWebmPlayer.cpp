/*
 * Plays a video file into a bitmap through a VlcPlayerContext. prepare reads the picture size,
 * opens the file and attaches the events; later control calls go straight to the context. frame,
 * called repeatedly, turns the flags raised on libVLC's event thread into the owner's signals and
 * uploads the newest picture to the texture.
 */
#include "vlc/VlcWebmPlayer.h"

#include "core/Log.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"
#include "services/WebmInfo.h"
#include "vlc/VlcPlayerContext.h"

VlcWebmPlayer::VlcWebmPlayer() : vlc(std::make_unique<VlcPlayerContext>()) {}

VlcWebmPlayer::~VlcWebmPlayer() = default;

bool VlcWebmPlayer::ready() const { return vlc->ready(); }

bool VlcWebmPlayer::prepare(const std::string& path) {
    const auto info = services::WebmInfo::read(path);
    if (!info || !vlc->openPath(path, 0)) {
        TRACE("cannot open the video " + path);
        return false;
    }
    int w = info->width, h = info->height;
    fitPicture(path, w, h, 640, 360);
    vlc->decodeIntoBuffers(w, h);
    vlc->attachEvents();
    // A bitmap of the right size is kept, so whoever already holds it goes on showing this
    // player's picture.
    if (!bitmapData || bitmapData->width() != w || bitmapData->height() != h)
        bitmapData = std::make_shared<openfl::BitmapData>(w, h, false, 0xFF000000);
    return true;
}

void VlcWebmPlayer::play() { vlc->play(); }

void VlcWebmPlayer::stop() { vlc->stop(); }

void VlcWebmPlayer::restart() {
    // From the start, whether it is playing, paused or over; the stop this takes is not the owner's.
    restarting = true;
    vlc->stop();
    fire(RESTART);
    vlc->play();
}

void VlcWebmPlayer::changePlaying(bool playing) { vlc->setPause(!playing); }

void VlcWebmPlayer::removePause() { vlc->setPause(false); }

void VlcWebmPlayer::frame() {
    using C = VlcPlayerContext;
    if (C::take(vlc->errorFlag)) TRACE("the background video cannot be played");
    // Taken before playingFlag: after a restart both can be up in one frame, and the stop has to
    // be swallowed while restarting is still set.
    if (C::take(vlc->stoppedFlag)) {
        if (restarting)
            restarting = false;
        else
            fire(STOP);
    }
    if (C::take(vlc->playingFlag)) {
        restarting = false;
        vlc->setVolume(0); // the song's own music plays over a background video
        fire(PLAY);
    }
    if (C::take(vlc->endReachedFlag)) fire(COMPLETE);

    const int now = openfl::Lib::getTimer();
    if (now - oldTime < 29 || !bitmapData) return;
    oldTime = now;
    auto* r = render::Renderer::active();
    vlc->buffers.readNewest([&](const uint8_t* bytes, int w, int h, uint64_t serial) {
        // A picture of another size would not fit the texture, and an unchanged serial means it
        // was already uploaded.
        if (w != bitmapData->width() || h != bitmapData->height() || serial == shownSerial) return;
        shownSerial = serial;
        ++uploads;
        if (r) r->uploadOpaqueBgrx(bitmapData->texture(), w, h, bytes);
    });
}
