#pragma once
#include <string>

#include "core/Signal.h"

namespace lime {

struct DisplayMode {
    int width = 0;
    int height = 0;
    // 0 when unknown.
    int refreshRate = 0;
};

// The game's one window, through the backend.
class Window {
public:
    std::string title() const;
    void setTitle(const std::string& title);
    int x() const;
    int y() const;
    void setX(int x);
    void setY(int y);
    void move(int x, int y);
    int width() const;
    int height() const;
    // Clamped to 1x1 up to the display size.
    void resize(int width, int height);
    bool fullscreen() const;
    void setFullscreen(bool on);
    DisplayMode displayMode() const;

    // A modal message box; the title may be empty.
    void alert(const std::string& message, const std::string& title = "");

    Signal<> onFocusIn;
    Signal<> onFocusOut;
};

} // namespace lime
