// Chart text through the reader and the upgrade (with the chart's own tempo segments in force), then
// written and read again: the second read must give the same tree.
#include "FuzzSupport.h"
#include "Song.h"
#include "TimingStruct.h"
#include "core/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    json::Value song;
    try {
        song = Song::loadFromJsonRAW(std::string(fuzzing::textOf(data, size)));
    } catch (const Song::LoadError&) {
        return 0;
    }
    TimingStruct::buildFromEvents(json::get(song, "eventObjects"));
    Song::conversionChecks(song);
    const std::string text = json::writeExact(json::Value{{"song", song}}, json::Indent::text("\t"));
    json::Value again;
    try {
        again = Song::parseJSONshit(text);
    } catch (...) {
        fuzzing::broken("an upgraded chart does not read back");
    }
    fuzzing::require(json::sameValue(song, again), "an upgraded chart reads back different");
    TimingStruct::clearTimings();
    return 0;
}
