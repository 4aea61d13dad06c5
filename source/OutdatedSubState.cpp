/*
 * Shows the notice that a newer version exists and lets the player open its change log or go on to
 * the main menu. The notice text is built once in create from the static version and change list,
 * so both must be set before the screen is made. After that, timers keep tinting the background
 * and swinging and fading the logo, while update only looks at the accept and back actions. The
 * version text goes into a web address, so it is checked first and a text that does not pass opens
 * nothing.
 */
#include "OutdatedSubState.h"

#include <cctype>

#include "Controls.h"
#include "MainMenuState.h"
#include "Paths.h"
#include "Settings.h"
#include "core/Log.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/util/FlxColor.h"
#include "flixel/util/FlxTimer.h"

bool OutdatedSubState::leftState = false;
std::string OutdatedSubState::needVer = "IDFK LOL";
std::string OutdatedSubState::currChanges = "dk";

namespace {

const std::string defaultChangelogPrefix = "https://mirefang.example/engine/changelog/";

} // namespace

std::shared_ptr<FlxState> OutdatedSubState::freshInstance() const {
    return std::make_shared<OutdatedSubState>();
}

std::string OutdatedSubState::changelogPrefix() {
    // A setting that is missing, is no text or is empty falls back to the built-in prefix, so the
    // version is never appended to nothing.
    const json::Value& v = FlxG::save.get("changelogPrefix");
    return v.is_string() && !v.get<std::string>().empty() ? v.get<std::string>() : defaultChangelogPrefix;
}

std::optional<std::string> OutdatedSubState::changelogUrl(const std::string& version) {
    // The version ends up in an address, so its length and characters are limited before it is
    // joined: "1.8.2" passes, while a text with a blank or a slash gives no address.
    if (version.empty() || version.size() > 32) return std::nullopt;
    for (char c : version)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'))
            return std::nullopt;
    return changelogPrefix() + version;
}

void OutdatedSubState::create() {
    MusicBeatState::create();
    const bool smooth = Settings::read(Setting::antialiasing);

    bg = std::make_shared<FlxSprite>();
    bg->loadGraphic(Paths::image("week54prototype", std::string("shared")));
    bg->scale.set(1.55, 1.55);
    bg->screenCenter();
    bg->antialiasing = smooth;
    add(bg);

    logo = std::make_shared<FlxSprite>(FlxG::width, 0);
    logo->loadGraphic(Paths::image("BrylEngineLogo"));
    logo->scale.set(0.3, 0.3);
    logo->x -= logo->frameHeight;
    logo->y -= 180;
    logo->alpha = 0.8;
    logo->antialiasing = smooth;
    add(logo);

    auto txt = std::make_shared<FlxText>(
        0, 0, FlxG::width,
        "Your Bryl Engine is outdated!\nYou are on " + MainMenuState::brylEngineVer +
            "\nwhile the most recent version is " + needVer + "." + "\n\nWhat's new:\n\n" + currChanges +
            "\n& more changes and bugfixes in the full changelog" +
            "\n\nPress Space to view the full changelog and update\nor ESCAPE to ignore this",
        32);
    txt->setFormat("VCR OSD Mono", 32, 0xFFC8C8C8, "center");
    txt->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 3);
    txt->screenCenter();
    add(txt);

    FlxTween::color(bg, 2, bg->color, FlxColor::fromString(bgColors[static_cast<size_t>(colorRotation)]));
    FlxTween::angle(logo, logo->angle, -10, 2, {FlxEase::quartInOut});

    FlxTimer::startNew(
        2,
        [this](FlxTimer&) {
            FlxTween::color(bg, 2, bg->color,
                            FlxColor::fromString(bgColors[static_cast<size_t>(colorRotation)]));
            // Steps through the colours by index and wraps after the last: with four colours, 3
            // goes back to 0.
            colorRotation = colorRotation < static_cast<int>(bgColors.size()) - 1 ? colorRotation + 1 : 0;
        },
        0);
    FlxTimer::startNew(
        2,
        [this](FlxTimer&) {
            // Swings between the two ends: from exactly -10 the logo turns to 10, and from any
            // other angle to -10.
            FlxTween::angle(logo, logo->angle, logo->angle == -10 ? 10 : -10, 2, {FlxEase::quartInOut});
        },
        0);
    FlxTimer::startNew(
        0.8,
        [this](FlxTimer&) {
            FlxTween::tween(logo, {{"alpha", logo->alpha == 0.8 ? 1.0 : 0.8}}, 0.8, {FlxEase::quartInOut});
        },
        0);
}

void OutdatedSubState::update(double elapsed) {
    auto c = controls();
    if (c && c->ACCEPT()) {
        if (auto url = changelogUrl(needVer))
            fancyOpenURL(*url);
        else
            TRACE("not opening a change log for the version text " + needVer);
    }
    if (c && c->BACK()) {
        // Static, so the mark that the notice was left outlasts this screen.
        leftState = true;
        FlxG::switchState(std::make_shared<MainMenuState>());
    }
    MusicBeatState::update(elapsed);
}
