#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flixel/group/FlxGroup.h"

class FlxSprite;
class FlxTween;

// One row of four receptors, the arrows the notes scroll to: lane i's receptor has ID i and the
// animations "static", "pressed" and "confirm". The play screen builds one per side, the chart preview
// and the HUD customiser theirs.
class StrumLine {
public:
    using Receptor = std::shared_ptr<FlxSprite>;

    enum class Entrance {
        // Shown where it stands.
        InPlace,
        // Shown 10 px above its place.
        Raised,
        // Transparent until someone shows it.
        Hidden,
        // Transparent and 10 px up, then eased into place over a second, each lane 0.2 s after the last.
        FadeIn,
    };

    struct Options {
        // 0 the left row (the opponent's), 1 the right half of the screen (the player's).
        int side = 1;
        // The receptors' y before the entrance moves them.
        double y = 0;
        // "pixel" for the pixel sheet of week 6, any other word for the note atlas. None: the note atlas
        // of the "shared" library, whatever the chart's style.
        std::optional<std::string> noteStyle;
        Entrance entrance = Entrance::InPlace;
        // 275 px towards the centre, for the player's lone row when the opponent has none.
        bool towardsCentre = false;
        // Offsets centred on each receptor's frame once it stands.
        bool centreOffsets = false;
    };

    explicit StrumLine(const Options& options);

    // In lane order.
    std::array<Receptor, 4> receptors;
    // The entrance's tweens (FadeIn only). They belong to the screen that was current when the row was
    // built and die with it; nobody needs to cancel them by hand.
    std::vector<std::shared_ptr<FlxTween>> tweens;

    // Adds the four receptors to a group, in lane order.
    void addTo(FlxTypedGroup<FlxSprite>& group) const;

private:
    void skin(FlxSprite& receptor, int lane, const std::string& style) const;
    void plainSkin(FlxSprite& receptor, int lane) const;
};
