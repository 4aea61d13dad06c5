#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// A list that reads one shared default until its owner writes to it, and then its owner's copy: one
// pointer in each owner, where tens of thousands of notes carry the same colour tables. Defaults names
// the function that gives the default list (which lives as long as the program). Main thread.
template <class T, const std::vector<T>& (*Defaults)()>
class DefaultedList {
public:
    DefaultedList() = default;
    DefaultedList(const DefaultedList& other)
        : own(other.own ? std::make_unique<std::vector<T>>(*other.own) : nullptr) {}
    DefaultedList(DefaultedList&&) noexcept = default;
    DefaultedList& operator=(const DefaultedList& other) {
        if (this != &other) own = other.own ? std::make_unique<std::vector<T>>(*other.own) : nullptr;
        return *this;
    }
    DefaultedList& operator=(DefaultedList&&) noexcept = default;
    DefaultedList& operator=(std::vector<T> items) {
        own = std::make_unique<std::vector<T>>(std::move(items));
        return *this;
    }

    const std::vector<T>& vector() const { return own ? *own : Defaults(); }
    operator const std::vector<T>&() const { return vector(); }
    size_t size() const { return vector().size(); }
    bool empty() const { return vector().empty(); }
    const T& operator[](size_t i) const { return vector()[i]; }
    // Writing through here first makes the owner's copy.
    T& operator[](size_t i) { return edit()[i]; }
    typename std::vector<T>::const_iterator begin() const { return vector().begin(); }
    typename std::vector<T>::const_iterator end() const { return vector().end(); }
    // Whether this owner still reads the default.
    bool isDefault() const { return own == nullptr; }

private:
    std::unique_ptr<std::vector<T>> own;

    std::vector<T>& edit() {
        if (!own) own = std::make_unique<std::vector<T>>(Defaults());
        return *own;
    }
};
