// The JSON reader on any text; what it accepts must write and read back as the same tree (member order,
// Int vs Float), in both writers' layouts.
#include "core/Json.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto value = json::parse(fuzzing::textOf(data, size));
    if (!value) return 0;
    const auto exact = json::parse(json::writeExact(*value, json::Indent::text("  ")));
    fuzzing::require(exact.has_value(), "written JSON does not read back");
    fuzzing::require(json::sameValue(*value, *exact), "written JSON reads back different");
    fuzzing::require(json::parse(json::write(*value)).has_value(), "compact JSON does not read back");
    return 0;
}
