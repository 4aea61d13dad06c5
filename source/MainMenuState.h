/*
 * Declares the main menu screen, whose static flags outlive each instance while the selection and
 * sprites start afresh.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "flixel/group/FlxGroup.h"

class FlxObject;
class FlxSprite;

// The hub between the title and the game modes: story mode, free play and options.
class MainMenuState : public MusicBeatState {
public:
    static const std::string nightly;
    static const std::string brylEngineVer;
    static const std::string gameVer;
    // True until the menu is first built; only then do the items slide in.
    static bool firstStart;
    // Until this is set, changeItem neither moves the selection nor highlights anything.
    static bool finishedFunnyMove;

    explicit MainMenuState(std::shared_ptr<TransitionData> transIn = nullptr,
                           std::shared_ptr<TransitionData> transOut = nullptr);

    // The order sets both the on-screen slot and the ID of each item.
    std::vector<std::string> optionShit;
    int curSelected = 0;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> menuItems;
    std::shared_ptr<FlxSprite> magenta;
    std::shared_ptr<FlxObject> camFollow;
    bool selectedSomethin = false;

    void create() override;
    void update(double elapsed) override;
    std::shared_ptr<FlxState> freshInstance() const override;

    void changeItem(int huh = 0);
    void goToState();

    // The bottom-left version line.
    static std::string versionLine();
};
