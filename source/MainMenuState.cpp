/*
 * Shows the main menu and leads to the chosen screen. create builds the backgrounds, one sprite
 * per entry of optionShit and the version line; each sprite's ID is its index there, and
 * curSelected is compared with it. update turns key and pad presses into changeItem calls, which
 * move the highlight and the camera target. Accepting locks input through selectedSomethin, plays
 * a one-second effect and then calls goToState. Two static flags carry the state of the opening
 * slide from one visit to the next.
 */
#include "MainMenuState.h"

#include "Controls.h"
#include "DiscordClient.h"
#include "FreeplayState.h"
#include "Main.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PlayerSettings.h"
#include "ScreenFit.h"
#include "Settings.h"
#include "StoryMenuState.h"
#include "TitleState.h"
#include "core/Log.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/effects/FlxFlicker.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepad.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/util/FlxTimer.h"

const std::string MainMenuState::nightly = "";
// Needs nightly defined above it: statics in one source file are initialised in order of
// definition.
const std::string MainMenuState::brylEngineVer = "1.6.2" + MainMenuState::nightly;
const std::string MainMenuState::gameVer = "0.2.7.1";
bool MainMenuState::firstStart = true;
bool MainMenuState::finishedFunnyMove = false;

namespace {

double fpsCap() {
    const auto cap = Settings::read(Setting::fpsCap);
    // An unset, zero or negative cap falls back to 120, so callers can divide by the result.
    return cap && *cap > 0 ? *cap : 120;
}

} // namespace

// The option names serve twice: as animation prefixes in the atlas ("freeplay basic", "freeplay
// white") and as the keys goToState compares, so renaming one means changing both places.
MainMenuState::MainMenuState(std::shared_ptr<TransitionData> transIn,
                             std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)),
      optionShit({"story mode", "freeplay", "options"}) {}

std::shared_ptr<FlxState> MainMenuState::freshInstance() const { return std::make_shared<MainMenuState>(); }

std::string MainMenuState::versionLine() {
    return gameVer + (Main::watermarks ? " GRB - " + brylEngineVer + " Bryl Engine" : "");
}

void MainMenuState::create() {
    clean();
    DiscordClient::changePresence("In the Menus", "");
    // Music that is already playing runs on, so coming back here doesn't restart the song.
    if (!FlxG::sound.music || !FlxG::sound.music->playing())
        FlxG::sound.playMusic(Paths::music("freakyMenu"));
    persistentUpdate = persistentDraw = true;
    const bool smooth = Settings::read(Setting::antialiasing);

    auto bg = std::make_shared<FlxSprite>(-100, 0);
    bg->loadGraphic(Paths::image("menuBG"));
    bg->scrollFactor.set(0, 0.1);
    bg->setGraphicSize(toInt32Safe(bg->width * 1.1));
    bg->updateHitbox();
    // Centring relies on the new width, so updateHitbox has to come first.
    bg->screenCenter();
    bg->antialiasing = smooth;
    add(bg);

    camFollow = std::make_shared<FlxObject>(0, 0, 1, 1);
    add(camFollow);

    magenta = std::make_shared<FlxSprite>(-80, 0);
    magenta->loadGraphic(Paths::image("menuDesat"));
    magenta->scrollFactor.set(0, 0.1);
    magenta->setGraphicSize(toInt32Safe(magenta->width * 1.1));
    magenta->updateHitbox();
    magenta->screenCenter();
    // Hidden until an accepted choice flickers it; the flicker's end setting hides it again.
    magenta->visible = false;
    magenta->antialiasing = smooth;
    magenta->color = 0xFFFD719B;
    add(magenta);

    menuItems = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(menuItems);

    auto atlas = Paths::getSparrowAtlas("GRB_main_menu_assets");
    for (size_t i = 0; i < optionShit.size(); ++i) {
        // Starts below the screen, at 1152 for a height of 720, ready for the slide up.
        auto item = std::make_shared<FlxSprite>(0, FlxG::height * 1.6);
        item->setFrames(atlas);
        item->animation.addByPrefix("idle", optionShit[i] + " basic", 24);
        item->animation.addByPrefix("selected", optionShit[i] + " white", 24);
        item->animation.play("idle");
        item->ID = static_cast<int>(i);
        item->screenCenter(FlxAxes::X);
        menuItems->add(item);
        item->scrollFactor.set(0, 0);
        item->antialiasing = smooth;
        // Slots lie 160 pixels apart: 60, 220 and 380 for the three options.
        const double slotY = 60 + 160.0 * static_cast<double>(i);
        if (firstStart) {
            // The slides last 1, 1.25 and 1.5 seconds. The first to land already sets
            // finishedFunnyMove and so opens up the selection; the later ones just refresh the
            // highlight.
            FlxTween::tween(item, {{"y", slotY}}, 1 + static_cast<double>(i) * 0.25,
                            {FlxEase::expoInOut, 0, {}, {}, [this](FlxTween&) {
                                 finishedFunnyMove = true;
                                 changeItem();
                             }});
        } else {
            item->y = slotY;
        }
    }
    firstStart = false;

    // Scales the follow lerp to the frame rate so the camera moves at a similar pace: 0.6 at 60,
    // 0.3 at 120.
    FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.6 * 60 / fpsCap());

    auto versionShit = std::make_shared<FlxText>(5, FlxG::height - 18, 0, versionLine(), 12);
    versionShit->scrollFactor.set(0, 0);
    versionShit->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, "left", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    // The line's own image is taller than the 18 pixels left under it; its foot stays on the screen.
    versionShit->y = ScreenFit::onScreenY(*versionShit, versionShit->y);
    add(versionShit);

    if (auto c = controls())
        c->setKeyboardScheme(
            Settings::read(Setting::dfjk) ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true), true);

    changeItem();
    MusicBeatState::create();
}

void MainMenuState::update(double elapsed) {
    // Fades quiet music in by 0.5 a second, about 1.6 seconds from silence to 0.8.
    if (FlxG::sound.music && FlxG::sound.music->volume < 0.8) FlxG::sound.music->volume += 0.5 * elapsed;

    if (!selectedSomethin) {
        auto scroll = [this](int step) {
            FlxG::sound.play(Paths::sound("scrollMenu"));
            changeItem(step);
        };
        if (auto pad = FlxG::gamepads.lastActive) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) scroll(-1);
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) scroll(1);
        }
        if (FlxG::keys.justPressed(FlxKey::UP)) scroll(-1);
        if (FlxG::keys.justPressed(FlxKey::DOWN)) scroll(1);

        auto c = controls();
        if (c && c->BACK()) {
            FlxG::switchState(std::make_shared<TitleState>());
        } else if (c && c->ACCEPT()) {
            // Stays set for the rest of this screen's life, so curSelected can't change before
            // goToState reads it.
            selectedSomethin = true;
            FlxG::sound.play(Paths::sound("confirmMenu"));
            const bool flashing = Settings::read(Setting::flashing);
            if (flashing) FlxFlicker::flicker(magenta, 1.1, 0.15, false);
            for (const auto& item : menuItems->members) {
                if (!item) continue;
                if (item->ID == curSelected) {
                    // Both branches wait one second before switching; the timer stands in for the
                    // flicker's end callback.
                    if (flashing)
                        FlxFlicker::flicker(item, 1, 0.06, false, false,
                                            [this](FlxFlicker&) { goToState(); });
                    else
                        FlxTimer::startNew(1, [this](FlxTimer&) { goToState(); });
                } else {
                    FlxTween::tween(item, {{"alpha", 0}}, 1.3,
                                    {FlxEase::quadOut, 0, {}, {}, [item](FlxTween&) { item->kill(); }});
                }
            }
        }
    }

    MusicBeatState::update(elapsed);
    // changeItem refreshes the hitbox and can alter an item's width, so the items are centred anew
    // on each frame.
    for (const auto& item : menuItems->members)
        if (item) item->screenCenter(FlxAxes::X);
}

void MainMenuState::changeItem(int huh) {
    // Steps are ignored until the opening slide has landed an item. After that the index wraps:
    // with three options, 2 + 1 gives 0 and 0 - 1 gives 2.
    if (finishedFunnyMove) {
        curSelected += huh;
        const int count = static_cast<int>(menuItems->length());
        if (curSelected >= count) curSelected = 0;
        if (curSelected < 0) curSelected = count - 1;
    }
    for (const auto& item : menuItems->members) {
        if (!item) continue;
        item->animation.play("idle");
        if (item->ID == curSelected && finishedFunnyMove) {
            item->animation.play("selected");
            const FlxPoint mid = item->getGraphicMidpoint();
            camFollow->setPosition(mid.x, mid.y);
        }
        item->updateHitbox();
    }
}

void MainMenuState::goToState() {
    // In range because curSelected starts at 0 and changeItem wraps it.
    const std::string& chosen = optionShit[static_cast<size_t>(curSelected)];
    if (chosen == "story mode") {
        FlxG::switchState(std::make_shared<StoryMenuState>());
        TRACE("Story Menu Selected");
    } else if (chosen == "freeplay") {
        FlxG::switchState(std::make_shared<FreeplayState>());
        TRACE("Freeplay Menu Selected");
    } else if (chosen == "options") {
        FlxG::switchState(std::make_shared<OptionsMenu>());
    }
}
