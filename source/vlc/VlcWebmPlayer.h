#pragma once
#include <cstdint>
#include <memory>

#include "services/WebmPlayer.h"

class VlcPlayerContext;

// The WebM player over libVLC: decoded at the size of its picture (so the picture never changes size under
// a sprite), the newest frame sent to the picture's texture at most once every 29 ms.
class VlcWebmPlayer : public services::WebmPlayer {
public:
    VlcWebmPlayer();
    ~VlcWebmPlayer() override;

    // False when libVLC could not start on this machine.
    bool ready() const;

    bool prepare(const std::string& path) override;
    void play() override;
    void stop() override;
    void restart() override;
    void changePlaying(bool playing) override;
    void removePause() override;

    uint64_t framesUploaded() const { return uploads; }

protected:
    void frame() override;

private:
    std::unique_ptr<VlcPlayerContext> vlc;
    bool restarting = false;
    int oldTime = 0;
    uint64_t shownSerial = 0;
    uint64_t uploads = 0;
};
