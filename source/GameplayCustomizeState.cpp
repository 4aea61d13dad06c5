/*
 * Shows a mock stage on which the player drags the hit rating image and sets the HUD zoom. create
 * builds the scene and loads the saved position and zoom; update applies mouse and key input and
 * writes the changes back to Settings. The background, rating, receptor line and help text use
 * camHUD, so its zoom previews the chosen value. beatHit adds a small zoom kick to both cameras,
 * which update eases away again.
 */
#include "GameplayCustomizeState.h"

#include "Boyfriend.h"
#include "Character.h"
#include "Controls.h"
#include "DiscordClient.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "Settings.h"
#include "StrumLine.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"

namespace {

constexpr double lowestZoom = 0.8;
constexpr double highestZoom = 1.2;

bool antialiasing() { return Settings::read(Setting::antialiasing); }

std::shared_ptr<FlxSprite> stagePiece(double x, double y, const char* image) {
    auto piece = std::make_shared<FlxSprite>(x, y, Paths::image(image, std::string("shared")));
    piece->antialiasing = antialiasing();
    return piece;
}

// "strumline" is a Bool in a first-start slot: anything but a number puts the row at the top.
double savedStrumLineY() { return json::asNumber(Settings::stored(Setting::strumline)).value_or(0); }

} // namespace

// On a 1280 by 720 screen the default place is x = 704 - 135 = 569 and y = 360 - 50 = 310.
GameplayCustomizeState::GameplayCustomizeState()
    : defaultX(FlxG::width * 0.55 - 135), defaultY(FlxG::height * 0.5 - 50) {}

std::shared_ptr<FlxState> GameplayCustomizeState::freshInstance() const {
    return std::make_shared<GameplayCustomizeState>();
}

void GameplayCustomizeState::create() {
    DiscordClient::changePresence("Customizing Gameplay Modules", "");

    sick = std::make_shared<FlxSprite>(0, 0, Paths::image("sick", std::string("shared")));
    sick->antialiasing = antialiasing();
    sick->scrollFactor.set(0, 0);

    background = stagePiece(-1000, -200, "stageback");
    curt = stagePiece(-500, -300, "stagecurtains");
    front = stagePiece(-650, 600, "stagefront");

    MusicBeatState::create();

    camHUD = std::make_shared<FlxCamera>();
    // A fully transparent background lets the game camera's picture show through under the HUD.
    camHUD->bgColor = 0;
    FlxG::cameras.add(camHUD);
    camHUD->zoom = Settings::read(Setting::zoom).value_or(0);

    background->scrollFactor.set(0.9, 0.9);
    curt->scrollFactor.set(0.9, 0.9);
    front->scrollFactor.set(0.9, 0.9);
    // Members are drawn in the order they are added, so the curtains cover the stage front and the
    // characters added later stand before both.
    add(background);
    add(front);
    add(curt);

    auto camFollow = std::make_shared<FlxObject>(0, 0, 1, 1);

    dad = std::make_shared<Character>(100, 100, "dad");
    bf = std::make_shared<Boyfriend>(770, 450, "bf");
    gf = std::make_shared<Character>(400, 130, "gf");
    gf->scrollFactor.set(0.95, 0.95);

    const FlxPoint mid = dad->getGraphicMidpoint();
    camFollow->setPosition(mid.x + 400, mid.y);

    add(gf);
    add(bf);
    add(dad);
    add(sick);
    add(camFollow);

    FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.01);
    FlxG::camera->zoom = 0.9;
    // Following with 0.01 moves slowly, so the camera is first put straight on its target;
    // otherwise the scene would open with a long drift.
    FlxG::camera->focusOn(FlxPoint{camFollow->x, camFollow->y});

    strumLine = std::make_shared<FlxSprite>(0, savedStrumLineY());
    strumLine->makeGraphic(FlxG::width, 14);
    strumLine->scrollFactor.set(0, 0);
    strumLine->alpha = 0.4;
    add(strumLine);
    // Downscroll overrides the saved row height: at a height of 720 the line sits at 555.
    if (Settings::read(Setting::downscroll)) strumLine->y = FlxG::height - 165;

    strumLineNotes = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(strumLineNotes);
    // This group is not added to the state: the player's receptors also go into strumLineNotes,
    // which is the group that was added.
    playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();

    sick->cameras = {camHUD};
    strumLine->cameras = {camHUD};
    playerStrums->cameras = {camHUD};

    // Needs strumLine and both groups to exist, as it reads the line's y and fills the groups.
    generateStaticArrows(0);
    generateStaticArrows(1);

    text = std::make_shared<FlxText>(
        5, FlxG::height + 40, 0,
        "Click and drag around gameplay elements to customize their positions. Press R "
        "to reset. Q/E to change zoom. Press Escape to go back.",
        12);
    text->scrollFactor.set(0, 0);
    text->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, "left", FlxTextBorderStyle::OUTLINE, 0xFF000000);

    blackBorder = std::make_shared<FlxSprite>(-30, FlxG::height + 40);
    blackBorder->makeGraphic(toInt32Safe(text->width + 900), toInt32Safe(text->height + 600), 0xFF000000);
    blackBorder->alpha = 0.5;

    // The stage back is drawn by the HUD camera at a fixed place, behind everything that camera draws.
    background->cameras = {camHUD};
    text->cameras = {camHUD};
    text->scrollFactor.set(0, 0);
    background->scrollFactor.set(0, 0);

    add(blackBorder);
    add(text);
    // Text and border start 40 pixels below the screen and rise together for 2 seconds, to y = 702
    // at a height of 720.
    const double restY = FlxG::height - 18;
    FlxTween::tween(text, {{"y", restY}}, 2, {FlxEase::elasticInOut});
    FlxTween::tween(blackBorder, {{"y", restY}}, 2, {FlxEase::elasticInOut});

    // While no custom position is marked, the defaults are stored first, so the reads below return
    // them and not an older value.
    if (!Settings::read(Setting::changedHit)) {
        Settings::writeFloat(Setting::changedHitX, defaultX);
        Settings::writeFloat(Setting::changedHitY, defaultY);
    }
    sick->x = Settings::read(Setting::changedHitX).value_or(0);
    sick->y = Settings::read(Setting::changedHitY).value_or(0);

    FlxG::mouse.visible = true;
}

void GameplayCustomizeState::update(double elapsed) {
    songClock.setSource(FlxG::sound.music);
    songClock.frame();

    MusicBeatState::update(elapsed);

    // Pulls the stored zoom back into 0.8 to 1.2. The Q and E steps below do not check the limits
    // themselves, so a step to 1.22 lasts until the next update, which stores 1.2.
    if (const auto zoom = Settings::read(Setting::zoom)) {
        if (*zoom < lowestZoom) Settings::writeFloat(Setting::zoom, lowestZoom);
        if (*zoom > highestZoom) Settings::writeFloat(Setting::zoom, highestZoom);
    }

    // Each update keeps 95% of the distance to the resting zoom: after a beat, 0.915 becomes
    // 0.91425. The HUD camera does the same around the stored zoom.
    FlxG::camera->zoom = 0.9 + (FlxG::camera->zoom - 0.9) * 0.95;
    const double z = Settings::read(Setting::zoom).value_or(0);
    camHUD->zoom = z + 0.95 * (camHUD->zoom - z);

    if (FlxG::mouse.overlaps(*sick) && (FlxG::mouse.pressed() || FlxG::mouse.justPressed())) {
        sick->x = FlxG::mouse.x - sick->width * 0.5 - 60;
        sick->y = FlxG::mouse.y - sick->height - 60;
    }

    // The receptors take their height from strumLine each frame, so moving the line is enough to
    // move the row.
    playerStrums->forEach([this](const std::shared_ptr<FlxSprite>& s) { s->y = strumLine->y; });
    strumLineNotes->forEach([this](const std::shared_ptr<FlxSprite>& s) { s->y = strumLine->y; });

    if (FlxG::keys.justPressed(FlxKey::Q)) {
        Settings::writeFloat(Setting::zoom, Settings::read(Setting::zoom).value_or(0) + 0.02);
        // Set directly so that the key press shows at once instead of being eased in.
        camHUD->zoom = Settings::read(Setting::zoom).value_or(0);
    }
    if (FlxG::keys.justPressed(FlxKey::E)) {
        Settings::writeFloat(Setting::zoom, Settings::read(Setting::zoom).value_or(0) - 0.02);
        camHUD->zoom = Settings::read(Setting::zoom).value_or(0);
    }

    // The position is stored on release over the image, not on every dragged frame. Setting
    // changedHit keeps create from writing the defaults over it next time.
    if (FlxG::mouse.overlaps(*sick) && FlxG::mouse.justReleased()) {
        Settings::writeFloat(Setting::changedHitX, sick->x);
        Settings::writeFloat(Setting::changedHitY, sick->y);
        Settings::write(Setting::changedHit, true);
    }

    // Resets the position and zoom both on screen and in Settings; clearing changedHit makes the
    // next create use the defaults again.
    if (FlxG::keys.justPressed(FlxKey::R)) {
        sick->x = defaultX;
        sick->y = defaultY;
        Settings::writeInt(Setting::zoom, 1);
        camHUD->zoom = Settings::read(Setting::zoom).value_or(0);
        Settings::writeFloat(Setting::changedHitX, sick->x);
        Settings::writeFloat(Setting::changedHitY, sick->y);
        Settings::write(Setting::changedHit, false);
    }

    if (const auto input = controls(); input && input->BACK()) {
        // create turned the pointer on for dragging, so it is hidden again before leaving.
        FlxG::mouse.visible = false;
        FlxG::sound.play(Paths::sound("cancelMenu"));
        FlxG::switchState(std::make_shared<OptionsMenu>());
    }
}

void GameplayCustomizeState::beatHit() {
    MusicBeatState::beatHit();
    bf->playAnim("idle", true);
    dad->dance(true);
    gf->dance();
    FlxG::camera->zoom += 0.015;
    camHUD->zoom += 0.01;
    TRACE("beat");
}

void GameplayCustomizeState::generateStaticArrows(int player) {
    // The plain note atlas standing in place: no entrance, no note style, offsets as the hitbox leaves them.
    StrumLine::Options row;
    row.side = player;
    row.y = strumLine->y;
    // The StrumLine is a temporary that lives until the loop ends; the groups hold on to its
    // receptors afterwards. Side 1 goes into both groups, side 0 only into strumLineNotes.
    for (const StrumLine::Receptor& receptor : StrumLine(row).receptors) {
        if (player == 1) playerStrums->add(receptor);
        strumLineNotes->add(receptor);
    }
}
