// The StepMania reader on any text, and the conversion of whatever it accepts: the converted chart must
// load back through the chart reader.
#include "FuzzSupport.h"
#include "Song.h"
#include "core/Strings.h"
#include "smTools/SMFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::headless().clearAlerts();
    smTools::SMFile file(strings::split(std::string(fuzzing::textOf(data, size)), "\n"));
    if (!file.isValid) return 0;
    const std::string text = file.convertToGRB((fuzzing::scratch() / "converted.json").string());
    json::Value song;
    try {
        song = Song::loadFromJsonRAW(text);
    } catch (...) {
        fuzzing::broken("a converted chart does not load back");
    }
    fuzzing::require(json::get(song, "notes").is_array(), "a converted chart has its sections");
    return 0;
}
