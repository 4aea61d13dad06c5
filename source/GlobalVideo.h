#pragma once
#include <memory>

class WebmHandler;

// The current background-video handler, shared by the play screen, the pause screen and the modchart
// callbacks. It holds the handler itself (no screen's object), so nothing here can outlive what it names.
class GlobalVideo {
public:
    // The current handler, or null until a background video has been set up.
    static std::shared_ptr<WebmHandler> get();
    static void setWebm(std::shared_ptr<WebmHandler> handler);
    static std::shared_ptr<WebmHandler> getWebm() { return webm; }

    static std::shared_ptr<WebmHandler> webm;
    static bool isWebm;
    // The faded and the full alpha of a handler's alpha and unalpha.
    static double daAlpha1;
    static double daAlpha2;

    // The game's letterbox inside the stage: 0 x, 1 y, 2 width, 3 height; 0 for any other index.
    static double calc(int index);
};
