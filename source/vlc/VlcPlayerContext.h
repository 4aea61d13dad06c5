#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vlc/VlcFrameBuffers.h"

struct libvlc_instance_t;
struct libvlc_media_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

// One libVLC player and what its threads share with the main thread: event flags and the frame buffers.
// Made once per video and never moved (libVLC holds its address); everything is released in the destructor.
class VlcPlayerContext {
public:
    // Flag values: 0 never raised, 1 raised by libVLC's event thread, -1 taken by the main thread.
    static constexpr int RAISED = 1;
    static constexpr int TAKEN = -1;

    VlcPlayerContext();
    ~VlcPlayerContext();
    VlcPlayerContext(const VlcPlayerContext&) = delete;
    VlcPlayerContext& operator=(const VlcPlayerContext&) = delete;

    // Options added to every new libVLC instance, after the game's own.
    static std::vector<std::string>& instanceOptions();
    // Whether the game's sounds reach a device; asked when an instance starts.
    static std::function<bool()> gameHasAudioDevice;
    // What a new instance starts with: quiet, with no audio output when the game has no device, then
    // instanceOptions.
    static std::vector<std::string> startOptions(bool hasAudioDevice);

    // False when libVLC could not start (no plugins, for instance).
    bool ready() const { return instance != nullptr; }

    // Opens a local file by its path (never a network location) with the repeat count; false when libVLC
    // refuses it. A later open replaces the media of the same player.
    bool openPath(const std::string& path, int repeat);
    // Decoding into the frame buffers. width and height, when above 0, are the picture size to scale to.
    void decodeIntoBuffers(int width = 0, int height = 0);
    void attachEvents();

    void play();
    void togglePause();
    void setPause(bool paused);
    void stop();
    void setPosition(float fraction);
    void setTime(int64_t ms);
    // On libVLC's 0-100 scale, capped at 100; the capped value is returned.
    double setVolume(double volume);
    int getVolume() const;
    int64_t getTime() const;
    double getFps() const;
    int64_t getLength() const;
    int64_t getDuration() const;
    // The video's size, or false before the picture is known.
    bool videoSize(unsigned& width, unsigned& height) const;
    void setFullscreen(bool on);
    bool hasPlayer() const { return player != nullptr; }

    // Takes a flag raised since the last take; true once per raise (two raises before a take count once).
    static bool take(std::atomic<int>& flag) {
        int expected = RAISED;
        return flag.compare_exchange_strong(expected, TAKEN);
    }

    std::atomic<int> playingFlag{0}, pausedFlag{0}, stoppedFlag{0}, endReachedFlag{0};
    std::atomic<int> timeMs{0};
    std::atomic<int> errorFlag{0}, seekableFlag{0}, openingFlag{0}, bufferingFlag{0}, forwardFlag{0},
        backwardFlag{0};
    int repeat = 0;

    VlcFrameBuffers buffers;

private:
    libvlc_instance_t* instance = nullptr;
    libvlc_media_t* media = nullptr;
    libvlc_media_player_t* player = nullptr;
    bool eventsAttached = false;
    int wantedWidth = 0, wantedHeight = 0;

    void releaseMedia();
    static void onEvent(const libvlc_event_t* event, void* opaque);
    static unsigned onFormat(void** opaque, char* chroma, unsigned* width, unsigned* height,
                             unsigned* pitches, unsigned* lines);
    static void onCleanup(void* opaque);
    static void* onLock(void* opaque, void** planes);
    static void onUnlock(void* opaque, void* picture, void* const* planes);
};
