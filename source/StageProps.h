#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FlxSprite;
class PlayState;

// The stage behind a song: its props, built in drawing order, the pictures they load, the moves it gives
// the characters, and what the props do on the beat and in between (the dancers, crowds, window lights,
// the train, the passing car and the lightning). The props live in the play screen's members, where
// modcharts and the rest of the screen find them by name.
class StageProps {
public:
    explicit StageProps(PlayState& screen) : screen(screen) {}

    // The files of the pictures `build` loads for a stage key, to decode them ahead. A picture missing
    // here is only decoded when it is loaded.
    static std::vector<std::string> imageFilesToDecode(const std::string& key);

    // Builds the stage of a key ("halloween" builds the stage "spooky"; an unknown key the default
    // stage), sets the screen's curStage and zoom, and adds the props in drawing order.
    void build(const std::string& key);
    // Moves the characters by the built stage; the passing car joins above the props.
    void applyOffsets();
    // The stage's reactions to a beat, then the lightning.
    void beatHit(int beat);
    // The train's steps, 24 a second while it moves.
    void update(double elapsed);

    void resetFastCar();
    void fastCarDrive();
    void trainStart();
    void updateTrainPos();
    void trainReset();
    void lightningStrikeShit();

private:
    PlayState& screen;

    std::shared_ptr<FlxSprite> prop(const std::string& image, const std::optional<std::string>& lib, double x,
                                    double y, double sx, double sy, bool aa) const;
    void buildCrypt(bool distractions);
    void buildHalloween();
    void buildLimo(bool distractions);
    void buildMall(bool distractions);
    void buildMallEvil();
    void buildPhilly(bool distractions);
    void buildSchool(bool distractions);
    void buildSchoolEvil();
    void buildDefault();
};
