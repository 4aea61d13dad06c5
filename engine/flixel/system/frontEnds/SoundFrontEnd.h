#pragma once

// FlxG.sound: music, the sound list, global volume.
class SoundFrontEnd {
public:
    double volume = 1;
    bool muted = false;

    // Frame step 4: sounds, music and fades.
    void update(double elapsed);
    // Unfocused with autoPause: playing sounds pause, and resume on focus.
    void onFocusLost();
    void onFocusGained();
    // A state switch: sounds that do not persist are destroyed.
    void onStateSwitch();
    // Game shutdown: everything stops and is released.
    void shutdown();
};
