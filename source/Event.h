#pragma once
#include <optional>
#include <string>

#include "core/Json.h"

// A timed chart event ("BPM Change", "Scroll Speed Change", ...); its position is in beats.
class Event {
public:
    Event(std::string name, double position, double value, std::string type);

    // Name and type stay absent when a chart's event had none, so a rebuilt event writes back as read.
    std::optional<std::string> name;
    double position = 0;
    double value = 0;
    std::optional<std::string> type;

    // The four members by key; a missing position or value reads as 0.
    static Event fromJson(const json::Value& object);
    json::Value toJson() const;

    bool isBpmChange() const { return type && *type == "BPM Change"; }

private:
    Event() = default;
};
