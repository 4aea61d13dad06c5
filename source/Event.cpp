/*
 * Converts a timed chart event between its JSON object and its fields, through fromJson and
 * toJson.
 */
#include "Event.h"

Event::Event(std::string name, double position, double value, std::string type)
    : name(std::move(name)), position(position), value(value), type(std::move(type)) {}

namespace {

std::optional<std::string> textMember(const json::Value& object, std::string_view key) {
    const json::Value& member = json::get(object, key);
    if (member.is_null()) return std::nullopt;
    if (member.is_string()) return member.get<std::string>();
    // A name written as a number still names the event.
    return json::write(member);
}

} // namespace

// Starts from the private empty constructor, because the public one cannot leave name or type
// absent.
Event Event::fromJson(const json::Value& object) {
    Event event;
    event.name = textMember(object, "name");
    event.position = json::getNumber(object, "position");
    event.value = json::getNumber(object, "value");
    event.type = textMember(object, "type");
    return event;
}

// Name and type are written only when present, but position and value are always written, so one
// missing on reading comes back as 0.
json::Value Event::toJson() const {
    json::Value object = json::Value::object();
    if (name) object["name"] = *name;
    object["position"] = position;
    object["value"] = value;
    if (type) object["type"] = *type;
    return object;
}
