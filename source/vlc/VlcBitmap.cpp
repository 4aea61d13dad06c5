/*
 * Runs a libVLC player behind a display-list bitmap by polling. Joining the stage creates the
 * player context and the per-frame listener; play then opens a file, and libVLC's events come back
 * as flags that checkFlags turns into status methods and owner callbacks. The first playing flag
 * sizes the picture, after which uploadFrame sends new frames to its texture. An owner callback
 * may dispose the bitmap, so code that goes on after one has to test live() again.
 */
#include "vlc/VlcBitmap.h"

#include <exception>
#include <stdexcept>

#include "core/Log.h"
#include "core/Numbers.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"
#include "vlc/VlcPlayerContext.h"

namespace {
// A callback may dispose the bitmap, which clears the callbacks: run a copy.
void call(const VlcBitmap::Callback& c) {
    if (!c) return;
    VlcBitmap::Callback keep = c;
    keep();
}
} // namespace

VlcBitmap::VlcBitmap() : openfl::Bitmap(nullptr, true) {
    addedListener =
        addEventListener(openfl::Event::ADDED_TO_STAGE, [this](const openfl::Event&) { onAddedToStage(); });
}

VlcBitmap::~VlcBitmap() {
    if (!isDisposed) dispose();
}

void VlcBitmap::onAddedToStage() {
    removeEventListener(addedListener);
    addedListener = 0;
    if (libvlc || isDisposed) return;
    libvlc = std::make_unique<VlcPlayerContext>();
    // Listeners on the stage outlive nothing: they hold the bitmap weakly and are removed by dispose.
    std::weak_ptr<openfl::DisplayObject> self = weak_from_this();
    // The weak pointer locks only while a shared_ptr owns the bitmap; without such an owner,
    // neither resizing nor polling would happen.
    auto& stage = openfl::Lib::stage();
    stageRef = stage.weak_from_this();
    resizeListener = stage.addEventListener(openfl::Event::RESIZE, [self](const openfl::Event&) {
        if (auto b = std::static_pointer_cast<VlcBitmap>(self.lock())) b->onResize();
    });
    enterFrameListener = stage.addEventListener(openfl::Event::ENTER_FRAME, [self](const openfl::Event&) {
        if (auto b = std::static_pointer_cast<VlcBitmap>(self.lock())) b->vLoop();
    });
}

// Fits the picture to the stage height at 16:9, so a height of 720 gives a width of 1280. Going
// through the setters replaces the size requested before.
void VlcBitmap::onResize() {
    const double h = openfl::Lib::stage().stageHeight;
    setHeight(h);
    setWidth(h * 1.7777777777777777);
}

void VlcBitmap::setWidth(double w) {
    requestedWidth = w;
    openfl::Bitmap::setWidth(w);
}

void VlcBitmap::setHeight(double h) {
    requestedHeight = h;
    openfl::Bitmap::setHeight(h);
}

void VlcBitmap::play(const std::optional<std::string>& path) {
    if (!libvlc) {
        TRACE("the video bitmap must be on the stage before it plays");
        return;
    }
    if (!libvlc->ready()) {
        // No libVLC: the owner hears an error on the next frame, as for a file that cannot be opened.
        libvlc->errorFlag = VlcPlayerContext::RAISED;
    } else if (path) {
        TRACE("settin' path: " + *path);
        if (!libvlc->openPath(*path, repeat)) {
            libvlc->errorFlag = VlcPlayerContext::RAISED;
        } else {
            // Buffers and events are hooked up before playback starts, so that the first frame and
            // the first playing event are not missed. In window mode no frames reach the buffers.
            if (!inWindow) libvlc->decodeIntoBuffers();
            libvlc->attachEvents();
            libvlc->play();
            if (inWindow)
                libvlc->setFullscreen(fullscreen);
            else
                libvlc->setVolume(0);
        }
    } else {
        libvlc->play();
    }
    // Runs after a failed open as well; onError then follows from the next checkFlags.
    call(onPlay);
}

void VlcBitmap::pause() {
    isPlaying = false;
    if (live()) libvlc->togglePause();
    call(onPause);
}

void VlcBitmap::resume() {
    // Set here because statusOnPlaying ignores playing flags once the video has been initialised.
    isPlaying = true;
    if (live()) libvlc->togglePause();
    call(onResume);
}

void VlcBitmap::stop() {
    isPlaying = false;
    if (live()) libvlc->stop();
    call(onStop);
}

void VlcBitmap::seek(double position) {
    if (live()) libvlc->setPosition(static_cast<float>(position));
    call(onSeek);
}

// Scales 0-1 to libVLC's percentage, so 0.5 becomes 50. Before the video is ready the call has no
// effect.
void VlcBitmap::applyVolume(double v) {
    if (live() && initComplete) libvlc->setVolume(v * 100);
}

void VlcBitmap::setVolume(double v) { applyVolume(v); }

// Stores the value too, so a volume set before the video is ready is applied by videoInitComplete.
// setVolume does not store it.
double VlcBitmap::set_volume(double v) {
    applyVolume(v);
    volume = v;
    return v;
}

double VlcBitmap::getVolume() const { return live() && initComplete ? libvlc->getVolume() : 0; }

double VlcBitmap::getFPS() const { return live() && initComplete ? libvlc->getFps() : 0; }

int VlcBitmap::getTime() const {
    return live() && initComplete ? static_cast<int>(static_cast<uint32_t>(libvlc->getTime())) : 0;
}

void VlcBitmap::removeStageListeners() {
    // The stage may be gone already (the end of the program).
    auto stage = stageRef.lock();
    for (uint64_t* h : {&enterFrameListener, &resizeListener}) {
        if (stage && *h) stage->removeEventListener(*h);
        *h = 0;
    }
    if (addedListener) removeEventListener(addedListener);
    addedListener = 0;
}

// Stops playback and polling, then drops the callbacks, so the owner hears nothing more from this
// bitmap. It can be called again, since the context is tested and the listener handles are zeroed.
// After it, live() is false and a later play only logs.
void VlcBitmap::dispose() {
    if (libvlc) libvlc->stop();
    removeStageListeners();
    for (Callback* c : {&onVideoReady, &onPlay, &onStop, &onPause, &onResume, &onSeek, &onBuffer, &onProgress,
                        &onOpening, &onComplete, &onError})
        *c = nullptr;
    isDisposed = true;
    isPlaying = false;
    // Releasing the context joins libVLC's threads and frees the buffers.
    libvlc.reset();
}

void VlcBitmap::vLoop() {
    checkFlags();
    uploadFrame();
}

// Turns raised flags into status calls in a fixed order on the main thread. live() is tested
// between steps because a callback may have disposed the bitmap and freed libvlc.
void VlcBitmap::checkFlags() {
    using C = VlcPlayerContext;
    if (!live()) return;
    if (C::take(libvlc->playingFlag)) statusOnPlaying();
    if (!live()) return;
    if (C::take(libvlc->pausedFlag)) statusOnPaused();
    if (!live()) return;
    if (C::take(libvlc->stoppedFlag)) statusOnStopped();
    if (!live()) return;
    if (C::take(libvlc->endReachedFlag)) statusOnEndReached();
    if (!live()) return;
    // The time is not taken like a flag: once it has left -1, onProgress runs on every poll, even
    // if the time has not moved.
    if (libvlc->timeMs != -1) statusOnTimeChanged(libvlc->timeMs);
    if (!live()) return;
    if (C::take(libvlc->errorFlag)) statusOnError();
    if (!live()) return;
    if (C::take(libvlc->seekableFlag)) statusOnSeekableChanged(0);
    if (!live()) return;
    if (C::take(libvlc->openingFlag)) statusOnOpening();
    if (!live()) return;
    if (C::take(libvlc->bufferingFlag)) statusOnBuffering();
    if (!live()) return;
    C::take(libvlc->forwardFlag);
    C::take(libvlc->backwardFlag);
}

void VlcBitmap::statusOnOpening() {
    call(onOpening);
}

void VlcBitmap::statusOnBuffering() {
    TRACE("buffering");
    call(onBuffer);
}

// Only the first playing flag builds the picture. initComplete is set before videoInitComplete so
// that volume calls made from onVideoReady already reach libVLC.
void VlcBitmap::statusOnPlaying() {
    if (initComplete) return;
    isPlaying = true;
    initComplete = true;
    videoInitComplete();
}

void VlcBitmap::statusOnPaused() {
    isPlaying = false;
    call(onPause);
}

void VlcBitmap::statusOnStopped() {
    isPlaying = false;
    call(onStop);
}

void VlcBitmap::statusOnEndReached() {
    isPlaying = false;
    call(onComplete);
}

void VlcBitmap::statusOnTimeChanged(int newTime) {
    time = newTime;
    call(onProgress);
}

void VlcBitmap::statusOnSeekableChanged(int) {
    call(onSeek);
}

void VlcBitmap::statusOnError() {
    TRACE("VLC ERROR - File not found?");
    call(onError);
}

// Replaces the bitmap data for a new picture format; 1280 x 720 gives a frameSize of 3,686,400
// bytes. A display size that was already requested is kept, otherwise the video's own size is
// used.
void VlcBitmap::buildPicture(int w, int h) {
    videoWidth = w;
    videoHeight = h;
    if (bitmapData) bitmapData->dispose();
    bitmapData = std::make_shared<openfl::BitmapData>(w, h, true, 0);
    frameRect = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    frameSize = w * h * 4;
    smoothing = true;
    setWidth(requestedWidth.value_or(w));
    setHeight(requestedHeight.value_or(h));
}

void VlcBitmap::videoInitComplete() {
    unsigned w = 0, h = 0;
    libvlc->videoSize(w, h);
    duration = static_cast<double>(libvlc->getDuration());
    length = static_cast<double>(libvlc->getLength());
    buildPicture(static_cast<int>(w), static_cast<int>(h));
    libvlc->setVolume(volume * 100);
    // Comes last, so the owner sees size, duration and length filled in, and nothing here touches
    // libvlc if the callback disposes the bitmap.
    call(onVideoReady);
}

void VlcBitmap::uploadFrame() {
    if (!live()) return;
    const int now = openfl::Lib::getTimer();
    // With polls about 17 ms apart, the one at 17 ms is skipped and the one at 34 ms goes through.
    if (now - oldTime < 29) return;
    oldTime = now;
    if (!isPlaying || !bitmapData) return;
    int newWidth = videoWidth, newHeight = videoHeight;
    try {
        auto* r = render::Renderer::active();
        libvlc->buffers.readNewest([&](const uint8_t* bytes, int w, int h, uint64_t serial) {
            // A frame of another size must not go into the present texture. Its serial is not
            // recorded, so the same frame can still be sent once buildPicture has made a matching
            // picture.
            if (w != videoWidth || h != videoHeight) {
                newWidth = w;
                newHeight = h;
                return;
            }
            if (serial == shownSerial) return;
            shownSerial = serial;
            ++uploads;
            if (r) r->uploadOpaqueBgrx(bitmapData->texture(), w, h, bytes);
        });
    } catch (const std::exception& e) {
        TRACE(std::string("error: ") + e.what());
        throw std::runtime_error("render broke xd");
    }
    // The picture format changed: a new picture of the new size now, its frames from the next upload on.
    if (newWidth != videoWidth || newHeight != videoHeight) buildPicture(newWidth, newHeight);
}
