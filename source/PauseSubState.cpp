/*
 * Runs the menu over a paused song and lets the player shift that song's own timing offset. create
 * builds the dimmed background, the titles, the rows and a quiet track; update then moves the
 * selection, changes the offset or carries out the chosen row by its text. The offset lives twice,
 * in PlayState::songOffset and in the name of an empty file in the song's folder, and changeOffset
 * keeps the two equal. Leaving or restarting has to stop the video and clean the running PlayState
 * before the next screen takes over.
 */
#include "PauseSubState.h"

#include <cstdio>

#include "Alphabet.h"
#include "Controls.h"
#include "CoolUtil.h"
#include "FreeplayState.h"
#include "GlobalVideo.h"
#include "Main.h"
#include "ModchartState.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "Settings.h"
#include "Song.h"
#include "StoryMenuState.h"
#include "WebmHandler.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

namespace {

std::string offsetName(const std::string& folder, double value) {
    char buf[64];
    // The value is the file name, so 5 gives "5.offset" and -2.5 gives "-2.5.offset".
    // PlayState::readOffsetFile writes names in the same format; if the two differed, the rename
    // would not find the file.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return folder + buf + ".offset";
}

std::string offsetLine() {
    return "Additive Offset (Left, Right): " + formatNumber(PlayState::songOffset) +
           " - Description - Adds value to global offset, per song.";
}

} // namespace

PauseSubState::PauseSubState(double, double) {}

std::string PauseSubState::offsetFolder() {
    // A StepMania song played outside story mode keeps its offset beside its own files, the same
    // choice PlayState::readOffsetFile makes.
    if (PlayState::isSM && !PlayState::isStoryMode) {
        std::string folder = PlayState::pathToSm;
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
        return folder;
    }
    const json::Value& song = json::get(PlayState::SONG, "song");
    return "assets/data/" + Paths::songFolder(song.is_string() ? song.get<std::string>() : "") + "/";
}

bool PauseSubState::moveOffsetFile(const std::string& folder, double from, double to) {
    const std::string oldPath = offsetName(folder, from);
    const std::string newPath = offsetName(folder, to);
    if (sys::FileSystem::rename(oldPath, newPath)) return true;
    // Nothing to move (or it could not be moved): make the new one, so the file says what memory says.
    std::string error;
    // A file already standing under the new name is good enough and is left as it is.
    if (sys::FileSystem::isFile(newPath) || sys::File::saveContent(newPath, "", &error)) {
        // One offset file per folder: the old value no longer applies.
        if (sys::FileSystem::isFile(oldPath) && !sys::FileSystem::deleteFile(oldPath))
            TRACE("Could not remove the old offset file " + oldPath);
        return true;
    }
    TRACE("Could not write the offset file " + newPath + ": " + error);
    return false;
}

void PauseSubState::create() {
    if (PlayState::instance && PlayState::instance->useVideo) {
        // "Resume" is the first entry, and it is taken away while the song plays with a background
        // video, leaving restart and exit.
        menuItems.erase(menuItems.begin());
        if (auto g = GlobalVideo::get(); g && !g->paused) g->pause();
    }

    pauseMusic = std::make_shared<FlxSound>();
    pauseMusic->loadEmbedded(Paths::music("breakfast"), true, true);
    pauseMusic->volume = 0;
    // Starts silently at a random place in the first half of the track; update then raises the
    // volume.
    pauseMusic->play(false, FlxG::random.int_(0, toInt32Safe(pauseMusic->length() / 2)));
    FlxG::sound.list.add(pauseMusic);

    auto bg = std::make_shared<FlxSprite>();
    bg->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    bg->alpha = 0;
    bg->scrollFactor.set(0, 0);
    add(bg);

    const json::Value& song = json::get(PlayState::SONG, "song");
    auto title = std::make_shared<FlxText>(20, 15, 0, song.is_string() ? song.get<std::string>() : "", 32);
    title->scrollFactor.set(0, 0);
    title->setFormat(Paths::font("vcr.ttf"), 32);
    title->updateHitbox();
    add(title);
    auto diff = std::make_shared<FlxText>(
        20, 47, 0, strings::toUpper(CoolUtil::difficultyFromInt(PlayState::storyDifficulty).value_or("")),
        32);
    diff->scrollFactor.set(0, 0);
    diff->setFormat(Paths::font("vcr.ttf"), 32);
    diff->updateHitbox();
    add(diff);

    for (const auto& line : {title, diff}) {
        line->alpha = 0;
        // Right-aligned by hand, 20 pixels from the edge, which needs the width of the finished
        // text.
        line->x = FlxG::width - (line->width + 20);
    }
    FlxTween::tween(bg, {{"alpha", 0.6}}, 0.4, {.ease = FlxEase::quartInOut});
    FlxTween::tween(title, {{"alpha", 1}, {"y", 20}}, 0.4, {.ease = FlxEase::quartInOut, .startDelay = 0.3});
    FlxTween::tween(diff, {{"alpha", 1}, {"y", diff->y + 5}}, 0.4,
                    {.ease = FlxEase::quartInOut, .startDelay = 0.5});

    grpMenuShit = std::make_shared<FlxTypedGroup<Alphabet>>();
    add(grpMenuShit);

    perSongOffset = std::make_shared<FlxText>(5, FlxG::height - 18, 0, offsetLine(), 12);
    perSongOffset->scrollFactor.set(0, 0);
    perSongOffset->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFFFFFF, "left", FlxTextBorderStyle::OUTLINE,
                             0xFF000000);
    add(perSongOffset);

    buildItems();
    changeSelection(0);
    // The last camera in the list draws on top, so the menu is not hidden by the song's HUD
    // cameras.
    if (!FlxG::cameras.list.empty()) setCameras({FlxG::cameras.list.back()});
}

void PauseSubState::buildItems() {
    grpMenuShit->clear();
    for (size_t i = 0; i < menuItems.size(); ++i) {
        auto item =
            std::make_shared<Alphabet>(0, 30 + 70.0 * static_cast<double>(i), menuItems[i], true, false);
        item->isMenuItem = true;
        item->targetY = static_cast<double>(i);
        grpMenuShit->add(item);
    }
}

void PauseSubState::changeSelection(int change) {
    curSelected += change;
    FlxG::sound.play(Paths::sound("scrollMenu"), 0.4);
    const int n = static_cast<int>(menuItems.size());
    // Wraps at both ends: with three rows, -1 becomes 2 and 3 becomes 0. It also pulls the
    // selection back in after the list has become shorter.
    if (curSelected < 0) curSelected = n - 1;
    if (curSelected >= n) curSelected = 0;
    for (size_t i = 0; i < grpMenuShit->members.size(); ++i) {
        const auto& item = grpMenuShit->members[i];
        if (!item) continue;
        // Rows are placed by their distance from the selected one, which therefore has targetY 0
        // and full opacity.
        item->targetY = static_cast<double>(i) - curSelected;
        item->setAlpha(item->targetY == 0 ? 1 : 0.6);
    }
}

void PauseSubState::changeOffset(int delta) {
    const double old = PlayState::songOffset;
    PlayState::songOffset = old + delta;
    // When the file cannot follow, the old value comes back, so memory and file still agree.
    if (!moveOffsetFile(offsetFolder(), old, PlayState::songOffset)) PlayState::songOffset = old;
    perSongOffset->setText(offsetLine());
    // Notes get the offset when they are built, so the running song cannot take a new one. The
    // first change therefore removes "Resume" and leaves only restart and exit.
    if (!offsetChanged) {
        menuItems = {"Restart Song", "Exit to menu"};
        buildItems();
        changeSelection(0);
        if (!FlxG::cameras.list.empty()) setCameras({FlxG::cameras.list.back()});
        offsetChanged = true;
    }
}

void PauseSubState::update(double elapsed) {
    // Rises by 0.01 a second, so the track fades in very slowly and stops rising at about 0.5.
    if (pauseMusic && pauseMusic->volume < 0.5) pauseMusic->volume += 0.01 * elapsed;
    MusicBeatSubstate::update(elapsed);
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    if (!controls) return;
    if (controls->UP_P())
        changeSelection(-1);
    else if (controls->DOWN_P())
        changeSelection(1);
    else if (controls->LEFT_P())
        changeOffset(-1);
    else if (controls->RIGHT_P())
        changeOffset(1);

    // Accept is ignored while Alt is held, so Alt with Enter does not also choose a row.
    if (!controls->ACCEPT() || FlxG::keys.pressed(FlxKey::ALT) || menuItems.empty()) return;
    // Chosen by text and not by index, since the rows shift when "Resume" is missing.
    const std::string choice = menuItems[static_cast<size_t>(curSelected)];
    if (choice == "Resume") {
        close();
    } else if (choice == "Restart Song") {
        PlayState::startTime = 0;
        stopVideo();
        if (PlayState::instance) PlayState::instance->clean();
        FlxG::resetState();
    } else if (choice == "Exit to menu") {
        PlayState::startTime = 0;
        stopVideo();
        if (PlayState::loadRep) {
            // A watched replay ran with its own settings: put the player's back, leave the save alone.
            PlayStateChangeables::botPlay = false;
            PlayStateChangeables::scrollSpeed = 1;
            PlayStateChangeables::useDownscroll = false;
        }
        PlayState::loadRep = false;
        if (PlayState::luaModchart) {
            PlayState::luaModchart->die();
            PlayState::luaModchart = nullptr;
        }
        // A player with a cap above 290 has played at a raised cap; the menus go back to 290.
        if (auto cap = Settings::read(Setting::fpsCap); cap && *cap > 290)
            if (Main* m = Main::get()) m->setFPSCap(290);
        if (PlayState::instance) PlayState::instance->clean();
        if (PlayState::isStoryMode)
            FlxG::switchState(std::make_shared<StoryMenuState>());
        else
            FlxG::switchState(std::make_shared<FreeplayState>());
    }
}

void PauseSubState::stopVideo() {
    PlayState* screen = PlayState::instance;
    if (!screen || !screen->useVideo) return;
    if (auto g = GlobalVideo::get()) g->stop();
    if (screen->videoSprite) screen->remove(screen->videoSprite);
    // Tells the screen's update that the video is gone, so it does not take it off a second time.
    screen->removedVideo = true;
}

void PauseSubState::destroy() {
    // This screen made the track and put it in the global sound list, so it also has to end it
    // here.
    if (pauseMusic) pauseMusic->destroy();
    MusicBeatSubstate::destroy();
}
