#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Setting.h"

class Controls;

// What an option that has no such operation raises; the screen never calls one.
class OptionStub : public std::logic_error {
public:
    OptionStub() : std::logic_error("stub!") {}
};

// One entry of the options screen: a label, a help text, and the reactions to accept, Left and Right.
// Build options with makeOption: the label comes from the concrete option's updateDisplay, which no
// base constructor can reach.
class Option {
public:
    virtual ~Option() = default;

    std::string description;
    std::string display;
    // True for value options: Left and Right go to left/right, and the screen shows getValue.
    bool acceptValues = false;

    // The value line of a value option.
    virtual std::string getValue();
    // True when the label may have changed and the screen must show getDisplay again.
    virtual bool press();
    // The label for the settings as they are now; stores nothing.
    virtual std::string updateDisplay();
    virtual bool left();
    virtual bool right();

    const std::string& getDisplay() const { return display; }
    bool getAccept() const { return acceptValues; }
    const std::string& getDescription() const { return description; }

protected:
    Option() = default;
};

template <class T, class... Args>
std::shared_ptr<T> makeOption(Args&&... args) {
    auto option = std::make_shared<T>(std::forward<Args>(args)...);
    option->display = option->updateDisplay();
    return option;
}

// A titled list of options in menu order.
class OptionCategory {
public:
    OptionCategory(std::string name, std::vector<std::shared_ptr<Option>> options);

    const std::string& getName() const { return _name; }
    // The list itself: the screen indexes it.
    std::vector<std::shared_ptr<Option>>& getOptions() { return _options; }
    void addOption(std::shared_ptr<Option> option);
    // Removes the first occurrence only; an option not in the list changes nothing.
    void removeOption(const std::shared_ptr<Option>& option);

    std::vector<std::shared_ptr<Option>> _options;
    std::string _name;
};

// The two-state settings, one row each of the toggle table in Options.cpp.
enum class ToggleId {
    Downscroll,
    GhostTap,
    ResetButton,
    InstantRespawn,
    EditorRes,
    DistractionsAndEffects,
    CamZoom,
    StepMania,
    Accuracy,
    SongPosition,
    NPSDisplay,
    RainbowFPS,
    CpuStrums,
    FPS,
    FlashingLights,
    Watermark,
    Antialiasing,
    MissSounds,
    ScoreScreen,
    ShowInput,
    Optimization,
    GraphicLoading,
    BotPlay,
};

// A toggle: flips one Bool setting on press and shows its state in its label. Which setting, which
// labels and what else a press does come from the toggle table.
class ToggleOption : public Option {
public:
    ToggleOption(ToggleId id, std::string description);

    bool press() override;
    std::string updateDisplay() override;
    // The toggle's state as its label shows it.
    bool state() const;

    const ToggleId id;
};

// Names for the rows of the toggle table.
template <ToggleId Id>
class Toggle final : public ToggleOption {
public:
    explicit Toggle(std::string description = "") : ToggleOption(Id, std::move(description)) {}
};

using DownscrollOption = Toggle<ToggleId::Downscroll>;
using GhostTapOption = Toggle<ToggleId::GhostTap>;
using ResetButtonOption = Toggle<ToggleId::ResetButton>;
using InstantRespawn = Toggle<ToggleId::InstantRespawn>;
using EditorRes = Toggle<ToggleId::EditorRes>;
using DistractionsAndEffectsOption = Toggle<ToggleId::DistractionsAndEffects>;
using CamZoomOption = Toggle<ToggleId::CamZoom>;
using StepManiaOption = Toggle<ToggleId::StepMania>;
using AccuracyOption = Toggle<ToggleId::Accuracy>;
using SongPositionOption = Toggle<ToggleId::SongPosition>;
using NPSDisplayOption = Toggle<ToggleId::NPSDisplay>;
using RainbowFPSOption = Toggle<ToggleId::RainbowFPS>;
using CpuStrums = Toggle<ToggleId::CpuStrums>;
using FPSOption = Toggle<ToggleId::FPS>;
using FlashingLightsOption = Toggle<ToggleId::FlashingLights>;
using WatermarkOption = Toggle<ToggleId::Watermark>;
using AntialiasingOption = Toggle<ToggleId::Antialiasing>;
using MissSoundsOption = Toggle<ToggleId::MissSounds>;
using ScoreScreen = Toggle<ToggleId::ScoreScreen>;
using ShowInput = Toggle<ToggleId::ShowInput>;
using Optimization = Toggle<ToggleId::Optimization>;
using GraphicLoading = Toggle<ToggleId::GraphicLoading>;
using BotPlay = Toggle<ToggleId::BotPlay>;

// Options stepped with Left and Right; accept does nothing.
class ValueOption : public Option {
protected:
    explicit ValueOption(std::string text);
};

// The frame-rate cap, applied at once.
class FPSCapOption : public ValueOption {
public:
    explicit FPSCapOption(std::string description = "") : ValueOption(std::move(description)) {}
    std::string getValue() override;
    bool press() override { return false; }
    std::string updateDisplay() override { return "FPS Cap"; }
    bool left() override;
    bool right() override;

    // The display's refresh rate, 60 when the display does not report one.
    static int refreshRate();
};

// The note scroll speed factor, between 1 and 4. No category offers it.
class ScrollSpeedOption : public ValueOption {
public:
    explicit ScrollSpeedOption(std::string description = "") : ValueOption(std::move(description)) {}
    std::string getValue() override;
    bool press() override { return false; }
    std::string updateDisplay() override { return "Scroll Speed"; }
    bool left() override;
    bool right() override;
};

// The gameplay rules own the plain name Judgement; the option of that name lives here.
namespace option {

// The safe frames of the hit windows, 1 to 20. No category offers it.
class Judgement : public ValueOption {
public:
    explicit Judgement(std::string description = "") : ValueOption(std::move(description)) {}
    std::string getValue() override;
    bool press() override { return true; }
    std::string updateDisplay() override { return "Safe Frames"; }
    bool left() override;
    bool right() override;
};

} // namespace option

// Switches the accuracy mode between "Accurate" (0) and "Complex" (anything else) on each press.
class AccuracyDOption : public Option {
public:
    explicit AccuracyDOption(std::string description = "");
    bool press() override;
    std::string updateDisplay() override;
};

// Opens the key-binding overlay over the options screen.
class DFJKOption : public Option {
public:
    explicit DFJKOption(std::shared_ptr<Controls> controls) : controls(std::move(controls)) {}
    bool press() override;
    std::string updateDisplay() override { return "Key Bindings"; }

    std::shared_ptr<Controls> controls;
};

// Switches to the replay browser.
class ReplayOption : public Option {
public:
    explicit ReplayOption(std::string description = "");
    bool press() override;
    std::string updateDisplay() override { return "Load replays"; }
};

// A destructive action: the first press asks for confirmation in the label, the second performs it.
class ConfirmedOption : public Option {
public:
    bool press() override;
    std::string updateDisplay() override { return confirm ? confirmLabel : label; }

    bool confirm = false;

protected:
    ConfirmedOption(std::string label, std::string confirmLabel, std::string logText,
                    std::string description);
    virtual void perform() = 0;

private:
    std::string label;
    std::string confirmLabel;
    std::string logText;
};

// Wipes every high score and combo, keeping the songs' keys in memory.
class ResetScoreOption : public ConfirmedOption {
public:
    explicit ResetScoreOption(std::string description = "");

protected:
    void perform() override;
};

// Locks the story weeks again.
class LockWeeksOption : public ConfirmedOption {
public:
    explicit LockWeeksOption(std::string description = "");

protected:
    void perform() override;
};

// Clears the settings and writes their first-start defaults again.
class ResetSettings : public ConfirmedOption {
public:
    explicit ResetSettings(std::string description = "");

    // The keys cleared, in order.
    static const std::vector<SettingKey>& clearedKeys();

protected:
    void perform() override;
};

// Plays "Tutorial" to measure the player's timing; the result becomes the note offset. No category
// offers it.
class OffsetMenu : public Option {
public:
    explicit OffsetMenu(std::string description = "");
    bool press() override;
    std::string updateDisplay() override { return "Time your offset"; }
};

// Opens the HUD-layout customiser. No category offers it.
class CustomizeGameplay : public Option {
public:
    explicit CustomizeGameplay(std::string description = "");
    bool press() override;
    std::string updateDisplay() override { return "Customize Gameplay"; }
};

// The four categories of the options screen, built from the settings as they are now.
std::vector<std::shared_ptr<OptionCategory>> buildOptionTable(std::shared_ptr<Controls> playerControls);
