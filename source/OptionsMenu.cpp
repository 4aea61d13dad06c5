/*
 * Runs a two-level menu in one screen: a list of categories, then the options of the chosen one,
 * with isCat telling which level the shared row group shows. Input in update moves curSelected,
 * and changeSelection then brings the description, bottom line and row highlight in line with it.
 * Left and Right go to the selected option if it takes values, otherwise they change the note
 * offset. Changing level means clearing the rows, rebuilding them, setting curSelected to 0 and
 * calling changeSelection(0), in that order.
 */
#include "OptionsMenu.h"

#include "Alphabet.h"
#include "Controls.h"
#include "HelperFunctions.h"
#include "MainMenuState.h"
#include "Options.h"
#include "Paths.h"
#include "ScreenFit.h"
#include "Settings.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/input/gamepad/FlxGamepadInputID.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"

OptionsMenu* OptionsMenu::instance = nullptr;
std::shared_ptr<FlxText> OptionsMenu::versionShit;

namespace {

constexpr const char* separator = " - Description - ";

void playScroll(double volume) { FlxG::sound.play(Paths::sound("scrollMenu"), volume); }

} // namespace

OptionsMenu::OptionsMenu() : options(buildOptionTable(controls())) {
    // The key-binding overlay takes the input through acceptInput; under it the screen keeps its frame
    // (the beat clock, the counter's rainbow and the flush of the save slot).
    persistentUpdate = true;
}

std::shared_ptr<FlxState> OptionsMenu::freshInstance() const { return std::make_shared<OptionsMenu>(); }

// Appends rows without removing old ones, so a caller changing level clears grpControls first.
// Rows start 70 apart from 30: the first three sit at y 30, 100 and 170. Row order must match the
// source list, because curSelected indexes both.
void OptionsMenu::buildRows(const std::vector<std::string>& labels) {
    for (size_t i = 0; i < labels.size(); ++i) {
        auto row = std::make_shared<Alphabet>(0, 70.0 * static_cast<double>(i) + 30, labels[i], true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        ScreenFit::listRow(*row);
        grpControls->add(row);
    }
}

void OptionsMenu::showCategories() {
    std::vector<std::string> names;
    for (const auto& category : options)
        names.push_back(category->getName());
    buildRows(names);
}

std::shared_ptr<FlxSprite> OptionsMenu::makeBackdrop() {
    auto menuBG = std::make_shared<FlxSprite>(0, 0, Paths::image("menuDesat"));
    menuBG->color = 0xFFEA71FD;
    menuBG->setGraphicSize(toInt32Safe(menuBG->width * 1.1));
    // The hitbox must take the enlarged size before screenCenter, which centres by width and
    // height.
    menuBG->updateHitbox();
    menuBG->screenCenter();
    menuBG->antialiasing = Settings::read(Setting::antialiasing);
    return menuBG;
}

void OptionsMenu::create() {
    clean();
    instance = this;

    add(makeBackdrop());

    grpControls = std::make_shared<FlxTypedGroup<Alphabet>>();
    add(grpControls);
    showCategories();

    // A placeholder for the first layout of the bottom line; changeSelection(0) at the end of
    // create replaces it.
    currentDescription = "none";

    versionShit = std::make_shared<FlxText>(5, FlxG::height + 40, 0, offsetLine(), 12);
    versionShit->scrollFactor.set(0, 0);
    versionShit->setFormat("VCR OSD Mono", 16, 0xFFFFFFFF, "left", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    fitBottomLine();

    blackBorder = std::make_shared<FlxSprite>(-30, FlxG::height + 40);
    // Sized from the text, so the line has to be set up and fitted before this. The border is
    // added first so that the text draws over it.
    blackBorder->makeGraphic(toInt32Safe(versionShit->width + 900), toInt32Safe(versionShit->height + 600),
                             0xFF000000);
    blackBorder->alpha = 0.5;
    add(blackBorder);
    add(versionShit);

    // Text and border both start 40 below the screen's bottom edge and share target, duration and
    // easing, so they slide in together.
    const double restY = ScreenFit::onScreenY(*versionShit, FlxG::height - 18);
    FlxTween::tween(versionShit, {{"y", restY}}, 2, {FlxEase::elasticInOut});
    FlxTween::tween(blackBorder, {{"y", restY}}, 2, {FlxEase::elasticInOut});

    changeSelection(0);
    MusicBeatState::create();
}

void OptionsMenu::destroy() {
    // If another instance has taken over the static pointer, its pointer and text must survive
    // this one's destruction.
    if (instance == this) {
        instance = nullptr;
        versionShit = nullptr;
    }
    MusicBeatState::destroy();
}

std::string OptionsMenu::offsetLine() const {
    const double offset = Settings::read(Setting::offset).value_or(0);
    return "Offset (Left, Right, Shift for slow): " +
           formatNumber(HelperFunctions::truncateFloat(offset, 2)) + separator + currentDescription;
}

// Null in the category list, where currentSelectedCat may still hold the category last opened, and
// null when curSelected lies outside the list, as with an empty category.
std::shared_ptr<Option> OptionsMenu::selectedOption() const {
    if (!isCat || !currentSelectedCat) return nullptr;
    const auto& list = currentSelectedCat->getOptions();
    if (curSelected < 0 || curSelected >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(curSelected)];
}

bool OptionsMenu::valueOptionSelected() const {
    const std::shared_ptr<Option> option = selectedOption();
    return option && option->getAccept();
}

// The second selectedOption call can't return null here, since valueOptionSelected has just found
// an option.
std::string OptionsMenu::bottomLine() const {
    if (!valueOptionSelected()) return offsetLine();
    return selectedOption()->getValue() + separator + currentDescription;
}

void OptionsMenu::fitBottomLine() {
    // One line across the screen: the long help texts get a smaller size, not a second line.
    ScreenFit::toWidth(*versionShit, 16, FlxG::width - versionShit->x - ScreenFit::margin, 10);
}

void OptionsMenu::showBottomLine() {
    // The text exists only once create has made it.
    if (!versionShit) return;
    const std::string line = bottomLine();
    // update calls this on each frame that takes input, so an unchanged line skips the new layout.
    if (line == versionShit->text()) return;
    versionShit->setText(line);
    fitBottomLine();
}

// Moves the selection and wraps at both ends: with four rows, -1 from row 0 gives 3, and +1 from
// row 3 gives 0. A change of 0 keeps the row but refreshes everything that depends on it, which is
// needed after a rebuild or a press.
void OptionsMenu::changeSelection(int change) {
    playScroll(0.4);
    const int rows = grpControls ? grpControls->length() : 0;
    curSelected += change;
    if (curSelected < 0) curSelected = rows - 1;
    if (curSelected >= rows) curSelected = 0;

    if (const std::shared_ptr<Option> option = selectedOption())
        currentDescription = option->getDescription();
    else
        currentDescription = "Please select a category";
    showBottomLine();

    for (int i = 0; i < rows; ++i) {
        const auto& row = grpControls->members[static_cast<size_t>(i)];
        if (!row) continue;
        // Distance from the selection: with row 2 selected, rows 0 to 4 get -2 to 2. The row at 0
        // is fully opaque.
        row->targetY = i - curSelected;
        row->alpha = row->targetY == 0 ? 1 : 0.6;
    }
}

void OptionsMenu::changeOffset(double by) {
    // A missing offset counts as 0. The stored sum isn't rounded; only offsetLine truncates it to
    // two decimals.
    Settings::writeFloat(Setting::offset, Settings::read(Setting::offset).value_or(0) + by);
}

void OptionsMenu::update(double elapsed) {
    MusicBeatState::update(elapsed);

    const std::shared_ptr<Controls> input = controls();
    if (acceptInput && input) {
        if (input->BACK()) {
            if (!isCat) {
                FlxG::switchState(std::make_shared<MainMenuState>());
            } else {
                // Cleared before changeSelection, so that selectedOption yields null and the
                // description becomes the category prompt.
                isCat = false;
                grpControls->clear();
                showCategories();
                curSelected = 0;
                changeSelection(0);
            }
        }

        if (const auto& pad = FlxG::gamepads.lastActive) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) {
                playScroll(1);
                changeSelection(-1);
            }
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) {
                playScroll(1);
                changeSelection(1);
            }
        }

        if (FlxG::keys.justPressed(FlxKey::UP)) changeSelection(-1);
        if (FlxG::keys.justPressed(FlxKey::DOWN)) changeSelection(1);

        // Shift works in opposite ways for the two uses of the arrows. A value option steps once
        // per key press, and on every frame while Shift is held too.
        const bool shift = FlxG::keys.pressed(FlxKey::SHIFT);
        const bool right = shift ? FlxG::keys.pressed(FlxKey::RIGHT) : FlxG::keys.justPressed(FlxKey::RIGHT);
        const bool left = shift ? FlxG::keys.pressed(FlxKey::LEFT) : FlxG::keys.justPressed(FlxKey::LEFT);
        if (valueOptionSelected()) {
            const std::shared_ptr<Option> option = selectedOption();
            if (right) option->right();
            if (left) option->left();
        } else if (shift ? FlxG::keys.justPressed(FlxKey::RIGHT) : FlxG::keys.pressed(FlxKey::RIGHT)) {
            // The offset moves 0.1 per frame while the key is held, about 6 a second at 60
            // updates, and with Shift only 0.1 per press.
            changeOffset(0.1);
        } else if (shift ? FlxG::keys.justPressed(FlxKey::LEFT) : FlxG::keys.pressed(FlxKey::LEFT)) {
            changeOffset(-0.1);
        }

        // Comes after the arrow handling so that a changed value or offset shows in the same
        // frame.
        showBottomLine();

        if (input->RESET()) Settings::writeInt(Setting::offset, 0);

        if (input->ACCEPT()) {
            if (isCat) {
                const std::shared_ptr<Option> option = selectedOption();
                // A press that returns false leaves the row's text alone.
                if (option && option->press()) {
                    if (const auto& row = grpControls->members[static_cast<size_t>(curSelected)]) {
                        row->reType(option->getDisplay());
                        // The new label may differ in length, so the row is fitted again.
                        ScreenFit::listRow(*row);
                        TRACE(option->getDisplay());
                    }
                }
            } else {
                // curSelected still counts category rows here; it must be used before it is reset
                // for the option rows.
                currentSelectedCat = options[static_cast<size_t>(curSelected)];
                isCat = true;
                grpControls->clear();
                std::vector<std::string> labels;
                for (const auto& option : currentSelectedCat->getOptions())
                    labels.push_back(option->getDisplay());
                buildRows(labels);
                curSelected = 0;
            }
            changeSelection(0);
        }
    }

    // Outside the input check, so it also runs while acceptInput is off.
    FlxG::save.flushLater();
}
