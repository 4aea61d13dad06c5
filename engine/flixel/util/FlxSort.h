#pragma once

// Three-way comparisons for sorting: negative puts a first.
namespace FlxSort {

constexpr int ASCENDING = -1;
constexpr int DESCENDING = 1;

inline int byValues(int order, double a, double b) {
    if (a < b) return order;
    if (a > b) return -order;
    return 0;
}

// Works on anything that points to an object with a `y` field (raw, shared or weak-locked pointers).
template <class Pointer>
int byY(int order, const Pointer& a, const Pointer& b) {
    return byValues(order, a->y, b->y);
}

} // namespace FlxSort
