/*
 * Flattens a measure's row lines into one note list, row after row, with the column as lane.
 */
#include "smTools/SMMeasure.h"

#include "core/Numbers.h"

namespace smTools {

SMMeasure::SMMeasure(std::vector<std::string> measure) : _measure(std::move(measure)) {
    for (const std::string& line : _measure)
        for (size_t i = 0; i < line.size(); ++i)
            notes.emplace_back(std::string(1, line[i]), toInt32Safe(static_cast<double>(i)));
}

} // namespace smTools
