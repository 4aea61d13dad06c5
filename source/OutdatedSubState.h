#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MusicBeatState.h"

class FlxSprite;

// The update notice: both versions and the change list; accept opens the change log, back goes on.
class OutdatedSubState : public MusicBeatState {
public:
    static bool leftState;
    static std::string needVer;
    static std::string currChanges;

    std::vector<std::string> bgColors = {"#314d7f", "#4e7093", "#70526e", "#594465"};
    int colorRotation = 1;

    void create() override;
    void update(double elapsed) override;
    std::shared_ptr<FlxState> freshInstance() const override;

    // The change-log page of a version: the prefix setting followed by the version, when the version is
    // a plain version text (letters, digits, ".", "_", "-"; at most 32 characters); nothing otherwise.
    static std::optional<std::string> changelogUrl(const std::string& version);
    static std::string changelogPrefix();

private:
    std::shared_ptr<FlxSprite> bg;
    std::shared_ptr<FlxSprite> logo;
};
