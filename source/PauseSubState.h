#pragma once
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatSubstate.h"
#include "flixel/group/FlxGroup.h"

class Alphabet;
class FlxSound;
class FlxText;

// The pause overlay: resume, restart the song, or leave it; Left and Right shift the song's own offset,
// kept in the name of the offset file in the song's data folder.
class PauseSubState : public MusicBeatSubstate {
public:
    PauseSubState(double x, double y);

    std::shared_ptr<FlxTypedGroup<Alphabet>> grpMenuShit;
    std::vector<std::string> menuItems{"Resume", "Restart Song", "Exit to menu"};
    int curSelected = 0;
    std::shared_ptr<FlxSound> pauseMusic;
    std::shared_ptr<FlxText> perSongOffset;
    bool offsetChanged = false;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void changeSelection(int change = 0);
    void changeOffset(int delta);

    // The folder of the song's offset file.
    static std::string offsetFolder();
    // Moves the offset file from the old value's name to the new one's; when there is nothing to move,
    // makes the new one. False when neither works.
    static bool moveOffsetFile(const std::string& folder, double from, double to);

private:
    void buildItems();
    // Restart and exit end the song's background video.
    void stopVideo();
};
