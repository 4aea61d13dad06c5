#pragma once
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "flixel/group/FlxGroup.h"

class Alphabet;
class FlxSprite;
class FlxText;
class Option;
class OptionCategory;

// The options screen: the option categories as menu rows, a category's options once it is opened, and a
// bottom line with the selected option's value and help, or the note offset, which Left and Right change.
class OptionsMenu : public MusicBeatState {
public:
    OptionsMenu();

    // The options screen whose create ran last; cleared when that screen goes.
    static OptionsMenu* instance;
    // The bottom text line of the running screen.
    static std::shared_ptr<FlxText> versionShit;

    std::vector<std::shared_ptr<OptionCategory>> options;
    int curSelected = 0;
    // The screen handles the player's input only while this is true (the key-binding overlay blocks it).
    bool acceptInput = true;
    std::string currentDescription;
    std::shared_ptr<FlxTypedGroup<Alphabet>> grpControls;
    std::shared_ptr<OptionCategory> currentSelectedCat;
    bool isCat = false;
    std::shared_ptr<FlxSprite> blackBorder;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    std::shared_ptr<FlxState> freshInstance() const override;

    void changeSelection(int change = 0);
    // The tinted, enlarged menu picture behind this screen and the replay list.
    static std::shared_ptr<FlxSprite> makeBackdrop();

    // "Offset (Left, Right, Shift for slow): " and the stored offset, then the description.
    std::string offsetLine() const;
    // The value line for a value option, else the offset line.
    std::string bottomLine() const;

private:
    void buildRows(const std::vector<std::string>& labels);
    void showCategories();
    void changeOffset(double by);
    // Shows bottomLine() on versionShit, fitted to the screen's width.
    void showBottomLine();
    void fitBottomLine();
    // The highlighted option while a category is open.
    std::shared_ptr<Option> selectedOption() const;
    bool valueOptionSelected() const;
};
