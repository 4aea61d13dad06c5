/*
 * Builds the sprites and text of one judged hit, throws them upwards under a downward pull and
 * fades them with tweens. show drives the steps in a fixed order, since the judgement picture is
 * the anchor for the label, the timing text and the digits. The digit list, the current text and
 * its counter live in the screen and are reached through slots, so a later hit or the screen can
 * change what a running fade sees. The tween callbacks hold weak pointers and do nothing once the
 * pop-up is gone; the object must be owned by a shared_ptr for them to work at all.
 */
#include "RatingPopup.h"

#include <algorithm>

#include "Conductor.h"
#include "Paths.h"
#include "Settings.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxTween.h"

namespace {

const char* const kPictures[] = {"sick", "good", "bad",  "shit", "combo", "num0", "num1", "num2",
                                 "num3", "num4", "num5", "num6", "num7",  "num8", "num9"};

// The judgement picture sits left of this point.
double anchorX() { return FlxG::width * 0.55; }

} // namespace

RatingPopup::RatingPopup(bool pixel, Screen screen, Slots slots)
    : pixel(pixel), screen(std::move(screen)), slots(slots) {
    for (const char* name : kPictures)
        image(name);
}

// The returned reference points into the map and stays valid when later names are added, as
// std::map does not move its entries.
const std::string& RatingPopup::image(const std::string& name) {
    auto it = images.find(name);
    if (it == images.end()) {
        // A recorded judgement may name a picture of its own: found on its first showing.
        const std::string key = pixel ? "weeb/pixelUI/" + name + "-pixel" : name;
        // Cached under the plain name, not the path: with pixel set, "sick" is looked up as
        // "weeb/pixelUI/sick-pixel" in week6 but stored as "sick".
        it = images.emplace(name, Paths::image(key, pixel ? Paths::Library("week6") : std::nullopt)).first;
    }
    return it->second;
}

void RatingPopup::show(const Hit& hit, const std::shared_ptr<FlxCamera>& camera, double pixelZoom) {
    std::shared_ptr<FlxSprite> judgement = judgementPicture(hit.rating);
    // Must come before comboLabel, which dereferences the text that this puts in the slot.
    timingText(hit);
    std::shared_ptr<FlxSprite> combo = comboLabel(*judgement);
    // The judgement is built even when it is not shown, because the other pieces take their
    // position from it.
    if (hit.showJudgement) screen.add(judgement);
    // Sizing reads the widths of the unscaled pictures, so it has to precede the updateHitbox
    // calls, which change them.
    sizePictures(*judgement, *combo, pixelZoom);
    FlxText& text = *slots.currentTimingShown;
    text.updateHitbox();
    combo->updateHitbox();
    judgement->updateHitbox();
    text.setCameras({camera});
    combo->setCameras({camera});
    judgement->setCameras({camera});
    digits(hit.combo, *judgement, camera, pixelZoom);
    fadeAfterOneBeat(judgement, combo);
}

std::shared_ptr<FlxSprite> RatingPopup::judgementPicture(const std::string& rating) {
    auto picture = std::make_shared<FlxSprite>();
    picture->loadGraphic(image(rating));
    picture->screenCenter();
    picture->y -= 50;
    // Replaces the centred x, so screenCenter counts for y alone. With a width of 1280 this is 704
    // - 125 = 579.
    picture->x = anchorX() - 125;
    // The HUD-layout customiser's place.
    if (Settings::read(Setting::changedHit)) {
        // A coordinate that was never saved keeps the default worked out above.
        picture->x = Settings::read(Setting::changedHitX).value_or(picture->x);
        picture->y = Settings::read(Setting::changedHitY).value_or(picture->y);
    }
    picture->acceleration().y = 550;
    // y grows downwards, so the picture first rises and then falls: at 140 to 175 px/s against 550
    // px/s², it peaks about 18 to 28 px up after roughly 0.25 to 0.32 s.
    picture->velocity().y -= FlxG::random.int_(140, 175);
    picture->velocity().x -= FlxG::random.int_(0, 10);
    return picture;
}

void RatingPopup::timingText(const Hit& hit) {
    // Only one timing text shows: the last hit's.
    if (slots.currentTimingShown) screen.remove(slots.currentTimingShown, false);
    auto text = std::make_shared<FlxText>(0, 0, 0, "0ms");
    slots.currentTimingShown = text;
    // The counter belongs to the text in the slot, so it starts again with each new one;
    // fadeAfterOneBeat raises it and tests it.
    slots.timeShown = 0;
    // Cyan stays for "sick" and for any rating not tested below.
    uint32_t colour = 0xFF00FFFF;
    if (hit.rating == "shit" || hit.rating == "bad")
        colour = 0xFFFF0000;
    else if (hit.rating == "good")
        colour = 0xFF008000;
    text->color = colour;
    text->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 1);
    text->setText(formatNumber(hit.shownTiming) + "ms");
    text->setSize(20);
    if (hit.showJudgement) screen.add(text);
}

std::shared_ptr<FlxSprite> RatingPopup::comboLabel(const FlxSprite& judgement) {
    auto combo = std::make_shared<FlxSprite>();
    combo->loadGraphic(image("combo"));
    combo->screenCenter();
    combo->x = judgement.x;
    combo->y = judgement.y + 100;
    combo->acceleration().y = 600;
    combo->velocity().y -= 150;
    FlxText& text = *slots.currentTimingShown;
    text.screenCenter();
    text.x = combo->x + 100;
    text.y = judgement.y + 100;
    text.acceleration().y = 600;
    text.velocity().y -= 150;
    combo->velocity().x += FlxG::random.int_(1, 10);
    // The text starts with no sideways speed, so it takes over the label's random drift and the
    // two stay side by side. The label's speed must be drawn first.
    text.velocity().x += combo->velocity().x;
    return combo;
}

// Shrinks both pictures to 0.7 of their width, so 400 becomes 280. Pixel pictures are also
// enlarged by pixelZoom, and their antialiasing is left alone.
void RatingPopup::sizePictures(FlxSprite& judgement, FlxSprite& combo, double pixelZoom) {
    if (!pixel) {
        judgement.setGraphicSize(toInt32Safe(judgement.width * 0.7));
        judgement.antialiasing = Settings::read(Setting::antialiasing);
        combo.setGraphicSize(toInt32Safe(combo.width * 0.7));
        combo.antialiasing = Settings::read(Setting::antialiasing);
    } else {
        judgement.setGraphicSize(toInt32Safe(judgement.width * pixelZoom * 0.7));
        combo.setGraphicSize(toInt32Safe(combo.width * pixelZoom * 0.7));
    }
}

void RatingPopup::digits(int combo, const FlxSprite& judgement, const std::shared_ptr<FlxCamera>& camera,
                         double pixelZoom) {
    // Padded to at least three digits: 7 gives "007", while 1234 keeps its four.
    std::string written = std::to_string(combo);
    while (written.size() < 3)
        written.insert(written.begin(), '0');

    std::weak_ptr<RatingPopup> self = weak_from_this();
    for (size_t i = 0; i < written.size(); ++i) {
        auto num = std::make_shared<FlxSprite>();
        num->loadGraphic(image("num" + std::string(1, written[i])));
        num->screenCenter();
        // The digits stand 43 px apart, at -50, -7 and +36 from the judgement's x for the first
        // three.
        num->x = judgement.x + 43.0 * static_cast<double>(i) - 50;
        num->y = judgement.y + 100;
        num->setCameras({camera});
        if (!pixel) {
            num->antialiasing = Settings::read(Setting::antialiasing);
            num->setGraphicSize(toInt32Safe(num->width * 0.5));
        } else {
            num->setGraphicSize(toInt32Safe(num->width * pixelZoom));
        }
        num->updateHitbox();
        num->acceleration().y = FlxG::random.int_(200, 300);
        num->velocity().y -= FlxG::random.int_(140, 160);
        num->velocity().x = FlxG::random.float_(-5, 5);
        screen.add(num);
        slots.visibleCombos.push_back(num);

        TweenOptions o;
        // crochet is in milliseconds and the delay in seconds, so this waits two beats: 500 gives
        // 1 s, followed by the 0.2 s fade.
        o.startDelay = Conductor::crochet * 0.002;
        std::weak_ptr<FlxSprite> weakNum = num;
        // A digit that has fallen out of the visible list goes at once.
        o.onUpdate = [self, weakNum](FlxTween& tw) {
            auto p = self.lock();
            auto n = weakNum.lock();
            if (!p || !n) return;
            auto& visible = p->slots.visibleCombos;
            if (std::find(visible.begin(), visible.end(), n) == visible.end()) {
                // Cancelled first, so that the tween does not go on fading a digit already taken
                // off the screen.
                tw.cancel();
                p->screen.remove(n, true);
                p->screen.destroyLater(n);
            }
        };
        o.onComplete = [self, weakNum](FlxTween&) {
            auto p = self.lock();
            auto n = weakNum.lock();
            if (!p || !n) return;
            auto& visible = p->slots.visibleCombos;
            // Taken out of the shared list as well, or the list would keep the finished sprite
            // alive and count it towards the limit below.
            visible.erase(std::remove(visible.begin(), visible.end(), n), visible.end());
            p->screen.remove(n, true);
            p->screen.destroyLater(n);
        };
        FlxTween::tween(num, {{"alpha", 0}}, 0.2, o);

        auto& visible = slots.visibleCombos;
        // With three digits the limit is 23: the 24th entry makes two come off the back, the
        // newest first. They leave the screen later, when their own tween's update finds them gone
        // from the list.
        if (visible.size() > written.size() + 20)
            for (size_t k = 0; k + 1 < written.size() && !visible.empty(); ++k)
                visible.pop_back();
    }
}

void RatingPopup::fadeAfterOneBeat(const std::shared_ptr<FlxSprite>& judgement,
                                   const std::shared_ptr<FlxSprite>& combo) {
    std::weak_ptr<RatingPopup> self = weak_from_this();
    TweenOptions ro;
    ro.startDelay = Conductor::crochet * 0.001;
    ro.onUpdate = [self](FlxTween&) {
        auto p = self.lock();
        if (!p) return;
        // Goes through the slot, not a captured text, so a fade still running from an earlier hit
        // also dims and counts for the newest text.
        if (p->slots.currentTimingShown) p->slots.currentTimingShown->alpha -= 0.02;
        p->slots.timeShown++;
    };
    FlxTween::tween(judgement, {{"alpha", 0}}, 0.2, ro);

    TweenOptions co;
    co.startDelay = Conductor::crochet * 0.001;
    std::weak_ptr<FlxSprite> weakJudgement = judgement;
    std::weak_ptr<FlxSprite> weakCombo = combo;
    // Both tweens have the same delay and length, so this one callback clears up for the judgement
    // and the timing text too.
    co.onComplete = [self, weakJudgement, weakCombo](FlxTween&) {
        auto p = self.lock();
        if (!p) return;
        if (auto c = weakCombo.lock()) p->screen.destroyLater(c);
        auto& text = p->slots.currentTimingShown;
        // Counts tween updates, not time: at 12 the text stays, at 20 it goes. text is a reference
        // to the screen's own member, so clearing it tells the next timingText that there is
        // nothing to remove.
        if (text && p->slots.timeShown >= 20) {
            p->screen.remove(text, true);
            text = nullptr;
        }
        if (auto j = weakJudgement.lock()) {
            p->screen.remove(j, true);
            p->screen.destroyLater(j);
        }
    };
    FlxTween::tween(combo, {{"alpha", 0}}, 0.2, co);
}
