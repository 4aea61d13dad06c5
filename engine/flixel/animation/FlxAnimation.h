#pragma once
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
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

// An animation's name, kept once for the whole program: every sprite's copy of an animation (a chart's
// notes hold thousands) points at the same text. Names are few, so they are never let go.
class AnimationName {
public:
    AnimationName(std::string_view name = {}) : text(&intern(name)) {}
    AnimationName(const std::string& name) : AnimationName(std::string_view(name)) {}
    AnimationName(const char* name) : AnimationName(std::string_view(name)) {}

    const std::string& str() const { return *text; }
    operator const std::string&() const { return *text; }
    operator std::string_view() const { return *text; }
    bool empty() const { return text->empty(); }
    int compare(std::string_view other) const { return text->compare(other); }

    friend bool operator==(const AnimationName& a, const AnimationName& b) { return a.text == b.text; }
    friend bool operator==(const AnimationName& a, std::string_view b) { return *a.text == b; }
    friend bool operator==(const AnimationName& a, const std::string& b) { return *a.text == b; }
    friend bool operator==(const AnimationName& a, const char* b) { return *a.text == b; }
    friend std::string operator+(const AnimationName& a, std::string_view b) {
        return std::string(*a.text).append(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const AnimationName& a) { return out << *a.text; }

private:
    const std::string* text;
    // Any thread.
    static const std::string& intern(std::string_view name);
};

// One named animation: frame indices into the sprite's frames and a frame rate.
class FlxAnimation {
public:
    FlxAnimation(AnimationName name, FrameList frames, double frameRate = 30, bool looped = true,
                 bool flipX = false, bool flipY = false)
        : frames(std::move(frames)), frameRate(frameRate), looped(looped), flipX(flipX), flipY(flipY),
          name(name) {}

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
    AnimationName name;

    int numFrames() const { return static_cast<int>(frames.size()); }
    // The frame index of the current frame, or -1 for an animation without frames.
    int frameIndex() const {
        return curFrame >= 0 && curFrame < numFrames() ? frames[static_cast<size_t>(curFrame)] : -1;
    }
};
