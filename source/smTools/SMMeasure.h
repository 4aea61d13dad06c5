#pragma once
#include <string>
#include <vector>

#include "smTools/SMNote.h"

namespace smTools {

// One measure: its row lines exactly as read, and every character of them as a note.
class SMMeasure {
public:
    explicit SMMeasure(std::vector<std::string> measure);

    std::vector<std::string> _measure;
    std::vector<SMNote> notes;
};

} // namespace smTools
