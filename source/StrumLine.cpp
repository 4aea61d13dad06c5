/*
 * Builds a row of four arrow receptors, dresses them from the pixel sheet or a note atlas, and
 * places them. The constructor takes each lane through the same order: graphic and animations,
 * hitbox, entrance, then the shifts in x. The skin functions add only the lane's own x step, so
 * the side and centre shifts come on top of it. The finished sprites stay in receptors and are
 * shared with the groups that addTo fills.
 */
#include "StrumLine.h"

#include "Note.h"
#include "Paths.h"
#include "PlayState.h"
#include "Settings.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"

namespace {

// Both tables are indexed by lane: lane 0 is LEFT and purple, lane 3 RIGHT and red. The suffix
// completes the atlas prefixes, so lane 0 reads "arrowLEFT", "left press" and "left confirm".
const char* const kSuffix[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
const char* const kColour[4] = {"purple", "blue", "green", "red"};

} // namespace

StrumLine::StrumLine(const Options& options) {
    for (int i = 0; i < 4; ++i) {
        auto receptor = std::make_shared<FlxSprite>(0, options.y);
        if (options.noteStyle)
            skin(*receptor, i, *options.noteStyle);
        else
            plainSkin(*receptor, i);
        // The skins scale through setGraphicSize, which leaves width and height as they were;
        // updateHitbox brings them into line with the scaled size.
        receptor->updateHitbox();
        receptor->scrollFactor.set(0, 0);
        switch (options.entrance) {
        case Entrance::InPlace:
            break;
        case Entrance::Raised:
            receptor->y -= 10;
            receptor->alpha = 1;
            break;
        case Entrance::Hidden:
            receptor->alpha = 0;
            break;
        case Entrance::FadeIn: {
            receptor->alpha = 0;
            receptor->y -= 10;
            TweenOptions o;
            o.ease = FlxEase::circOut;
            // Lanes start at 0.5, 0.7, 0.9 and 1.1 s. The target is y + 10 because y was just
            // lifted by 10: a row at 50 starts at 40 and ends at 50.
            o.startDelay = 0.5 + 0.2 * i;
            tweens.push_back(FlxTween::tween(receptor, {{"y", receptor->y + 10}, {"alpha", 1}}, 1, o));
            break;
        }
        }
        receptor->ID = i;
        receptor->animation.play("static");
        receptor->x += 50;
        // On a 1280 px wide screen, lane 0 of side 1 lands at 50 + 640 = 690, or at 415 with
        // towardsCentre.
        receptor->x += (FlxG::width / 2.0) * options.side;
        if (options.towardsCentre) receptor->x -= 275;
        // The centring measures the current frame, so it comes after "static" is playing.
        if (options.centreOffsets) receptor->centerOffsets();
        receptors[static_cast<size_t>(i)] = std::move(receptor);
    }
}

void StrumLine::addTo(FlxTypedGroup<FlxSprite>& group) const {
    for (const Receptor& r : receptors)
        group.add(r);
}

void StrumLine::skin(FlxSprite& receptor, int lane, const std::string& style) const {
    if (style == "pixel") {
        receptor.loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels", std::string("week6")), true, 17, 17);
        receptor.animation.add("green", {6});
        receptor.animation.add("red", {7});
        receptor.animation.add("blue", {5});
        receptor.animation.add("purplel", {4});
        receptor.setGraphicSize(toInt32Safe(receptor.width * PlayState::daPixelZoom));
        receptor.x += Note::swagWidth * lane;
        // Frame numbers for one lane step by four: lane 2 uses 2 at rest, 6 and 10 pressed, 14 and
        // 18 confirmed.
        receptor.animation.add("static", {lane});
        receptor.animation.add("pressed", {4 + lane, 8 + lane}, 12, false);
        receptor.animation.add("confirm", {12 + lane, 16 + lane}, 24, false);
        return;
    }
    receptor.setFrames(Paths::getSparrowAtlas("NOTE_assets"));
    for (int k = 0; k < 4; ++k)
        receptor.animation.addByPrefix(kColour[k], std::string("arrow") + kSuffix[k]);
    const std::string suffix = kSuffix[lane];
    const std::string d = strings::toLower(suffix);
    receptor.animation.addByPrefix("static", "arrow" + suffix);
    receptor.animation.addByPrefix("pressed", d + " press", 24, false);
    receptor.animation.addByPrefix("confirm", d + " confirm", 24, false);
    receptor.x += Note::swagWidth * lane;
    receptor.antialiasing = Settings::read(Setting::antialiasing);
    receptor.setGraphicSize(toInt32Safe(receptor.width * 0.7));
}

void StrumLine::plainSkin(FlxSprite& receptor, int lane) const {
    receptor.setFrames(Paths::getSparrowAtlas("NOTE_assets", std::string("shared")));
    receptor.animation.addByPrefix("green", "arrowUP");
    receptor.animation.addByPrefix("blue", "arrowDOWN");
    receptor.animation.addByPrefix("purple", "arrowLEFT");
    receptor.animation.addByPrefix("red", "arrowRIGHT");
    receptor.antialiasing = Settings::read(Setting::antialiasing);
    receptor.setGraphicSize(toInt32Safe(receptor.width * 0.7));
    receptor.x += lane * Note::swagWidth;
    const std::string suffix = kSuffix[lane];
    const std::string d = strings::toLower(suffix);
    receptor.animation.addByPrefix("static", "arrow" + suffix);
    receptor.animation.addByPrefix("pressed", d + " press", 24, false);
    receptor.animation.addByPrefix("confirm", d + " confirm", 24, false);
}
