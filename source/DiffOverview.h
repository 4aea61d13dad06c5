#pragma once
#include <memory>
#include <vector>

#include "SongClock.h"
#include "core/Json.h"
#include "flixel/FlxSubState.h"
#include "flixel/group/FlxGroup.h"

class FlxCamera;
class FlxSound;
class FlxSprite;
class Note;

// A self-running preview of a chart over the free-play menu: the song plays and the player's notes scroll
// up to four receptors on a zoomed-out camera. Nothing is judged. Space (or a pad's X) leaves it.
class DiffOverview : public FlxSubState {
public:
    // Previews the free-play menu's selected song at its selected difficulty (FreeplayState's statics);
    // without a chart there the overlay closes again at once. Marks itself in FreeplayState::openedPreview.
    explicit DiffOverview(uint32_t bgColor = 0);

    static std::shared_ptr<FlxTypedGroup<FlxSprite>> playerStrums;

    std::shared_ptr<FlxSprite> blackBox;
    json::Value SONG;
    std::shared_ptr<FlxSprite> strumLine;
    std::shared_ptr<FlxCamera> camHUD;
    bool stopDoingShit = false;
    int currentStep = 0;
    int oldStep = 0;
    int frames = 0;
    std::shared_ptr<FlxSound> vocals;
    std::shared_ptr<FlxTypedGroup<Note>> notes;
    std::vector<std::shared_ptr<Note>> unspawnNotes;

    void create() override;
    void update(double elapsed) override;

    void generateSong();
    static int sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b);
    void updateCurStep();
    void stepHit();
    void resyncVocals();
    // Fades everything out, then closes the overlay; the instrumental keeps playing.
    void quit();
    void endSong() {}
    void destroy() override;

private:
    // Follows the instrumental as heard once the warm-up is over.
    SongClock songClock;
    std::vector<std::shared_ptr<FlxCamera>> ownCameras;
    std::vector<std::shared_ptr<FlxCamera>> previousDefaults;
    // The music whose completion this preview set.
    std::weak_ptr<FlxSound> completionOf;
};
