// The WebM head reader on any bytes, and the picture a player would make of what it says.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "render/Renderer.h"
#include "services/WebmInfo.h"
#include "services/WebmPlayer.h"

// Parses the head, checks the ranges it reports, then fits the picture size and checks that result
// too. Input the parser turns down ends the run with nothing to check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto info = services::WebmInfo::parse(std::string(fuzzing::textOf(data, size)));
    if (!info) return 0;
    fuzzing::require(info->width >= 0 && info->width <= 0xFFFF && info->height >= 0 && info->height <= 0xFFFF,
                     "a picture side outside what the header can say");
    fuzzing::require(std::isfinite(info->durationMs) && info->durationMs >= 0, "a length that is no length");
    int width = info->width, height = info->height;
    // fitPicture changes both sides in place, hence the copies. A side of 0 passes the check
    // above, but after fitting it must be at least 1.
    services::WebmPlayer::fitPicture("fuzz.webm", width, height, 640, 360);
    const int limit = render::Renderer::textureLimit();
    fuzzing::require(width >= 1 && height >= 1 && width <= limit && height <= limit,
                     "a picture the renderer does not take");
    return 0;
}
