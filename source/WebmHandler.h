#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/Properties.h"
#include "services/WebmPlayer.h"

// A song's background video: a WebM player with the flags the play screen and the modchart callbacks read.
// Without a readable file it plays nothing: every operation is then harmless. By name: the path and the flags
// (read-only: the player's events set them) and the operations.
class WebmHandler : public PropertyHolder, public std::enable_shared_from_this<WebmHandler> {
public:
    // Makes the player makePlayer uses: libVLC's when it starts on this machine, else one that shows black
    // for the file's length. Headless runs get the latter.
    static std::function<std::shared_ptr<services::WebmPlayer>()> makeWebmPlayer;

    std::shared_ptr<services::WebmPlayer> webm;
    std::string vidPath;
    bool initialized = false;
    bool stopped = false;
    bool restarted = false;
    bool played = false;
    bool ended = false;
    bool paused = false;

    // A non-empty path becomes the one to load.
    void source(const std::string& path);
    // Hold the handler in a shared_ptr first. The file must be a video under assets/videos/ that exists;
    // otherwise a log line, and the song plays without a background video.
    void makePlayer();
    // Loads the current path into the existing player.
    void updatePlayer();
    // makePlayer then updatePlayer to path, with the slow part on the video worker. On the main thread, once
    // the worker is done: the player goes unless the handler is still there and wanted says yes; a taken
    // player (or none, when the files could not be opened) is then handed to ready.
    void makePlayerInBackground(const std::string& path, std::function<bool()> wanted,
                                std::function<void(WebmHandler&)> ready);
    // Hands the player to the video worker to be torn down; the handler plays nothing afterwards.
    void retirePlayer();
    void play();
    void stop();
    void restart();
    void pause();
    void resume();
    void togglePause();
    void clearPause();
    void hide();
    void show();
    void alpha();
    void unalpha();
    // Places the player on the game's letterbox.
    void update(double elapsed);

    void onPlay();
    void onStop();
    void onRestart();
    void onEnd();

    // The picture a sprite shows, or null without a video.
    std::shared_ptr<openfl::BitmapData> bitmapData() const { return webm ? webm->bitmapData : nullptr; }

    const PropertyTable& propertyTable() const override;

private:
    // The checked local file for a path, or empty with a log line.
    static std::string checkedPath(const std::string& path);
    // Main thread: the player follows the stage and sends its events here.
    void adopt(std::shared_ptr<services::WebmPlayer> player);
};
