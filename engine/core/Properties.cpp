/*
 * Looks a name up through a chain of tables, the class's own first and then its parents', and runs
 * the getter, setter or method found there on the holder. The virtual propertyTable() picks where
 * the chain starts, so get, set and call work unchanged for derived classes.
 */
#include "core/Properties.h"

#include "core/Log.h"

const PropertyTable::Entry* PropertyTable::find(std::string_view name) const {
    for (const PropertyTable* t = this; t; t = t->parent) {
        auto it = t->entries.find(name);
        // The nearest table wins whole: a redefined name hides the parent's getter, setter and
        // method together.
        if (it != t->entries.end()) return &it->second;
    }
    return nullptr;
}

// Own names come first, in sorted order, then the parent's; a name defined at two levels appears
// twice.
std::vector<std::string> PropertyTable::names() const {
    std::vector<std::string> out;
    for (const PropertyTable* t = this; t; t = t->parent)
        for (const auto& [name, entry] : t->entries)
            out.push_back(name);
    return out;
}

ScriptValue PropertyHolder::get(std::string_view name) {
    const auto* e = propertyTable().find(name);
    if (!e || !e->get) return {};
    return e->get(*this);
}

bool PropertyHolder::set(std::string_view name, const ScriptValue& value) {
    const auto* e = propertyTable().find(name);
    if (!e || !e->set) return false;
    if (e->set(*this, value)) return true;
    TRACE(std::string(name) + " takes no value of that kind; nothing written");
    return false;
}

ScriptValue PropertyHolder::call(std::string_view name, const std::vector<ScriptValue>& args,
                                 std::string* error) {
    const auto* e = propertyTable().find(name);
    if (!e || !e->call) {
        if (error) *error = "Null Function Pointer";
        return {};
    }
    return e->call(*this, args);
}

const PropertyTable& PropertyHolder::propertyTable() const {
    // One shared table without entries, so lookups on a class that overrides nothing miss.
    static const PropertyTable empty;
    return empty;
}
