// Any file at the save slot's path: binding reads it (or puts it aside), and a value set and flushed
// afterwards must be there when the slot is bound again.
#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "flixel/util/FlxSave.h"
#include "sys/File.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("MIREFANG_SAVE_DIR", fuzzing::scratch().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = fuzzing::scratch() / "wrenfield88";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (!sys::File::saveContent((folder / "grooba.json").string(), fuzzing::textOf(data, size))) return 0;

    FlxSave save;
    fuzzing::require(save.bind("grooba", "wrenfield88"), "the slot binds");
    (void)save.getInt("frames");
    (void)save.getNumber("fpsCap");
    (void)save.getBool("downscroll");
    (void)save.getString("upBind");
    const int64_t marker = static_cast<int64_t>(size) * 7 + 1;
    save.set("fuzzMarker", marker);
    if (!save.flush()) return 0;

    FlxSave again;
    fuzzing::require(again.bind("grooba", "wrenfield88"), "the slot binds again");
    fuzzing::require(again.getInt("fuzzMarker") == marker, "a flushed value is not there after a rebind");
    return 0;
}
