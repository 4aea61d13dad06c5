#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "openfl/display/Bitmap.h"
#include "openfl/geom/Rectangle.h"

class VlcPlayerContext;

// A bitmap that plays one local video file through libVLC. libVLC's threads raise flags and decode into two
// buffers; on each frame the main thread turns the flags into the owner's callbacks and sends the newest
// frame straight to the picture's texture (at most once every 29 ms). Add it to the stage before play.
class VlcBitmap : public openfl::Bitmap {
public:
    using Callback = std::function<void()>;

    VlcBitmap();
    ~VlcBitmap() override;

    int videoWidth = 0;
    int videoHeight = 0;
    // -1 repeats for ever.
    int repeat = 0;
    double duration = 0;
    double length = 0;
    bool inWindow = false;
    bool fullscreen = false;
    bool initComplete = false;
    bool isPlaying = false;
    bool isDisposed = false;
    int time = 0;

    Callback onVideoReady, onPlay, onStop, onPause, onResume, onSeek, onBuffer, onProgress, onOpening,
        onComplete, onError;

    // Opens and starts a local file (a path, not a URL); an empty path restarts the media already open.
    void play(const std::optional<std::string>& path);
    void pause();
    void resume();
    void stop();
    // A fraction of the media, 0 to 1.
    void seek(double position);
    // 0-1 scale; reaches libVLC as v x 100 (capped at 100) once the video is ready.
    void setVolume(double v);
    double get_volume() const { return volume; }
    double set_volume(double v);
    double getVolume() const;
    double getFPS() const;
    int getTime() const;
    void dispose();

    // The owner's requested size; 0 when never set.
    double width() const override { return requestedWidth.value_or(0); }
    double height() const override { return requestedHeight.value_or(0); }
    void setWidth(double w) override;
    void setHeight(double h) override;

    // One frame of polling: the flags, then the picture.
    void vLoop();
    void checkFlags();
    // Sends the newest frame to the picture's texture (render() is the display list's drawing).
    void uploadFrame();

    void statusOnOpening();
    void statusOnBuffering();
    void statusOnPlaying();
    void statusOnPaused();
    void statusOnStopped();
    void statusOnEndReached();
    void statusOnTimeChanged(int newTime);
    void statusOnSeekableChanged(int value);
    void statusOnError();

    // Frames sent to the texture so far (each new frame once).
    uint64_t framesUploaded() const { return uploads; }

private:
    std::unique_ptr<VlcPlayerContext> libvlc;
    double volume = 1;
    int frameSize = 0;
    openfl::Rectangle frameRect;
    int oldTime = 0;
    std::optional<double> requestedWidth, requestedHeight;
    uint64_t addedListener = 0, enterFrameListener = 0, resizeListener = 0;
    std::weak_ptr<openfl::DisplayObject> stageRef;
    uint64_t shownSerial = 0;
    uint64_t uploads = 0;

    void onAddedToStage();
    void onResize();
    void videoInitComplete();
    // New bitmap data and frame sizes for a picture of this size (main thread).
    void buildPicture(int width, int height);
    void applyVolume(double v);
    void removeStageListeners();
    // True while the context can still be used (a callback may have disposed the bitmap).
    bool live() const { return !isDisposed && libvlc != nullptr; }
};
