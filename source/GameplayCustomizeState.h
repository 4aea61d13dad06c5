#pragma once
#include <memory>

#include "MusicBeatState.h"
#include "SongClock.h"
#include "flixel/group/FlxGroup.h"

class Boyfriend;
class Character;
class FlxCamera;
class FlxSprite;
class FlxText;

// The HUD-layout customiser: the player drags the rating pop-up into place and sets the HUD zoom over a
// stage with both receptor rows; gameplay reads what it stores.
class GameplayCustomizeState : public MusicBeatState {
public:
    GameplayCustomizeState();

    double defaultX = 0;
    double defaultY = 0;
    std::shared_ptr<FlxSprite> background;
    std::shared_ptr<FlxSprite> curt;
    std::shared_ptr<FlxSprite> front;
    std::shared_ptr<FlxSprite> sick;
    std::shared_ptr<FlxText> text;
    std::shared_ptr<FlxSprite> blackBorder;
    std::shared_ptr<Boyfriend> bf;
    std::shared_ptr<Character> dad;
    std::shared_ptr<Character> gf;
    std::shared_ptr<FlxSprite> strumLine;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> strumLineNotes;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> playerStrums;
    std::shared_ptr<FlxCamera> camHUD;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    std::shared_ptr<FlxState> freshInstance() const override;

    // One row of four receptors: 0 the opponent's, 1 the player's.
    void generateStaticArrows(int player);

private:
    // The beat follows the menu music as heard.
    SongClock songClock;
};
