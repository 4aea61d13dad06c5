#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "openfl/display/BitmapData.h"
#include "openfl/display/DisplayObject.h"

namespace services {

// Plays a WebM file into a bitmap that a sprite can show. Its events ("play", "complete", "stop", "restart")
// arrive on the main thread. It follows the stage's frames by itself; it is not meant for the display list.
class WebmPlayer : public openfl::DisplayObject {
public:
    static constexpr const char* PLAY = "play";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* STOP = "stop";
    static constexpr const char* RESTART = "restart";

    // Opens a local file (replacing the one before); false, with a log line, when it cannot. The picture gets
    // the file's size. skip is accepted for callers that pass it and changes nothing. Main thread.
    bool load(const std::string& path, bool skip);
    // The slow part of load (the file opened, the picture made): it touches neither the stage nor the
    // renderer, so a worker may run it on a player no other thread holds yet.
    virtual bool prepare(const std::string& path) = 0;
    // Main thread: stops following the stage and lets go of the picture (its texture is the renderer's), so
    // whatever thread drops the player last tears only the decoder down.
    void detach();
    // Main thread: frames from here on (load does this itself).
    void followStage();
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void restart() = 0;
    // false pauses, true plays on.
    virtual void changePlaying(bool playing) = 0;
    virtual void removePause() = 0;

    // The picture; black until frames arrive.
    std::shared_ptr<openfl::BitmapData> bitmapData;

    ~WebmPlayer() override;

    // The picture a file's header asks for, shrunk (keeping its shape) to what the renderer takes, with a
    // log line naming the file; a side the header leaves out gets the fallback.
    static void fitPicture(const std::string& path, int& width, int& height, int fallbackWidth,
                           int fallbackHeight);

protected:
    // Once a stage frame, from the first load on.
    virtual void frame() = 0;
    void fire(const char* type);

private:
    uint64_t frameListener = 0;
    std::weak_ptr<openfl::DisplayObject> stageRef;
};

} // namespace services
