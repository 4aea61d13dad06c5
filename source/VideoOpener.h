#pragma once
#include <functional>
#include <memory>

#include "services/WebmPlayer.h"

// Opens background videos and tears old players down on one worker thread: starting libVLC and opening the
// media take about 10 ms, stopping a playing one up to 90 ms, too much for a script's call mid-song. What
// the worker opened reaches the main thread at the next deliver(); the worker is joined at exit.
class VideoOpener {
public:
    using Open = std::function<std::shared_ptr<services::WebmPlayer>()>;
    using Done = std::function<void(std::shared_ptr<services::WebmPlayer>)>;

    // Runs open on the worker; done gets its player (or null) on the main thread. A done that finds its
    // owner gone hands the player to retire.
    static void open(Open open, Done done);
    // Main thread: the player stops following the stage and is dropped on the worker.
    static void retire(std::shared_ptr<services::WebmPlayer> player);
    // Main thread, once a frame: runs the done of every finished open, in the order they were asked for.
    static void deliver();
    // Waits until the worker has nothing left to do (tests and benchmarks).
    static void wait();
    // Drops what was never delivered and joins the worker. It starts again on the next request.
    static void shutdown();
};
