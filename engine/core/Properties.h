#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Numbers.h"
#include "core/ScriptValue.h"

class PropertyHolder;

// One class's table of named properties and operations; lookups fall back to the parent class's table.
class PropertyTable {
public:
    using Getter = std::function<ScriptValue(PropertyHolder&)>;
    using Setter = std::function<bool(PropertyHolder&, const ScriptValue&)>;
    using Method = std::function<ScriptValue(PropertyHolder&, const std::vector<ScriptValue>&)>;

    struct Entry {
        Getter get;
        Setter set;
        Method call;
    };

    explicit PropertyTable(const PropertyTable* parent = nullptr) : parent(parent) {}

    const Entry* find(std::string_view name) const;
    void define(std::string name, Entry entry) { entries[std::move(name)] = std::move(entry); }
    std::vector<std::string> names() const;

    // Typed helpers; T is the class that owns the table. A setter sees only values of its own kind.
    template <class T>
    void number(std::string name, std::function<double(T&)> get, std::function<void(T&, double)> set = {}) {
        typed<T, double>(std::move(name), std::move(get), std::move(set),
                         [](const ScriptValue& v) { return v.number(); });
    }
    template <class T>
    void number(std::string name, double T::*field) {
        number<T>(
            std::move(name), [field](T& o) { return o.*field; }, [field](T& o, double v) { o.*field = v; });
    }
    // Numbers written to int fields go through toInt32Safe.
    template <class T>
    void integer(std::string name, std::function<int(T&)> get, std::function<void(T&, int)> set = {}) {
        typed<T, int>(std::move(name), std::move(get), std::move(set),
                      [](const ScriptValue& v) -> std::optional<int> {
                          auto n = v.number();
                          if (!n) return std::nullopt;
                          return toInt32Safe(*n);
                      });
    }
    template <class T>
    void integer(std::string name, int T::*field) {
        integer<T>(
            std::move(name), [field](T& o) { return o.*field; }, [field](T& o, int v) { o.*field = v; });
    }
    template <class T>
    void boolean(std::string name, std::function<bool(T&)> get, std::function<void(T&, bool)> set = {}) {
        typed<T, bool>(std::move(name), std::move(get), std::move(set),
                       [](const ScriptValue& v) { return v.boolean(); });
    }
    template <class T>
    void boolean(std::string name, bool T::*field) {
        boolean<T>(
            std::move(name), [field](T& o) { return o.*field; }, [field](T& o, bool v) { o.*field = v; });
    }
    template <class T>
    void text(std::string name, std::function<std::string(T&)> get,
              std::function<void(T&, std::string)> set = {}) {
        typed<T, std::string>(std::move(name), std::move(get), std::move(set),
                              [](const ScriptValue& v) -> std::optional<std::string> {
                                  if (auto* s = v.string()) return *s;
                                  return std::nullopt;
                              });
    }
    template <class T>
    void method(std::string name, std::function<ScriptValue(T&, const std::vector<ScriptValue>&)> fn) {
        Entry e;
        e.call = [fn](PropertyHolder& h, const std::vector<ScriptValue>& args) {
            return fn(static_cast<T&>(h), args);
        };
        define(std::move(name), std::move(e));
    }

private:
    template <class T, class V, class Extract>
    void typed(std::string name, std::function<V(T&)> get, std::function<void(T&, V)> set, Extract extract) {
        Entry e;
        e.get = [get](PropertyHolder& h) { return ScriptValue(get(static_cast<T&>(h))); };
        if (set)
            e.set = [set, extract](PropertyHolder& h, const ScriptValue& v) {
                auto value = extract(v);
                if (!value) return false;
                set(static_cast<T&>(h), std::move(*value));
                return true;
            };
        define(std::move(name), std::move(e));
    }

    const PropertyTable* parent;
    std::map<std::string, Entry, std::less<>> entries;
};

// Anything whose fields can be read and written by name. One mechanism for tweens and scripts alike.
class PropertyHolder {
public:
    virtual ~PropertyHolder() = default;

    // None for an unknown name.
    ScriptValue get(std::string_view name);
    // False, writing nothing, for an unknown or read-only name or a value of the wrong kind.
    bool set(std::string_view name, const ScriptValue& value);
    // Runs a named operation; a missing one sets error to "Null Function Pointer" and gives none.
    ScriptValue call(std::string_view name, const std::vector<ScriptValue>& args,
                     std::string* error = nullptr);
    bool has(std::string_view name) const { return propertyTable().find(name) != nullptr; }

    std::optional<double> getNumber(std::string_view name) { return get(name).number(); }
    bool setNumber(std::string_view name, double v) { return set(name, ScriptValue(v)); }

    // A destroyed object keeps answering but tweens and scripts leave it alone.
    virtual bool isDestroyed() const { return false; }

    virtual const PropertyTable& propertyTable() const;
};
