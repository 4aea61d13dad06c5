#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class FlxSprite;
class FlxState;
class VlcBitmap;
namespace openfl {
class DisplayObject;
}

// A full-screen cut-scene from an MP4 file under assets/videos/, skippable with Enter or Space, that hands
// over to the next screen once when it ends (or at once when it cannot play). One cut-scene at a time.
class MP4Handler : public std::enable_shared_from_this<MP4Handler> {
public:
    // Turns pause-on-focus-loss off and stops the music. Hold it in a shared_ptr before playMP4.
    MP4Handler();
    ~MP4Handler();
    MP4Handler(const MP4Handler&) = delete;
    MP4Handler& operator=(const MP4Handler&) = delete;

    // The bitmap of the current cut-scene.
    static std::shared_ptr<VlcBitmap> vlcBitmap;
    // The screen to open once the cut-scene is over; cleared when it has been handed over.
    static std::shared_ptr<FlxState> finishCallback;
    // What wraps the next screen for the switch (the loading screen's getNextState with stopMusic); by
    // default the screen itself.
    static std::function<std::shared_ptr<FlxState>(std::shared_ptr<FlxState> target, bool stopMusic)> nextState;

    // Shows the video on this sprite instead of on the stage; held weakly, so a gone screen's sprite is
    // never touched.
    std::weak_ptr<FlxSprite> sprite;

    void playMP4(const std::string& path, std::shared_ptr<FlxState> callback = nullptr,
                 std::shared_ptr<FlxSprite> outputTo = nullptr, bool repeat = false, bool isWindow = false,
                 bool isFullscreen = false);
    // The absolute path of a local video file under assets/videos/, or nothing for anything else (a URL, a
    // path outside that folder).
    static std::optional<std::string> checkFile(const std::string& fileName);

    void update();
    void onVLCVideoReady();
    // Ends the cut-scene; a second call (a skip while the end is being handled) does nothing.
    void onVLCComplete();
    void onVLCError();

    bool finishing() const { return isFinishing; }

private:
    // Keeps the playing handler alive until its cut-scene has handed over.
    static std::shared_ptr<MP4Handler> playing;
    bool isFinishing = false;
    uint64_t updateListener = 0;
    std::weak_ptr<openfl::DisplayObject> stageRef;
    void removeUpdateListener();
    void handOver();
};
