#include "vlc/VlcPlayerContext.h"

#include <vlc/vlc.h>

#include <cstdio>
#include <cstring>

#include "backend/Backend.h"
#include "core/Log.h"

namespace {

// Passed on as they are; libVLC takes the ones its build knows and falls back to software decoding.
const char* const MEDIA_OPTIONS[] = {":hwdec=vaapi",     ":ffmpeg-hw",        ":avcodec-hw=dxva2.lo",
                                     ":avcodec-hw=any",  ":avcodec-hw=dxva2", "--avcodec-hw=dxva2",
                                     ":avcodec-hw=vaapi"};

const libvlc_event_e EVENTS[] = {
    libvlc_MediaPlayerPlaying,         libvlc_MediaPlayerSnapshotTaken,   libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerPaused,          libvlc_MediaPlayerStopped,         libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerPositionChanged, libvlc_MediaPlayerLengthChanged,   libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerPausableChanged, libvlc_MediaPlayerSeekableChanged,
};

} // namespace

std::vector<std::string>& VlcPlayerContext::instanceOptions() {
    static std::vector<std::string> options;
    return options;
}

std::function<bool()> VlcPlayerContext::gameHasAudioDevice = [] {
    // The menus' music has opened the device long before any film, when there is one.
    return backend::installed() && backend::current().audio().isOpen();
};

std::vector<std::string> VlcPlayerContext::startOptions(bool hasAudioDevice) {
    // libVLC's Lua scripts are built for another Lua than the LuaJIT this program carries for modcharts,
    // and crash on its symbols. Its console messages are not the game's log.
    std::vector<std::string> options{"--no-lua", "--quiet"};
    // Without a sound card every audio output libVLC tries fails, and its converters complain about
    // every buffer: the film's sound goes nowhere instead.
    if (!hasAudioDevice) options.emplace_back("--aout=adummy");
    for (const auto& o : instanceOptions())
        options.push_back(o);
    return options;
}

VlcPlayerContext::VlcPlayerContext() {
    const std::vector<std::string> options = startOptions(gameHasAudioDevice ? gameHasAudioDevice() : false);
    std::vector<const char*> argv;
    for (const auto& o : options)
        argv.push_back(o.c_str());
    instance = libvlc_new(static_cast<int>(argv.size()), argv.data());
    if (!instance) TRACE("libVLC could not start");
}

VlcPlayerContext::~VlcPlayerContext() {
    if (player) {
        // Stopping joins libVLC's threads, so no callback reaches this object afterwards.
        libvlc_media_player_stop(player);
        libvlc_media_player_release(player);
    }
    releaseMedia();
    if (instance) libvlc_release(instance);
    buffers.release();
}

void VlcPlayerContext::releaseMedia() {
    if (media) libvlc_media_release(media);
    media = nullptr;
}

bool VlcPlayerContext::openPath(const std::string& path, int repeatCount) {
    if (!instance) return false;
    repeat = repeatCount;
    // No decoding thread may run while the media and the picture size change under it.
    if (player) libvlc_media_player_stop(player);
    releaseMedia();
    media = libvlc_media_new_path(instance, path.c_str());
    if (!media) return false;
    for (const char* o : MEDIA_OPTIONS)
        libvlc_media_add_option(media, o);
    libvlc_media_add_option(media, ("input-repeat=" + std::to_string(repeat)).c_str());
    if (player) {
        libvlc_media_player_set_media(player, media);
    } else {
        player = libvlc_media_player_new_from_media(media);
    }
    return player != nullptr;
}

void VlcPlayerContext::decodeIntoBuffers(int width, int height) {
    if (!player) return;
    wantedWidth = width;
    wantedHeight = height;
    libvlc_video_set_format_callbacks(player, &VlcPlayerContext::onFormat, &VlcPlayerContext::onCleanup);
    libvlc_video_set_callbacks(player, &VlcPlayerContext::onLock, &VlcPlayerContext::onUnlock, nullptr, this);
}

void VlcPlayerContext::attachEvents() {
    if (!player || eventsAttached) return;
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player);
    for (libvlc_event_e type : EVENTS)
        libvlc_event_attach(events, type, &VlcPlayerContext::onEvent, this);
    eventsAttached = true;
}

void VlcPlayerContext::play() {
    if (player) libvlc_media_player_play(player);
}

void VlcPlayerContext::togglePause() {
    if (player) libvlc_media_player_pause(player);
}

void VlcPlayerContext::setPause(bool paused) {
    if (player) libvlc_media_player_set_pause(player, paused ? 1 : 0);
}

void VlcPlayerContext::stop() {
    if (player) libvlc_media_player_stop(player);
}

void VlcPlayerContext::setPosition(float fraction) {
    if (player) libvlc_media_player_set_position(player, fraction);
}

void VlcPlayerContext::setTime(int64_t ms) {
    if (player) libvlc_media_player_set_time(player, ms);
}

double VlcPlayerContext::setVolume(double volume) {
    if (volume > 100) volume = 100;
    if (!player) return volume;
    if (const int code = libvlc_audio_set_volume(player, static_cast<int>(volume)); code != 0)
        TRACE("there was an error with volume: " + std::to_string(code));
    return volume;
}

int VlcPlayerContext::getVolume() const { return player ? libvlc_audio_get_volume(player) : 0; }

int64_t VlcPlayerContext::getTime() const { return player ? libvlc_media_player_get_time(player) : 0; }

// Still the one call that gives the playing rate in libVLC 3.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
double VlcPlayerContext::getFps() const { return player ? libvlc_media_player_get_fps(player) : 0; }
#pragma GCC diagnostic pop

int64_t VlcPlayerContext::getLength() const { return player ? libvlc_media_player_get_length(player) : 0; }

int64_t VlcPlayerContext::getDuration() const { return media ? libvlc_media_get_duration(media) : 0; }

bool VlcPlayerContext::videoSize(unsigned& width, unsigned& height) const {
    width = height = 0;
    return player && libvlc_video_get_size(player, 0, &width, &height) == 0 && width > 0 && height > 0;
}

void VlcPlayerContext::setFullscreen(bool on) {
    if (player) libvlc_set_fullscreen(player, on ? 1 : 0);
}

void VlcPlayerContext::onEvent(const libvlc_event_t* event, void* opaque) {
    auto* c = static_cast<VlcPlayerContext*>(opaque);
    switch (event->type) {
    case libvlc_MediaPlayerPlaying:
        c->playingFlag = RAISED;
        // Muted until the main thread applies the owner's volume once the picture is ready.
        if (c->player) libvlc_audio_set_volume(c->player, 1);
        break;
    case libvlc_MediaPlayerPaused:
        c->pausedFlag = RAISED;
        break;
    case libvlc_MediaPlayerStopped:
        c->stoppedFlag = RAISED;
        break;
    case libvlc_MediaPlayerEndReached:
        c->endReachedFlag = RAISED;
        break;
    case libvlc_MediaPlayerEncounteredError:
        c->errorFlag = RAISED;
        break;
    case libvlc_MediaPlayerTimeChanged:
        c->timeMs = static_cast<int>(static_cast<uint32_t>(event->u.media_player_time_changed.new_time));
        break;
    case libvlc_MediaPlayerSeekableChanged:
        c->seekableFlag = RAISED;
        break;
    case libvlc_MediaPlayerOpening:
        c->openingFlag = RAISED;
        break;
    case libvlc_MediaPlayerBuffering:
        c->bufferingFlag = RAISED;
        break;
    case libvlc_MediaPlayerForward:
        c->forwardFlag = RAISED;
        break;
    case libvlc_MediaPlayerBackward:
        c->backwardFlag = RAISED;
        break;
    default:
        break;
    }
}

unsigned VlcPlayerContext::onFormat(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                    unsigned* pitches, unsigned* lines) {
    auto* c = static_cast<VlcPlayerContext*>(*opaque);
    unsigned visibleWidth = 0, visibleHeight = 0;
    if (c->wantedWidth > 0 && c->wantedHeight > 0) {
        *width = static_cast<unsigned>(c->wantedWidth);
        *height = static_cast<unsigned>(c->wantedHeight);
    } else if (c->videoSize(visibleWidth, visibleHeight)) {
        // libVLC offers the decoder's padded size; the picture without the padding is what is shown.
        *width = visibleWidth;
        *height = visibleHeight;
    }
    std::memcpy(chroma, "RV32", 4);
    pitches[0] = *width * 4;
    lines[0] = *height;
    try {
        c->buffers.setFormat(static_cast<int>(*width), static_cast<int>(*height));
    } catch (...) {
        return 0; // no memory for the picture: libVLC gives up on video output
    }
    return 1;
}

void VlcPlayerContext::onCleanup(void*) {}

void* VlcPlayerContext::onLock(void* opaque, void** planes) {
    planes[0] = static_cast<VlcPlayerContext*>(opaque)->buffers.lock();
    return nullptr;
}

void VlcPlayerContext::onUnlock(void* opaque, void*, void* const*) {
    static_cast<VlcPlayerContext*>(opaque)->buffers.unlock();
}
