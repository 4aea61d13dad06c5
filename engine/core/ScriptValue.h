/*
 * Carries one value whose kind is known only at run time, and hands it back through accessors that
 * answer with nothing when the kind differs. Lists, records and objects sit behind shared
 * pointers, so copying a value copies the pointer and both copies see the same contents. A
 * default-built value is none, which is how a failed lookup can be told from a real result.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class PropertyHolder;

// A dynamic value for by-name access: tweens, modchart scripts and per-song settings all speak it.
struct ScriptValue {
    using List = std::vector<ScriptValue>;
    using Record = std::vector<std::pair<std::string, ScriptValue>>;
    using Object = std::shared_ptr<PropertyHolder>;

    std::variant<std::monostate, int, double, bool, std::string, std::shared_ptr<List>, std::shared_ptr<Record>,
                 Object>
        value;

    ScriptValue() = default;
    ScriptValue(int v) : value(v) {}
    ScriptValue(double v) : value(v) {}
    ScriptValue(bool v) : value(v) {}
    // Without this overload a string literal would turn into a bool, since pointer to bool is a
    // built-in conversion and beats the one to std::string. The pointer must not be null.
    ScriptValue(const char* v) : value(std::string(v)) {}
    ScriptValue(std::string v) : value(std::move(v)) {}
    ScriptValue(List v) : value(std::make_shared<List>(std::move(v))) {}
    ScriptValue(Record v) : value(std::make_shared<Record>(std::move(v))) {}
    ScriptValue(Object v) : value(std::move(v)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(value); }
    bool isNumber() const { return std::holds_alternative<int>(value) || std::holds_alternative<double>(value); }
    bool isInt() const { return std::holds_alternative<int>(value); }
    bool isBool() const { return std::holds_alternative<bool>(value); }
    bool isString() const { return std::holds_alternative<std::string>(value); }

    // The number of an int or double; nothing for other kinds.
    std::optional<double> number() const {
        // An int widens to double without loss; a bool is not counted as a number.
        if (auto* i = std::get_if<int>(&value)) return *i;
        if (auto* d = std::get_if<double>(&value)) return *d;
        return std::nullopt;
    }
    // No truthiness here: an int 1 gives nothing, not true.
    std::optional<bool> boolean() const {
        if (auto* b = std::get_if<bool>(&value)) return *b;
        return std::nullopt;
    }
    const std::string* string() const { return std::get_if<std::string>(&value); }
    // The pointer is borrowed and lasts only while some value still holds the list.
    const List* list() const {
        auto* l = std::get_if<std::shared_ptr<List>>(&value);
        return l ? l->get() : nullptr;
    }
    const Record* record() const {
        auto* r = std::get_if<std::shared_ptr<Record>>(&value);
        return r ? r->get() : nullptr;
    }
    // Returns a shared pointer, so the caller keeps the object alive; null means another kind or
    // an empty object.
    Object object() const {
        auto* o = std::get_if<Object>(&value);
        return o ? *o : nullptr;
    }
};
