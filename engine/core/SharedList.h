#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

// A small list that many owners share until one of them writes: every note carries the same colour
// tables, and a per-note copy of each cost more than the rest of the note's own fields. Writing through
// operator[] first copies a list that is shared, so each owner still sees a list of its own. Main thread.
template <class T>
class SharedList {
public:
    SharedList(std::initializer_list<T> items) : list(std::make_shared<std::vector<T>>(items)) {}

    const std::vector<T>& vector() const { return *list; }
    operator const std::vector<T>&() const { return *list; }
    size_t size() const { return list->size(); }
    bool empty() const { return list->empty(); }
    const T& operator[](size_t i) const { return (*list)[i]; }
    T& operator[](size_t i) { return own()[i]; }
    typename std::vector<T>::const_iterator begin() const { return list->begin(); }
    typename std::vector<T>::const_iterator end() const { return list->end(); }
    SharedList& operator=(std::vector<T> items) {
        list = std::make_shared<std::vector<T>>(std::move(items));
        return *this;
    }
    // Whether two owners still read the same list (no copy made yet).
    bool sameAs(const SharedList& other) const { return list == other.list; }

private:
    std::shared_ptr<std::vector<T>> list;

    std::vector<T>& own() {
        if (list.use_count() != 1) list = std::make_shared<std::vector<T>>(*list);
        return *list;
    }
};
