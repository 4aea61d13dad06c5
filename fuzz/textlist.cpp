// The text-list reader (song lists, character lists, dialogue) on any text.
#include "CoolUtil.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto lines = CoolUtil::coolStringFile(fuzzing::textOf(data, size));
    fuzzing::require(!lines.empty(), "a text always gives at least one line");
    return 0;
}
