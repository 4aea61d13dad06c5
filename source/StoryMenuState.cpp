/*
 * Runs the story mode menu: the player picks a week and a difficulty, and the choice starts
 * PlayState on that week's songs. create builds the sprites and update reads the input, passing it
 * to changeWeek, changeDifficulty or selectWeek. These share curWeek and curDifficulty, which also
 * decide the score shown. selectWeek fills PlayState's static fields and loads the first chart
 * before it switches, either through a timer or through the intro film. The week lists are matched
 * by index, so a new week needs an entry in weekData, weekCharacters and the names file.
 */
#include "StoryMenuState.h"

#include <cmath>
#include <cstdlib>

#include "Conductor.h"
#include "Controls.h"
#include "CoolUtil.h"
#include "DiscordClient.h"
#include "Highscore.h"
#include "LoadingState.h"
#include "MP4Handler.h"
#include "MainMenuState.h"
#include "MenuCharacter.h"
#include "MenuItem.h"
#include "Paths.h"
#include "PlayState.h"
#include "Settings.h"
#include "Song.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/addons/transition/FlxTransitionableState.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepad.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/util/FlxTimer.h"
#include "lime/app/Application.h"

// Static, so it outlives the menu and unlockNextWeek can use it from elsewhere. create rebuilds it
// from the saved setting.
std::vector<bool> StoryMenuState::weekUnlocked = {true};

std::vector<std::vector<std::string>> StoryMenuState::weekData() {
    return {{"Hieroglyphic-Asshole", "Pharaoh-Fury", "Midlife-Tantrum"}};
}

// A names file that cannot be read is not fatal: the list stays empty and update shows a blank
// title.
StoryMenuState::StoryMenuState() {
    try {
        weekNames = CoolUtil::coolTextFile(Paths::txt("data/weekNames"));
    } catch (const std::exception& e) {
        TRACE(std::string("no week names: ") + e.what());
    }
    // One row per week, naming the left, middle and right character in that order.
    weekCharacters = {{"drevmaw", "bf", "gf"}};
}

std::shared_ptr<FlxState> StoryMenuState::freshInstance() const { return std::make_shared<StoryMenuState>(); }

// The setting stores how many weeks are open beyond the first, so a stored 2 gives three entries.
// With nothing stored, zero or a negative number, only the first week is open.
std::vector<bool> StoryMenuState::unlockWeeks() const {
    std::vector<bool> weeks = {true};
    if (auto n = Settings::read(Setting::weekUnlocked)) {
        const int count = toInt32Safe(std::trunc(*n));
        for (int i = 0; i < count; ++i)
            weeks.push_back(true);
    }
    return weeks;
}

// Opens the week after the one just beaten, but only if that was the newest open one, so replaying
// an earlier week adds nothing. With one week open and 0 stored, beating week 0 grows the list to
// two entries and stores 1.
void StoryMenuState::unlockNextWeek(int week) {
    const auto stored = Settings::read(Setting::weekUnlocked);
    if (week <= static_cast<int>(weekData().size()) - 1 && stored && *stored == week) {
        weekUnlocked.push_back(true);
        TRACE("Week " + formatNumber(week) + " beat (Week " + formatNumber(week + 1) + " unlocked)");
    }
    // Written whether or not a week was added, from the list's length, so weekUnlocked must
    // already reflect the saved progress or that progress would be overwritten.
    Settings::writeInt(Setting::weekUnlocked, static_cast<int>(weekUnlocked.size()) - 1);
    FlxG::save.flush();
}

// An index below zero or past the list counts as locked.
bool StoryMenuState::weekIsUnlocked(int week) const {
    return week >= 0 && week < static_cast<int>(weekUnlocked.size()) &&
           weekUnlocked[static_cast<size_t>(week)];
}

// Moves a shown score part of the way to its target. With factor 0.5, 0 runs towards 1000 as 500,
// 750, 875, 937, 968, 984, then lands on 1000.
int StoryMenuState::easeScore(int shown, int target, double factor) {
    int next = toInt32Safe(std::floor(shown + (target - shown) * factor));
    // Without this jump the rounding down would stall a rising score: 999 heading for 1000 gives
    // 999.5, which becomes 999 again.
    if (std::abs(next - target) <= 10) next = target;
    return next;
}

void StoryMenuState::create() {
    // Must come before the rows are built, as they ask weekIsUnlocked about locks and brightness.
    weekUnlocked = unlockWeeks();
    DiscordClient::changePresence("In the Story Mode Menu", "");
    transIn = FlxTransitionableState::defaultTransIn;
    transOut = FlxTransitionableState::defaultTransOut;
    // Restarts the menu music only if it exists and has stopped; music still playing carries on
    // without a break.
    if (FlxG::sound.music && !FlxG::sound.music->playing()) {
        FlxG::sound.playMusic(Paths::music("freakyMenu"));
        Conductor::changeBPM(102);
    }
    persistentUpdate = persistentDraw = true;
    const bool smooth = Settings::read(Setting::antialiasing);

    scoreText = std::make_shared<FlxText>(10, 10, 0, "SCORE: 49324858", 36);
    scoreText->setFormat("VCR OSD Mono", 32);
    txtWeekTitle = std::make_shared<FlxText>(FlxG::width * 0.7, 10, 0, "", 32);
    txtWeekTitle->setFormat("VCR OSD Mono", 32, 0xFFFFFFFF, "right");
    txtWeekTitle->alpha = 0.7;
    auto ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");

    // Made now because the rows below take their position from it, but added later, so that it
    // draws over the rows that scroll up behind it.
    auto yellowBG = std::make_shared<FlxSprite>(0, 56);
    yellowBG->makeGraphic(FlxG::width, 400, 0xFF9A7B4F);
    grpWeekText = std::make_shared<FlxTypedGroup<MenuItem>>();
    add(grpWeekText);
    grpLocks = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(grpLocks);
    auto blackBar = std::make_shared<FlxSprite>(0, 0);
    blackBar->makeGraphic(FlxG::width, 56, 0xFF000000);
    add(blackBar);

    TRACE("Line 70");
    const auto weeks = weekData();
    for (size_t i = 0; i < weeks.size(); ++i) {
        const int week = static_cast<int>(i);
        // The first row sits at 56 + 400 + 10 = 466, just under the yellow band, and each further
        // row lies one item height plus 20 lower.
        auto item = std::make_shared<MenuItem>(0, yellowBG->y + yellowBG->height + 10, week);
        item->setY(item->y + (item->height + 20) * week);
        item->targetY = week;
        grpWeekText->add(item);
        item->screenCenter(FlxAxes::X);
        item->setX(item->x);
        item->antialiasing = smooth;
        if (!weekIsUnlocked(week)) {
            TRACE("locking week " + formatNumber(week));
            auto lock = std::make_shared<FlxSprite>(item->width + 10 + item->x);
            lock->setFrames(ui);
            lock->animation.addByPrefix("lock", "lock");
            lock->animation.play("lock");
            // The ID ties the lock to its week, letting update find the row to follow even though
            // grpLocks holds locked weeks only.
            lock->ID = week;
            lock->antialiasing = smooth;
            grpLocks->add(lock);
        }
    }

    TRACE("Line 96");
    grpWeekCharacters = std::make_shared<FlxTypedGroup<MenuCharacter>>();
    // The order matters: updateText hands out the names by index, and selectWeek plays the confirm
    // animation on index 1.
    grpWeekCharacters->add(std::make_shared<MenuCharacter>(0, 100, 0.5, false));
    grpWeekCharacters->add(std::make_shared<MenuCharacter>(450, 25, 0.9, true));
    grpWeekCharacters->add(std::make_shared<MenuCharacter>(850, 100, 0.5, true));
    difficultySelectors = std::make_shared<FlxGroup>();
    add(difficultySelectors);
    TRACE("Line 124");

    const auto& first = grpWeekText->members.front();
    leftArrow =
        std::make_shared<FlxSprite>(first ? first->x + first->width + 10 : 0, first ? first->y + 10 : 0);
    leftArrow->setFrames(ui);
    leftArrow->animation.addByPrefix("idle", "arrow left");
    leftArrow->animation.addByPrefix("press", "arrow push left");
    leftArrow->animation.play("idle");
    difficultySelectors->add(leftArrow);

    sprDifficulty = std::make_shared<FlxSprite>(leftArrow->x + 130, leftArrow->y);
    sprDifficulty->setFrames(ui);
    sprDifficulty->animation.addByPrefix("easy", "EASY");
    sprDifficulty->animation.addByPrefix("normal", "NORMAL");
    sprDifficulty->animation.addByPrefix("hard", "HARD");
    sprDifficulty->animation.play("easy");
    // Its box is the word's, not the sheet's first picture (the lock): the right arrow goes past it.
    sprDifficulty->width = sprDifficulty->frameWidth;
    sprDifficulty->height = sprDifficulty->frameHeight;
    // Needs both leftArrow and sprDifficulty, since it places the word relative to the arrow, so
    // it cannot move further up.
    changeDifficulty();
    difficultySelectors->add(sprDifficulty);

    rightArrow = std::make_shared<FlxSprite>(sprDifficulty->x + sprDifficulty->width + 50, leftArrow->y);
    rightArrow->setFrames(ui);
    rightArrow->animation.addByPrefix("idle", "arrow right");
    rightArrow->animation.addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation.play("idle");
    difficultySelectors->add(rightArrow);
    TRACE("Line 150");

    add(yellowBG);
    add(grpWeekCharacters);
    txtTracklist =
        std::make_shared<FlxText>(FlxG::width * 0.05, yellowBG->x + yellowBG->height + 100, 0, "Tracks", 32);
    txtTracklist->setAlignment("center");
    txtTracklist->setFont(Paths::font("vcr.ttf"));
    txtTracklist->color = 0xFFE55777;
    add(txtTracklist);
    add(scoreText);
    add(txtWeekTitle);

    // Fills in what depends on the chosen week, once the characters, the track list and the rows
    // exist.
    updateText();
    updateItems();
    TRACE("Line 165");
    MusicBeatState::create();
}

// Sets each row's distance from the chosen one: with week 1 chosen, rows 0, 1 and 2 get -1, 0 and
// 1. Only the chosen row is fully opaque, and only if it is unlocked.
void StoryMenuState::updateItems() {
    for (size_t i = 0; i < grpWeekText->members.size(); ++i) {
        const auto& item = grpWeekText->members[i];
        if (!item) continue;
        item->targetY = static_cast<double>(i) - curWeek;
        item->setAlpha(static_cast<int>(i) == curWeek && weekIsUnlocked(curWeek) ? 1 : 0.6);
    }
}

// Refreshes the texts and locks, then handles input. movedBack stops the menu input once the
// player is leaving, and selectedWeek stops browsing once a week is chosen.
void StoryMenuState::update(double elapsed) {
    lerpScore = easeScore(lerpScore, intendedScore, 0.5);
    scoreText->setText("WEEK SCORE:" + formatNumber(lerpScore));

    const size_t week = static_cast<size_t>(curWeek);
    txtWeekTitle->setText(strings::toUpper(week < weekNames.size() ? weekNames[week] : std::string()));
    // Recomputed each frame because the width changes with the title; it keeps the right edge 10
    // pixels from the screen's.
    txtWeekTitle->x = FlxG::width - (txtWeekTitle->width + 10);

    difficultySelectors->visible = weekIsUnlocked(curWeek);
    for (const auto& lock : grpLocks->members) {
        if (!lock) continue;
        const size_t i = static_cast<size_t>(lock->ID);
        // The rows move when the choice changes, so each lock copies its row's height every frame.
        if (i < grpWeekText->members.size() && grpWeekText->members[i]) lock->y = grpWeekText->members[i]->y;
    }

    auto c = controls();
    if (!movedBack) {
        if (!selectedWeek) {
            // Gathers the gamepad and the bound controls into one set of flags, so the difficulty
            // changes once however many sources report the press.
            bool rightHeld = false, leftHeld = false, rightNow = false, leftNow = false;
            if (auto pad = FlxG::gamepads.lastActive) {
                if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) changeWeek(-1);
                if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) changeWeek(1);
                rightHeld = pad->pressed(FlxGamepadInputID::DPAD_RIGHT);
                leftHeld = pad->pressed(FlxGamepadInputID::DPAD_LEFT);
                rightNow = pad->justPressed(FlxGamepadInputID::DPAD_RIGHT);
                leftNow = pad->justPressed(FlxGamepadInputID::DPAD_LEFT);
            }
            if (FlxG::keys.justPressed(FlxKey::UP)) changeWeek(-1);
            if (FlxG::keys.justPressed(FlxKey::DOWN)) changeWeek(1);
            if (c) {
                rightHeld = rightHeld || c->RIGHT();
                leftHeld = leftHeld || c->LEFT();
                // The pad's D-pad is also bound to left and right: one press is one step.
                rightNow = rightNow || c->RIGHT_P();
                leftNow = leftNow || c->LEFT_P();
            }
            rightArrow->animation.play(rightHeld ? "press" : "idle");
            leftArrow->animation.play(leftHeld ? "press" : "idle");
            if (rightNow) changeDifficulty(1);
            if (leftNow) changeDifficulty(-1);
        }
        if (c && c->ACCEPT() && !isCutscene) selectWeek();
    }
    if (c && c->BACK() && !movedBack && !selectedWeek) {
        FlxG::sound.play(Paths::sound("cancelMenu"));
        movedBack = true;
        FlxG::switchState(std::make_shared<MainMenuState>());
    }
    // Handed over each frame because the music object may have been replaced since the last one.
    songClock.setSource(FlxG::sound.music);
    // Publishes this frame's song position before the base class update, so that code run from
    // there does not read the previous frame's.
    songClock.frame();
    MusicBeatState::update(elapsed);
}

// Wraps at both ends, and settles curWeek before the rows and texts read it. With a single week, 1
// and -1 both come back to 0.
void StoryMenuState::changeWeek(int change) {
    curWeek += change;
    const int count = static_cast<int>(weekData().size());
    if (curWeek >= count) curWeek = 0;
    if (curWeek < 0) curWeek = count - 1;
    updateItems();
    FlxG::sound.play(Paths::sound("scrollMenu"));
    updateText();
}

// Steps through easy (0), normal (1) and hard (2), wrapping at either end, so hard plus one is
// easy.
void StoryMenuState::changeDifficulty(int change) {
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = 2;
    if (curDifficulty > 2) curDifficulty = 0;
    sprDifficulty->offset.x = 0;
    static const char* names[] = {"easy", "normal", "hard"};
    // Shifts per word, in the order of names; a longer word needs a larger one to look centred
    // between the arrows.
    static const double offsets[] = {20, 70, 20};
    sprDifficulty->animation.play(names[curDifficulty]);
    sprDifficulty->offset.x = offsets[curDifficulty];
    sprDifficulty->alpha = 0;
    // Starts 15 pixels above the arrow's height and transparent; the tween below brings the word
    // to 15 below it, fully visible, in 0.07 seconds.
    sprDifficulty->y = leftArrow->y - 15;
    // Only the target is set here; update lets the shown number run towards it.
    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);
    FlxTween::tween(sprDifficulty, {{"y", leftArrow->y + 15}, {"alpha", 1}}, 0.07);
}

void StoryMenuState::updateText() {
    const size_t week = static_cast<size_t>(curWeek);
    const std::vector<std::string> chars =
        week < weekCharacters.size() ? weekCharacters[week] : std::vector<std::string>{};
    // A week without a row, or with fewer than three names, gives the remaining characters an
    // empty name.
    for (size_t i = 0; i < grpWeekCharacters->members.size(); ++i)
        if (auto& ch = grpWeekCharacters->members[i]) ch->setCharacter(i < chars.size() ? chars[i] : "");

    const auto weeks = weekData();
    std::string tracks = "Tracks\n";
    if (week < weeks.size())
        for (const auto& song : weeks[week])
            tracks += "\n" + song;
    txtTracklist->setText(strings::toUpper(tracks));
    // Centring uses the text's width, so the text is set first. The shift that follows moves it
    // left by 35 percent of the screen, 448 pixels at a width of 1280.
    txtTracklist->screenCenter(FlxAxes::X);
    txtTracklist->x -= FlxG::width * 0.35;
    txtTracklist->setText(txtTracklist->text() + "\n");
    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);
}

// Does nothing on a locked week. Otherwise it sets up PlayState for a story run, loads the first
// chart and goes on to the song, or to the film first.
void StoryMenuState::selectWeek() {
    if (!weekIsUnlocked(curWeek)) return;
    const size_t week = static_cast<size_t>(curWeek);
    // update still passes on the accept key after a week is chosen; this flag keeps the sound and
    // the flashing to the first press.
    if (!stopspamming) {
        FlxG::sound.play(Paths::sound("confirmMenu"));
        if (week < grpWeekText->members.size() && grpWeekText->members[week])
            grpWeekText->members[week]->startFlashing();
        if (grpWeekCharacters->members.size() > 1 && grpWeekCharacters->members[1])
            grpWeekCharacters->members[1]->animation.play("bfConfirm");
        stopspamming = true;
    }

    const auto weeks = weekData();
    // The whole week becomes the playlist, and its first song is the one loaded below.
    PlayState::storyPlaylist = weeks[week];
    PlayState::isStoryMode = true;
    selectedWeek = true;
    PlayState::storyDifficulty = curDifficulty;
    const std::string first = PlayState::storyPlaylist.front();
    const std::string chart = Highscore::formatSong(PlayState::highscoreName(first), curDifficulty);

    PlayState::sicks = PlayState::bads = PlayState::shits = PlayState::goods = 0;
    PlayState::campaignMisses = 0;
    // A week is one run: its results count this week's judgements only.
    PlayState::campaignSicks = PlayState::campaignGoods = PlayState::campaignBads = PlayState::campaignShits =
        0;
    // A StepMania song picked in free play before must not leave its timing and silence behind.
    PlayState::isSM = false;

    try {
        json::Value song = Song::loadFromJson(chart, first);
        PlayState::SONG = Song::conversionChecks(song);
    } catch (const std::exception& e) {
        TRACE(std::string("cannot load the week's first chart: ") + e.what());
        lime::Application::current().window.alert("Failed to load the song! Does the JSON exist?",
                                                  first + " Chart");
        // Undoes the selection so that the menu takes input again and the player can retry: both
        // flags are cleared, and the row stops flashing and returns to white.
        selectedWeek = false;
        stopspamming = false;
        if (week < grpWeekText->members.size() && grpWeekText->members[week]) {
            auto& item = grpWeekText->members[week];
            item->isFlashing = false;
            item->flashingInt = 0;
            item->week->color = 0xFFFFFFFF;
        }
        return;
    }
    // Set only after the chart has loaded, so a failed load leaves the earlier week and campaign
    // score alone.
    PlayState::storyWeek = curWeek;
    PlayState::campaignScore = 0;

    // The film player stops the menu music; the first week opens with its film.
    auto video = std::make_shared<MP4Handler>();
    if (curWeek == 0 && !isCutscene) {
        playIntroVideo(video);
        // Blocks further accept presses while the film runs. The return skips the timer below,
        // because the film's handler makes the switch itself.
        isCutscene = true;
        return;
    }
    // The one second wait gives the confirm sound and the flashing time to show.
    FlxTimer::startNew(
        1, [](FlxTimer&) { LoadingState::loadAndSwitchState(std::make_shared<PlayState>(), true); });
}

void StoryMenuState::playIntroVideo(const std::shared_ptr<MP4Handler>& video) {
    // The film hands over through the loading rules, so the week's library serves the song.
    MP4Handler::nextState = [](std::shared_ptr<FlxState> target, bool stopMusic) {
        return LoadingState::getNextState(std::move(target), stopMusic);
    };
    // The play screen is created here, before the film starts, so the song and the story fields
    // must be set first, as selectWeek does. The hook above is set beforehand for the same reason:
    // the handler needs it when the film ends.
    video->playMP4(Paths::video("quenlorIntro"), std::make_shared<PlayState>());
}

// Makes the three characters bob on each beat that the song position, published in update, leads
// to.
void StoryMenuState::beatHit() {
    MusicBeatState::beatHit();
    for (const auto& ch : grpWeekCharacters->members)
        if (ch) ch->bopHead();
}
