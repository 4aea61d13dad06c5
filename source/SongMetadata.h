/*
 * Holds plain data for one song entry; the constructor fills everything but diffs, which starts
 * out empty.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "smTools/SMFile.h"

// One row of the free-play list.
class SongMetadata {
public:
    SongMetadata(std::string song, int week, std::string songCharacter,
                 std::shared_ptr<smTools::SMFile> sm = nullptr, std::string path = "");

    std::string songName;
    int week = 0;
    // Null unless the caller passes one; copies of a row share the same object.
    std::shared_ptr<smTools::SMFile> sm;
    std::string path;
    std::string songCharacter;
    std::vector<std::string> diffs;
};
