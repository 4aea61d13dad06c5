/*
 * Implements the rows of the options menu: each reads a setting, words it for display and changes
 * it on a press or a left or right step. On/off rows share one class driven by a table of keys,
 * labels and optional hooks, while stepped values, confirmed resets and rows that open another
 * screen have classes of their own. A change goes to the save first and then to the running game,
 * since several values live in both. `press` returns true once it has refreshed `display`, and
 * false where it opens another screen or fails to. `buildOptionTable` puts the rows together into
 * categories.
 */
#include "Options.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "BrylEngineData.h"
#include "Conductor.h"
#include "GameplayCustomizeState.h"
#include "HelperFunctions.h"
#include "Highscore.h"
#include "KeyBindMenu.h"
#include "LoadReplayState.h"
#include "LoadingState.h"
#include "Main.h"
#include "OptionsMenu.h"
#include "PlayState.h"
#include "Settings.h"
#include "Song.h"
#include "StoryMenuState.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"
#include "openfl/display/Stage.h"

namespace {

// One on/off option as data: the key it stores, its two labels, and hooks for the few whose state
// or effect reaches beyond the save. Both hooks are plain function pointers, so the lambdas given
// to them cannot capture anything.
struct ToggleRow {
    FlagSetting key{"", false};
    std::string whenOn;
    std::string whenOff;
    // Where the state lives when it is not the key itself.
    bool (*source)() = nullptr;
    // What a press does after writing the key, given the new state.
    void (*effect)(bool) = nullptr;
};

// Leaves both hooks null. Assigning the result replaces the whole row, so a row's `source` and
// `effect` have to be set after this, not before.
ToggleRow pair(const FlagSetting& key, const char* whenOn, const char* whenOff) {
    return {key, whenOn, whenOff};
}
// The prefix brings its own trailing space: "Reset Button " becomes "Reset Button on" and "Reset
// Button off".
ToggleRow onOff(const FlagSetting& key, const std::string& prefix) {
    return {key, prefix + "on", prefix + "off"};
}

// The running Main, or the stage it would have set (tests and tools run without one).
void setFrameCap(double cap) {
    if (Main* main = Main::get())
        main->setFPSCap(cap);
    else
        openfl::Lib::stage().setFrameRate(cap);
}

// Built on the first call and constant afterwards, so references to its rows stay valid. The enum
// value is the index, which makes the order of the assignments below irrelevant.
const std::vector<ToggleRow>& toggleTable() {
    static const std::vector<ToggleRow> rows = [] {
        // The size is taken from BotPlay as the highest id. An id placed after it in the enum
        // would index past the end unless this line changes too.
        std::vector<ToggleRow> r(static_cast<size_t>(ToggleId::BotPlay) + 1);
        auto row = [&r](ToggleId id) -> ToggleRow& { return r[static_cast<size_t>(id)]; };
        row(ToggleId::Downscroll) = pair(Setting::downscroll, "Downscroll", "Upscroll");
        row(ToggleId::GhostTap) = pair(Setting::ghost, "Ghost Tapping", "No Ghost Tapping");
        row(ToggleId::ResetButton) = onOff(Setting::resetButton, "Reset Button ");
        row(ToggleId::InstantRespawn) = onOff(Setting::InstantRespawn, "Instant Respawn ");
        row(ToggleId::EditorRes) = pair(Setting::editorBG, "Show Editor Grid", "Do not Show Editor Grid");
        row(ToggleId::DistractionsAndEffects) = onOff(Setting::distractions, "Distractions ");
        row(ToggleId::CamZoom) = onOff(Setting::camzoom, "Camera Zoom ");
        row(ToggleId::StepMania) = onOff(Setting::stepMania, "Colors by quantization ");
        row(ToggleId::Accuracy) = onOff(Setting::accuracyDisplay, "Accuracy ");
        row(ToggleId::SongPosition) = onOff(Setting::songPosition, "Song Position ");
        row(ToggleId::NPSDisplay) = onOff(Setting::npsDisplay, "NPS Display ");
        row(ToggleId::RainbowFPS) = onOff(Setting::fpsRain, "FPS Rainbow ");
        row(ToggleId::RainbowFPS).effect = [](bool) {
            // White either way: while on, the screens' rainbow takes over from white.
            if (Main* main = Main::get()) main->changeFPSColor(0xFFFFFFFF);
        };
        row(ToggleId::CpuStrums) = pair(Setting::cpuStrums, "Light CPU Strums", "CPU Strums stay static");
        row(ToggleId::FPS) = onOff(Setting::fps, "FPS Counter ");
        row(ToggleId::FPS).effect = [](bool) {
            // Reads the key again instead of using the argument. That gives the new state because
            // `press` writes the key before it runs the effect.
            if (Main* main = Main::get()) main->toggleFPS(Settings::read(Setting::fps));
        };
        row(ToggleId::FlashingLights) = onOff(Setting::flashing, "Flashing Lights ");
        row(ToggleId::Watermark) = onOff(Setting::watermark, "Watermarks ");
        // The screens draw watermarks by the flag, so the flag is the state, even when the key disagrees.
        row(ToggleId::Watermark).source = [] { return Main::watermarks; };
        // The flag is also this row's source, so it has to change here: otherwise `state` would
        // give the same answer after a press and every press would store the same value.
        row(ToggleId::Watermark).effect = [](bool on) { Main::watermarks = on; };
        row(ToggleId::Antialiasing) = onOff(Setting::antialiasing, "Antialiasing ");
        row(ToggleId::MissSounds) = onOff(Setting::missSounds, "Miss Sounds ");
        row(ToggleId::ScoreScreen) = pair(Setting::scoreScreen, "Show Score Screen", "No Score Screen");
        row(ToggleId::ShowInput) = pair(Setting::inputShow, "Extended Score Info", "Minimalized Info");
        row(ToggleId::Optimization) = pair(Setting::optimize, "Optimization ON", "Optimization OFF");
        row(ToggleId::GraphicLoading) =
            pair(Setting::cacheImages, "Preload Characters", "Do not Preload Characters");
        row(ToggleId::BotPlay) = onOff(Setting::botplay, "BotPlay ");
        row(ToggleId::BotPlay).effect = [](bool on) {
            TRACE(std::string("BotPlay : ") + (on ? "true" : "false"));
        };
        return r;
    }();
    return rows;
}

const ToggleRow& rowOf(ToggleId id) { return toggleTable()[static_cast<size_t>(id)]; }

} // namespace

// The base versions throw instead of returning a placeholder, so a menu that calls something a row
// does not support finds out at once. A subclass overrides the ones that apply to it.
std::string Option::getValue() { throw OptionStub(); }
bool Option::press() { throw OptionStub(); }
std::string Option::updateDisplay() { throw OptionStub(); }
bool Option::left() { throw OptionStub(); }
bool Option::right() { throw OptionStub(); }

OptionCategory::OptionCategory(std::string name, std::vector<std::shared_ptr<Option>> options)
    : _options(std::move(options)), _name(std::move(name)) {}

void OptionCategory::addOption(std::shared_ptr<Option> option) { _options.push_back(std::move(option)); }

// Compares pointers, not contents, and takes out the first match. An option that is not in the
// category is ignored.
void OptionCategory::removeOption(const std::shared_ptr<Option>& option) {
    const auto it = std::find(_options.begin(), _options.end(), option);
    if (it != _options.end()) _options.erase(it);
}

ToggleOption::ToggleOption(ToggleId id, std::string text) : id(id) { description = std::move(text); }

bool ToggleOption::state() const {
    const ToggleRow& row = rowOf(id);
    return row.source ? row.source() : Settings::read(row.key);
}

// The new value is the opposite of what the row shows, which need not be the opposite of the key.
// With the watermark flag true and its key false, a press stores false and both agree again.
bool ToggleOption::press() {
    const ToggleRow& row = rowOf(id);
    const bool next = !state();
    Settings::write(row.key, next);
    if (row.effect) row.effect(next);
    // Has to follow the effect: a row with a `source` takes its label from the value the effect
    // has just set.
    display = updateDisplay();
    return true;
}

std::string ToggleOption::updateDisplay() {
    const ToggleRow& row = rowOf(id);
    return state() ? row.whenOn : row.whenOff;
}

// Marks the row as one that holds a value, for the options that are stepped with left and right
// instead of toggled.
ValueOption::ValueOption(std::string text) {
    description = std::move(text);
    acceptValues = true;
}

// A display that reports zero or a negative rate counts as 60 Hz, so the cap taken from here is
// always positive.
int FPSCapOption::refreshRate() {
    const int rate = lime::Application::current().window.displayMode().refreshRate;
    return rate > 0 ? rate : 60;
}

namespace {

// Limits for the cap as it stands before a step, not for the result. They are doubles to compare
// with the stored cap and are cast to int where they are stored.
constexpr double highestStep = 290;
constexpr double lowestStep = 60;
constexpr double firstStartCap = 120;

// A cap that was never stored steps from the first-start default.
double storedCap() { return Settings::read(Setting::fpsCap).value_or(firstStartCap); }

} // namespace

// An unset cap is shown as "null", although `left` and `right` would step it from 120. The refresh
// rate note needs an exact match, so a cap of 59.5 on a 60 Hz display does not get it.
std::string FPSCapOption::getValue() {
    const std::optional<double> cap = Settings::read(Setting::fpsCap);
    if (!cap) return "Current FPS Cap: null";
    const bool atRefresh = *cap == refreshRate();
    return "Current FPS Cap: " + formatNumber(*cap) + (atRefresh ? "Hz (Refresh Rate)" : "");
}

// Steps down by 10 between the limits. A cap of 300 drops straight to 290, 120 becomes 110, and a
// cap already under 60 jumps to the display's refresh rate.
bool FPSCapOption::left() {
    const double cap = storedCap();
    if (cap > highestStep)
        Settings::writeInt(Setting::fpsCap, static_cast<int>(highestStep));
    else if (cap < lowestStep)
        Settings::writeInt(Setting::fpsCap, refreshRate());
    else
        Settings::writeFloat(Setting::fpsCap, cap - 10);
    // Reads the cap back from the settings, so the running game gets what was stored whichever
    // branch ran.
    setFrameCap(storedCap());
    return true;
}

// Steps up by 10 until the limit: 280 becomes 290, and from there each press stores 290 again.
bool FPSCapOption::right() {
    const double cap = storedCap();
    if (cap >= highestStep)
        Settings::writeInt(Setting::fpsCap, static_cast<int>(highestStep));
    else
        Settings::writeFloat(Setting::fpsCap, cap + 10);
    setFrameCap(storedCap());
    return true;
}

namespace {

// A speed that was never stored counts as 1, which is also the lowest speed a step can leave.
double storedSpeed() { return Settings::read(Setting::scrollSpeed).value_or(1); }

// The limits apply to the result of the step: 1 minus 0.1 gives 0.9 and is stored as 1, and going
// up from 4 stores 4. A stored speed outside 1 to 4 is therefore pulled back in unless the step
// itself brings it inside.
void stepSpeed(double by) {
    const double speed = storedSpeed() + by;
    if (speed < 1)
        Settings::writeInt(Setting::scrollSpeed, 1);
    else if (speed > 4)
        Settings::writeInt(Setting::scrollSpeed, 4);
    else
        Settings::writeFloat(Setting::scrollSpeed, speed);
}

} // namespace

std::string ScrollSpeedOption::getValue() {
    // The one-decimal form is for the label alone. The stored speed keeps its full value,
    // including the small error that repeated steps of 0.1 build up in a double.
    return "Current Scroll Speed: " + formatNumber(HelperFunctions::truncateFloat(storedSpeed(), 1));
}

bool ScrollSpeedOption::left() {
    stepSpeed(-0.1);
    return true;
}

bool ScrollSpeedOption::right() {
    stepSpeed(0.1);
    return true;
}

namespace {

// Scales a window given at time scale 1 to the current one: at a scale of 0.5, 90 ms becomes 45.
// Note::inWindowAt scales its window by the same factor.
std::string windowMs(double ms) {
    return formatNumber(HelperFunctions::truncateFloat(ms * Conductor::timeScale, 0));
}

// The order matters: the new count is saved before the timings are recalculated. No line here
// assigns Conductor::safeFrames, though `left` and `right` step from it.
void setSafeFrames(int frames) {
    Settings::writeInt(Setting::frames, frames);
    Conductor::recalculateTimings();
}

} // namespace

// The last scaled window, 166, equals Note::HIT_WINDOW. The total comes from
// Conductor::safeZoneOffset directly and is not scaled again.
std::string option::Judgement::getValue() {
    return "Safe Frames: " + formatNumber(Conductor::safeFrames) + " - SIK: " + windowMs(45) +
           "ms GD: " + windowMs(90) + "ms BD: " + windowMs(135) + "ms SHT: " + windowMs(166) +
           "ms TOTAL: " + formatNumber(HelperFunctions::truncateFloat(Conductor::safeZoneOffset, 0)) + "ms";
}

// At 1 nothing is written and no timing is recalculated, yet the step still reports true. `right`
// does the same at 20.
bool option::Judgement::left() {
    if (Conductor::safeFrames != 1) setSafeFrames(Conductor::safeFrames - 1);
    return true;
}

bool option::Judgement::right() {
    if (Conductor::safeFrames != 20) setSafeFrames(Conductor::safeFrames + 1);
    return true;
}

AccuracyDOption::AccuracyDOption(std::string text) { description = std::move(text); }

std::string AccuracyDOption::updateDisplay() {
    // Only a stored 0 is the simple mode; a missing key is the timing-based one.
    const std::optional<double> mode = Settings::read(Setting::accuracyMod);
    return std::string("Accuracy Mode: ") + (mode && *mode == 0 ? "Accurate" : "Complex");
}

// A stored 1 becomes 0; a stored 0, any other number and a missing key become 1. After a press the
// key therefore always holds one of the two modes.
bool AccuracyDOption::press() {
    const std::optional<double> mode = Settings::read(Setting::accuracyMod);
    Settings::writeInt(Setting::accuracyMod, mode && *mode == 1 ? 0 : 1);
    display = updateDisplay();
    return true;
}

// The key binding menu opens over the options screen, so it needs that screen's instance. Without
// one the press is logged and has no other effect.
bool DFJKOption::press() {
    if (OptionsMenu::instance)
        OptionsMenu::instance->openSubState(std::make_shared<KeyBindMenu>());
    else
        TRACE("no options screen to open the key bindings over");
    return false;
}

ReplayOption::ReplayOption(std::string text) { description = std::move(text); }

bool ReplayOption::press() {
    TRACE("switch");
    FlxG::switchState(std::make_shared<LoadReplayState>());
    return false;
}

ConfirmedOption::ConfirmedOption(std::string label, std::string confirmLabel, std::string logText,
                                 std::string text)
    : label(std::move(label)), confirmLabel(std::move(confirmLabel)), logText(std::move(logText)) {
    description = std::move(text);
}

// Takes two presses: the first arms the row, the second does the work and disarms it. Nothing here
// disarms it otherwise, so an armed row waits until it is pressed again.
bool ConfirmedOption::press() {
    if (!confirm) {
        confirm = true;
    } else {
        perform();
        confirm = false;
        TRACE(logText);
    }
    // Comes after `confirm` has changed in either branch, so the label is rebuilt for the new
    // state.
    display = updateDisplay();
    return true;
}

ResetScoreOption::ResetScoreOption(std::string text)
    : ConfirmedOption("Reset Score", "Confirm Score Reset", "Highscores Wiped", std::move(text)) {}

// Wipes the save and the maps in memory together; clearing the save alone would leave the old
// results in the running game. The songs keep their entries, with a score of 0 and an empty combo.
void ResetScoreOption::perform() {
    FlxG::save.set("songScores", nullptr);
    for (auto& [song, score] : Highscore::songScores)
        score = 0;
    FlxG::save.set("songCombos", nullptr);
    for (auto& [song, combo] : Highscore::songCombos)
        combo.clear();
}

LockWeeksOption::LockWeeksOption(std::string text)
    : ConfirmedOption("Reset Story Progress", "Confirm Story Reset", "Weeks Locked", std::move(text)) {}

// The saved progress and the list the story menu holds are reset side by side, so the locks apply
// without a restart. The list is replaced whole, leaving two entries, both open.
void LockWeeksOption::perform() {
    Settings::writeInt(Setting::weekUnlocked, 1);
    StoryMenuState::weekUnlocked = {true, true};
}

ResetSettings::ResetSettings(std::string text)
    : ConfirmedOption("Reset Settings", "Confirm Settings Reset", "All settings have been reset",
                      std::move(text)) {}

// The complete list of what a settings reset clears. A key that is not named here keeps its value,
// so a new setting has to be added to take part. Scores are not among them; ResetScoreOption
// handles those.
const std::vector<SettingKey>& ResetSettings::clearedKeys() {
    using namespace Setting;
    static const std::vector<SettingKey> keys = {
        weekUnlocked,    newInput,     downscroll,      antialiasing, missSounds,  dfjk,
        accuracyDisplay, offset,       songPosition,    fps,          changedHit,  fpsRain,
        fpsCap,          scrollSpeed,  npsDisplay,      frames,       accuracyMod, watermark,
        ghost,           distractions, stepMania,       flashing,     resetButton, botplay,
        cpuStrums,       strumline,    customStrumLine, camzoom,      scoreScreen, inputShow,
        optimize,        cacheImages,  editorBG};
    return keys;
}

// Clears every key before `initSave` runs, and reads the counter's two settings after it, so the
// counter is set from the state the reset leaves behind.
void ResetSettings::perform() {
    for (const SettingKey& key : clearedKeys())
        Settings::clear(key);
    BrylEngineData::initSave();
    // The counter follows its two keys at once, as their own options make it do.
    if (Main* main = Main::get()) {
        main->toggleFPS(Settings::read(Setting::fps));
        // White is applied only with the rainbow off; with it on, the colour is left alone.
        if (!Settings::read(Setting::fpsRain)) main->changeFPSColor(0xFFFFFFFF);
    }
}

OffsetMenu::OffsetMenu(std::string text) { description = std::move(text); }

bool OffsetMenu::press() {
    TRACE("switch");
    try {
        // Loaded before anything else is touched. If this throws, the assignment never happens, so
        // the current song and the flags below stay as they were. Errors of other types are not
        // caught here.
        PlayState::SONG = Song::loadFromJson(Highscore::formatSong("Tutorial", 1), "Tutorial");
    } catch (const Song::LoadError& e) {
        // Without its chart the run cannot start; the options screen stays.
        TRACE(std::string("the offset test cannot start: ") + e.what());
        return false;
    }
    // These are static fields that describe the run, so they are set before the PlayState is
    // constructed further down.
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 0;
    PlayState::storyWeek = 0;
    PlayState::offsetTesting = true;
    TRACE("CUR WEEK" + formatNumber(PlayState::storyWeek));
    FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
    return false;
}

CustomizeGameplay::CustomizeGameplay(std::string text) { description = std::move(text); }

bool CustomizeGameplay::press() {
    TRACE("switch");
    FlxG::switchState(std::make_shared<GameplayCustomizeState>());
    return false;
}

// Each call creates new option objects, so a reset armed in an earlier table is not armed in this
// one. The order written here is the order of the returned categories and their rows. The controls
// are moved into the key binding row, the one option that takes them, and are empty afterwards.
std::vector<std::shared_ptr<OptionCategory>> buildOptionTable(std::shared_ptr<Controls> playerControls) {
    using Options = std::vector<std::shared_ptr<Option>>;
    // The explicit parameter type is what lets the braced lists below become vectors of options;
    // make_shared cannot deduce a type from a braced list.
    auto category = [](const char* name, Options options) {
        return std::make_shared<OptionCategory>(name, std::move(options));
    };
    return {
        category("Gameplay",
                 {
                     makeOption<DFJKOption>(std::move(playerControls)),
                     makeOption<DownscrollOption>("Toggle making the notes scroll down rather than up."),
                     makeOption<GhostTapOption>(
                         "Toggle counting pressing a directional input when no arrow is there as a miss."),
                     makeOption<FPSCapOption>("Change your FPS Cap."),
                     makeOption<AccuracyDOption>(
                         "Change how accuracy is calculated. (Accurate = Simple, Complex = "
                         "Milisecond Based)"),
                     makeOption<ResetButtonOption>("Toggle pressing R to gameover."),
                     makeOption<InstantRespawn>("Toggle if you instantly respawn after dying."),
                 }),
        category(
            "Appearance",
            {
                makeOption<EditorRes>("Not showing the editor grid will greatly increase editor performance"),
                makeOption<DistractionsAndEffectsOption>(
                    "Toggle stage distractions that can hinder your gameplay."),
                makeOption<CamZoomOption>("Toggle the camera zoom in-game."),
                makeOption<StepManiaOption>(
                    "Sets the colors of the arrows depending on quantization instead of direction."),
                makeOption<AccuracyOption>("Display accuracy information on the info bar."),
                makeOption<SongPositionOption>("Show the song's current position as a scrolling bar."),
                makeOption<NPSDisplayOption>("Shows your current Notes Per Second on the info bar."),
                makeOption<RainbowFPSOption>("Make the FPS Counter flicker through rainbow colors."),
                makeOption<CpuStrums>("Toggle the CPU's strumline lighting up when it hits a note."),
            }),
        category(
            "Misc",
            {
                makeOption<FPSOption>("Toggle the FPS Counter"),
                makeOption<FlashingLightsOption>(
                    "Toggle flashing lights that can cause epileptic seizures and strain."),
                makeOption<WatermarkOption>("Enable and disable all watermarks from the engine."),
                makeOption<AntialiasingOption>(
                    "Toggle antialiasing, improving graphics quality at a slight performance penalty."),
                makeOption<MissSoundsOption>("Toggle miss sounds playing when you don't hit a note."),
                makeOption<ScoreScreen>("Show the score screen after the end of a song"),
                makeOption<ShowInput>("Display every single input on the score screen."),
                makeOption<Optimization>("No characters or backgrounds. Just a usual rhythm game layout."),
                makeOption<GraphicLoading>(
                    "On startup, cache every character. Significantly decrease load times. (HIGH MEMORY)"),
            }),
        category("Saves and Data",
                 {
                     makeOption<ReplayOption>("View saved song replays."),
                     makeOption<ResetScoreOption>(
                         "Reset your score on all songs and weeks. This is irreversible!"),
                     makeOption<LockWeeksOption>("Reset your story mode progress. This is irreversible!"),
                     makeOption<ResetSettings>("Reset ALL your settings. This is irreversible!"),
                 }),
    };
}
