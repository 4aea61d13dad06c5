#pragma once
#include "services/WebmPlayer.h"

namespace services {

// The player for machines that cannot decode the video: it shows black for the file's length, with the
// events a real player would send.
class NullWebmPlayer : public WebmPlayer {
public:
    bool prepare(const std::string& path) override;
    void play() override;
    void stop() override;
    void restart() override;
    void changePlaying(bool playing) override;
    void removePause() override;

    double lengthMs() const { return length; }
    double positionMs() const { return position; }

protected:
    void frame() override;

private:
    double length = 0;
    double position = 0;
    bool running = false;
    bool paused = false;
    bool playPending = false;
    int lastTick = 0;
};

} // namespace services
