#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatState.h"

class FlxGraphic;
class FlxSprite;
class FlxText;

// The first screen: binds the save slot, runs the settings start-up and preloads the character images
// and the songs' sounds, then goes on to the title.
class Caching : public MusicBeatState {
public:
    ~Caching() override;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    std::shared_ptr<FlxState> freshInstance() const override;

    // Preloaded character graphics by image name (without ".png"); persistent for the whole run.
    static std::map<std::string, std::shared_ptr<FlxGraphic>> bitmapData;
    // Loader threads; 0 picks one per core but one (at most one per item). The benchmark sets it.
    static int loaderThreads;

    int toBeDone = 0;
    // Raised by the loaders, read by the frame loop.
    std::atomic<int> done{0};
    std::atomic<bool> loaded{false};
    std::vector<std::string> images;
    std::vector<std::string> music;

    std::shared_ptr<FlxSprite> backgroundcolor;
    std::shared_ptr<FlxSprite> loaddrevmaw;
    std::shared_ptr<FlxText> text;

private:
    struct Loader;
    std::shared_ptr<Loader> loader;
    bool switched = false;

    void startLoading();
    // Main thread: decoded images become cached graphics with their textures.
    void takeDecodedImages();
    void stopLoading();
};
