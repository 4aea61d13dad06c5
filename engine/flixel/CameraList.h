#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

class FlxCamera;

// The cameras an object draws on. A group hands one list to every member, so the members share it
// rather than each keeping a copy (a song's tens of thousands of notes name the same one or two
// cameras). Reading never copies; changing the list through one owner leaves the others' alone.
class CameraList {
public:
    using Camera = std::shared_ptr<FlxCamera>;
    using List = std::vector<Camera>;
    using const_iterator = List::const_iterator;

    CameraList() = default;
    CameraList(List cameras)
        : list(cameras.empty() ? nullptr : std::make_shared<const List>(std::move(cameras))) {}
    CameraList(std::initializer_list<Camera> cameras) : CameraList(List(cameras)) {}

    const List& vector() const { return list ? *list : none(); }
    operator const List&() const { return vector(); }
    bool empty() const { return !list || list->empty(); }
    size_t size() const { return list ? list->size() : 0; }
    const Camera& operator[](size_t i) const { return (*list)[i]; }
    const Camera& front() const { return list->front(); }
    const Camera& back() const { return list->back(); }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }

    void clear() { list = nullptr; }
    void push_back(Camera camera) {
        List copy = vector();
        copy.push_back(std::move(camera));
        list = std::make_shared<const List>(std::move(copy));
    }
    // The same shared list, not only equal cameras.
    bool sameAs(const CameraList& other) const { return list == other.list; }

    friend bool operator==(const CameraList& a, const CameraList& b) {
        return a.sameAs(b) || a.vector() == b.vector();
    }
    friend bool operator==(const CameraList& a, const List& b) { return a.vector() == b; }

private:
    std::shared_ptr<const List> list;
    static const List& none() {
        static const List nothing;
        return nothing;
    }
};
