#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A list of frame indices that many animations can share (every note on an atlas plays the same lists).
// Reading never copies; a write copies first when the list is shared.
class FrameList {
public:
    using value_type = int;
    using const_iterator = std::vector<int>::const_iterator;
    using iterator = const_iterator;

    FrameList() = default;
    FrameList(std::vector<int> frames)
        : list(frames.empty() ? nullptr : std::make_shared<const std::vector<int>>(std::move(frames))) {}
    FrameList(std::initializer_list<int> frames) : FrameList(std::vector<int>(frames)) {}
    FrameList& operator=(std::vector<int> frames) { return *this = FrameList(std::move(frames)); }
    FrameList& operator=(std::initializer_list<int> frames) { return *this = FrameList(frames); }

    const std::vector<int>& vector() const { return list ? *list : none(); }
    operator const std::vector<int>&() const { return vector(); }
    size_t size() const { return list ? list->size() : 0; }
    bool empty() const { return size() == 0; }
    int operator[](size_t i) const { return (*list)[i]; }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    void push_back(int frame) {
        auto copy = std::make_shared<std::vector<int>>(vector());
        copy->push_back(frame);
        list = std::move(copy);
    }
    void clear() { list = nullptr; }
    // The same shared list (a cheap test before comparing contents).
    bool sameAs(const FrameList& other) const { return list == other.list; }

    friend bool operator==(const FrameList& a, const FrameList& b) {
        return a.sameAs(b) || a.vector() == b.vector();
    }
    friend bool operator==(const FrameList& a, const std::vector<int>& b) { return a.vector() == b; }

private:
    std::shared_ptr<const std::vector<int>> list;
    static const std::vector<int>& none() {
        static const std::vector<int> nothing;
        return nothing;
    }
};

// One named animation: frame indices into the sprite's frames and a frame rate.
class FlxAnimation {
public:
    FlxAnimation(std::string name, FrameList frames, double frameRate = 30, bool looped = true,
                 bool flipX = false, bool flipY = false)
        : frames(std::move(frames)), frameRate(frameRate), looped(looped), flipX(flipX), flipY(flipY),
          name(std::move(name)) {}

    // What a frame step reads comes first, the name last.
    // Mutable: callers may swap frame lists between animations; editing one never touches another's.
    FrameList frames;
    // 0 holds the current frame and never finishes.
    double frameRate;
    // Seconds since the last frame change.
    double elapsed = 0;
    int curFrame = 0;
    bool looped;
    bool flipX;
    bool flipY;
    bool finished = true;
    bool paused = true;
    bool reversed = false;
    std::string name;

    int numFrames() const { return static_cast<int>(frames.size()); }
    // The frame index of the current frame, or -1 for an animation without frames.
    int frameIndex() const {
        return curFrame >= 0 && curFrame < numFrames() ? frames[static_cast<size_t>(curFrame)] : -1;
    }
};
