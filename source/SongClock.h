#pragma once
#include <memory>

class FlxSound;

// A playing screen's song clock, framed once per update. While its source (the music) plays, a frame's
// song position is the source's position as heard at the frame's clock, and a key press reads the
// position heard at its own stamp: notes, beats and judgements all follow what the player hears, and a
// long frame loses no song time. Otherwise (a count-in, a source that is paused, missing or done) it
// runs on the game clock from where it was, or holds while stopped. Each frame publishes its position
// as Conductor::songPosition for everything that reads the song position.
class SongClock {
public:
    // Voices further than this from the frame's position are brought back to it.
    static constexpr double kResyncMs = 20;

    // The sound the song is heard through; null leaves the game clock alone.
    void setSource(std::shared_ptr<FlxSound> source);
    FlxSound* source() const { return src.get(); }

    // Puts the position at `position` as of clock time clockMs (a count-in's start, a start position),
    // and publishes it.
    void set(double position, double clockMs);
    // Whether the position moves with the game clock while the source is not playing (a count-in);
    // a stopped clock holds.
    void setRunning(bool on);
    bool running() const { return runs; }

    // Takes the frame's clock time and publishes the frame's position.
    void frame(double clockMs);
    // The same at the framework's clock for this frame (FlxGame::frameClockMs).
    void frame();
    // The clock time of the framework's current frame; the framework's clock now without a game.
    static double frameClockNow();
    // The position of the current frame.
    double position() const { return pos; }
    double frameClockMs() const { return frameMs; }
    // The song position heard at a clock time of this frame or the one before (a key press's stamp).
    double timeAt(double clockMs) const;
    // True while the position is the source's.
    bool followingSource() const;

    // Starts the song: the source (and the voices given, which may be null or empty sounds) play from
    // `position` at this frame's clock, sample-aligned, so the position runs on without a jump from the
    // count-in. The source is heard from `position` plus however far the clock is past the frame.
    void startSource(double position, FlxSound* voices);
    // Whether a voice has drifted from the frame's position by more than kResyncMs (strictly), compared
    // at the frame's clock; a source the clock does not follow is compared the same way.
    bool drifted(FlxSound* voice) const;
    // Plays the source and puts the voices (may be null) back on it, aligned to the sample from now on;
    // the frame keeps the source's position at its clock.
    void resync(FlxSound* voices);

    // Conductor::songPosition = the frame's position.
    void publish() const;

private:
    std::shared_ptr<FlxSound> src;
    double pos = 0;
    double frameMs = 0;
    bool runs = false;
};
