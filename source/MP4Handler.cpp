/*
 * Plays one cut-scene through VlcBitmap and then switches to the screen kept in finishCallback.
 * playMP4 sets up the shared static state, hooks the bitmap's events and a per-frame stage
 * listener, then starts the file. From there the end of the video or a skip key leads to
 * onVLCComplete, and a failure to onVLCError; isFinishing lets just the first of them run. Both
 * detach the listener, hand over and dispose of the bitmap, the former after a short delay, the
 * latter at once.
 */
#include "MP4Handler.h"

#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/util/FlxTimer.h"
#include "openfl/Lib.h"
#include "sys/FileSystem.h"
#include "vlc/VlcBitmap.h"

std::shared_ptr<VlcBitmap> MP4Handler::vlcBitmap;
std::shared_ptr<FlxState> MP4Handler::finishCallback;
std::shared_ptr<MP4Handler> MP4Handler::playing;
std::function<std::shared_ptr<FlxState>(std::shared_ptr<FlxState>, bool)> MP4Handler::nextState =
    [](std::shared_ptr<FlxState> target, bool) { return target; };

MP4Handler::MP4Handler() {
    FlxG::autoPause = false;
    if (FlxG::sound.music) FlxG::sound.music->stop();
}

MP4Handler::~MP4Handler() { removeUpdateListener(); }

// Relative names are resolved against the working directory, so "assets/videos/a.mp4" passes while
// "assets/music/a.mp4" gives nullopt.
std::optional<std::string> MP4Handler::checkFile(const std::string& fileName) {
    const std::string cwd = sys::FileSystem::cwdPath();
    const std::string videos = cwd + "assets/videos";
    // A URL of any kind is refused: libVLC would open it as a network stream.
    if (fileName.empty() || fileName.find("://") != std::string::npos) return std::nullopt;
    const std::string path = fileName.front() == '/' ? fileName : cwd + fileName;
    if (!sys::FileSystem::staysUnder(videos, path)) return std::nullopt;
    return path;
}

void MP4Handler::playMP4(const std::string& path, std::shared_ptr<FlxState> callback,
                         std::shared_ptr<FlxSprite> outputTo, bool repeat, bool isWindow, bool isFullscreen) {
    finishCallback = std::move(callback);
    // The static reference lets the caller drop its own pointer while the video runs. A shared_ptr
    // must own the handler already, or shared_from_this throws.
    playing = shared_from_this();
    isFinishing = false;

    auto& stage = openfl::Lib::stage();
    vlcBitmap = std::make_shared<VlcBitmap>();
    const double height = stage.stageHeight;
    // 16:9 from the stage height: 720 gives a width of 1280.
    const double width = height * 1.7777777777777777;
    vlcBitmap->setHeight(height);
    vlcBitmap->setWidth(width);
    TRACE("Setting width to " + formatNumber(width));
    TRACE("Setting height to " + formatNumber(height));

    // The hooks hold the handler weakly: the static bitmap and the stage can outlive it, and a
    // strong copy would keep it alive through them.
    std::weak_ptr<MP4Handler> self = weak_from_this();
    vlcBitmap->onVideoReady = [self] {
        if (auto h = self.lock()) h->onVLCVideoReady();
    };
    vlcBitmap->onComplete = [self] {
        if (auto h = self.lock()) h->onVLCComplete();
    };
    vlcBitmap->onError = [self] {
        if (auto h = self.lock()) h->onVLCError();
    };
    removeUpdateListener();
    stageRef = stage.weak_from_this();
    updateListener = stage.addEventListener(openfl::Event::ENTER_FRAME, [self](const openfl::Event&) {
        if (auto h = self.lock()) h->update();
    });

    vlcBitmap->repeat = repeat ? -1 : 0;
    vlcBitmap->inWindow = isWindow;
    vlcBitmap->fullscreen = isFullscreen;
    FlxG::addChildBelowMouse(vlcBitmap);

    // Checked only after finishCallback and the bitmap are set, because onVLCError needs both to
    // move on and clean up.
    const auto file = checkFile(path);
    if (!file) {
        TRACE("not a video under assets/videos/: " + path);
        onVLCError();
        return;
    }
    vlcBitmap->play(*file);
    if (outputTo) {
        // With an output sprite the bitmap stays on the stage but invisible; onVLCVideoReady gives
        // its picture to the sprite.
        vlcBitmap->alpha = 0;
        sprite = outputTo;
    }
}

void MP4Handler::update() {
    if (!vlcBitmap) return;
    if ((FlxG::keys.justPressed(FlxKey::ENTER) || FlxG::keys.justPressed(FlxKey::SPACE)) &&
        vlcBitmap->isPlaying) {
        onVLCComplete();
        return;
    }
    vlcBitmap->set_volume(FlxG::sound.volume + 0.3);
    // Overrides the boosted level: at a game volume of 0.5 the video gets 0.8, at 0.1 it is muted
    // instead of getting 0.4.
    if (FlxG::sound.volume <= 0.1) vlcBitmap->set_volume(0);
}

void MP4Handler::onVLCVideoReady() {
    TRACE("video loaded!");
    if (auto s = sprite.lock(); s && vlcBitmap && vlcBitmap->bitmapData) s->loadGraphic(vlcBitmap->bitmapData);
}

void MP4Handler::removeUpdateListener() {
    // The stage may be gone already (the end of the program).
    if (auto stage = stageRef.lock(); stage && updateListener) stage->removeEventListener(updateListener);
    updateListener = 0;
}

void MP4Handler::handOver() {
    if (finishCallback) FlxG::switchState(nextState(finishCallback, false));
    finishCallback = nullptr;
}

void MP4Handler::onVLCComplete() {
    if (isFinishing) return;
    isFinishing = true;
    removeUpdateListener();
    auto bitmap = vlcBitmap;
    if (bitmap) bitmap->stop();
    if (FlxG::camera) FlxG::camera->fade(0xFF000000, 0, false);
    TRACE("Big, Big Chungus, Big Chungus!");
    auto self = shared_from_this();
    FlxTimer::startNew(0.3, [self, bitmap](FlxTimer&) {
        self->handOver();
        if (bitmap) {
            bitmap->dispose();
            if (openfl::Lib::current()->contains(bitmap.get())) openfl::Lib::current()->removeChild(bitmap);
        }
        // The statics are cleared only if they still belong to this cut-scene; a newer one may
        // have replaced them during the delay.
        if (vlcBitmap == bitmap) vlcBitmap = nullptr;
        if (playing == self) playing = nullptr;
    });
}

void MP4Handler::onVLCError() {
    if (isFinishing) return;
    isFinishing = true;
    removeUpdateListener();
    handOver();
    // The bitmap never showed a picture; it goes with its player.
    if (auto bitmap = vlcBitmap) {
        bitmap->dispose();
        if (openfl::Lib::current()->contains(bitmap.get())) openfl::Lib::current()->removeChild(bitmap);
        vlcBitmap = nullptr;
    }
    if (playing.get() == this) playing = nullptr;
}
