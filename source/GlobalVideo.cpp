/*
 * Shares one video handler through static state, which setWebm fills and get guards with isWebm,
 * and fits a rectangle of the game's shape into the stage.
 */
#include "GlobalVideo.h"

#include "GameDimensions.h"
#include "WebmHandler.h"
#include "core/Numbers.h"
#include "openfl/Lib.h"

std::shared_ptr<WebmHandler> GlobalVideo::webm;
bool GlobalVideo::isWebm = false;
double GlobalVideo::daAlpha1 = 0.2;
double GlobalVideo::daAlpha2 = 1;

std::shared_ptr<WebmHandler> GlobalVideo::get() { return isWebm ? webm : nullptr; }

void GlobalVideo::setWebm(std::shared_ptr<WebmHandler> handler) {
    webm = std::move(handler);
    isWebm = true;
}

// A 1280×720 game in a 1600×720 stage gives x 160, y 0, width 1280 and height 720: fitH is 900, so
// the stage's height is used instead.
double GlobalVideo::calc(int index) {
    const auto& stage = openfl::Lib::stage();
    const double W = stage.stageWidth, H = stage.stageHeight;
    const double gw = GameDimensions::width, gh = GameDimensions::height;
    const double fitW = gw / gh * H, fitH = gh / gw * W;
    const int iw = toInt32Safe(fitW), ih = toInt32Safe(fitH);
    switch (index) {
    case 0: return W >= iw ? (W - fitW) / 2 : 0;
    case 1: return H < ih ? 0 : (H - fitH) / 2;
    case 2: return W >= iw ? iw : W;
    case 3: return H < ih ? H : ih;
    default: return 0;
    }
}
