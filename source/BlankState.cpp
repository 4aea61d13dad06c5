/*
 * Shows a centred animated sprite with a caption under it, then waits for ENTER to switch to
 * PlayState through LoadingState. create() works from the top down: the sprite must have its final
 * size and place before the caption is positioned from them.
 */
#include "BlankState.h"

#include "LoadingState.h"
#include "PlayState.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/FlxSprite.h"
#include "flixel/text/FlxText.h"

void BlankState::create() {
    // A missing atlas shows the placeholder image instead.
    auto spinner = std::make_shared<FlxSprite>();
    spinner->setFrames(FlxAtlasFrames::fromSparrow("assets/images/yourmom.png", "assets/images/yourmom.xml"));
    spinner->animation.addByPrefix("loading", "loading", 24);
    spinner->animation.play("loading");
    spinner->antialiasing = true;
    // A narrow frame is enlarged to 128 wide. The hitbox has to follow, since both the centring
    // and the caption's y use the sprite's measured size.
    if (spinner->frameWidth < 100) {
        spinner->setGraphicSize(128);
        spinner->updateHitbox();
    }
    spinner->screenCenter();
    add(spinner);

    auto line = std::make_shared<FlxText>(0, 0, 0, "VS. Mirefang", 32);
    line->setFormat("VCR OSD Mono", 32, 0xFFFFFFFF, "center", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    line->screenCenter();
    // Keeps the centred x but replaces the centred y, leaving 24 pixels below the sprite.
    line->y = spinner->y + spinner->height + 24;
    add(line);
}

void BlankState::update(double elapsed) {
    FlxState::update(elapsed);
    if (FlxG::keys.justPressed(FlxKey::ENTER)) LoadingState::loadAndSwitchState(std::make_shared<PlayState>());
}

std::shared_ptr<FlxState> BlankState::freshInstance() const { return std::make_shared<BlankState>(); }
