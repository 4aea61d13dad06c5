#pragma once
#include <string>

namespace smTools {

// One character of a row line and its column.
class SMNote {
public:
    SMNote(std::string data, int lane) : data(std::move(data)), lane(lane) {}

    std::string data;
    int lane = 0;
};

} // namespace smTools
