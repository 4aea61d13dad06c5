#pragma once
#include <functional>
#include <string>
#include <vector>

#include "flixel/text/FlxText.h"

// Text that types itself out one character at a time.
class FlxTypeText : public FlxText {
public:
    FlxTypeText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
                bool embeddedFont = true);

    // Seconds per character.
    double delay = 0.05;
    bool paused = false;
    // Sound keys; one is played for each typed character.
    std::vector<std::string> sounds;
    double soundVolume = 0.6;
    // How a typing sound is played (the sound front end connects it); null = silent.
    static std::function<void(const std::string& key, double volume)> playSound;
    std::function<void()> completeCallback;

    // The full text to type; what shows is cleared.
    void resetText(const std::string& text);
    // Starts typing (from the beginning when forced or when nothing was typed yet).
    void start(double delay = 0.05, bool forceRestart = false, bool autoErase = false,
               std::function<void()> onComplete = nullptr);
    // Shows everything at once.
    void skip();
    bool typing() const { return isTyping; }
    const std::string& finalText() const { return target; }

    void update(double elapsed) override;

private:
    std::string target;
    size_t shown = 0;
    double timer = 0;
    bool isTyping = false;
    void typeOne();
};
