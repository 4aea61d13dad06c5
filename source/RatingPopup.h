#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FlxBasic;
class FlxCamera;
class FlxSprite;
class FlxText;

// The pop-up of a judged hit on the HUD camera: the judgement picture, the combo digits and the timing
// text, which fly up and fade. Its pictures are found once, for the song's note style, when it is made.
class RatingPopup : public std::enable_shared_from_this<RatingPopup> {
public:
    // The screen's own members that the pop-up keeps current. The screen owns the pop-up, so they
    // outlive it.
    struct Slots {
        std::vector<std::shared_ptr<FlxSprite>>& visibleCombos;
        std::shared_ptr<FlxText>& currentTimingShown;
        int& timeShown;
    };
    // How the pop-up reaches its screen: pieces go on and off it, end after its frame, and the fades
    // belong to it.
    struct Screen {
        std::function<void(const std::shared_ptr<FlxBasic>&)> add;
        std::function<void(const std::shared_ptr<FlxBasic>&, bool splice)> remove;
        std::function<void(const std::shared_ptr<FlxBasic>&)> destroyLater;
    };
    struct Hit {
        std::string rating;
        // The timing written under the combo, in ms.
        double shownTiming = 0;
        // The combo before this hit counts.
        int combo = 0;
        // Bot play shows the digits alone.
        bool showJudgement = true;
    };

    RatingPopup(bool pixel, Screen screen, Slots slots);

    void show(const Hit& hit, const std::shared_ptr<FlxCamera>& camera, double pixelZoom);

private:
    bool pixel;
    Screen screen;
    Slots slots;
    // Image ids by picture name ("sick", "combo", "num7", ...).
    std::map<std::string, std::string, std::less<>> images;

    const std::string& image(const std::string& name);
    std::shared_ptr<FlxSprite> judgementPicture(const std::string& rating);
    void timingText(const Hit& hit);
    std::shared_ptr<FlxSprite> comboLabel(const FlxSprite& judgement);
    void sizePictures(FlxSprite& judgement, FlxSprite& combo, double pixelZoom);
    void digits(int combo, const FlxSprite& judgement, const std::shared_ptr<FlxCamera>& camera,
                double pixelZoom);
    void fadeAfterOneBeat(const std::shared_ptr<FlxSprite>& judgement,
                          const std::shared_ptr<FlxSprite>& combo);
};
