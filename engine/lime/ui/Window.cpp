/*
 * Forwards window queries and changes to the installed backend and keeps no position, size or
 * title of its own. With no backend installed, getters give empty, zero or false values, setters
 * do nothing, and an alert goes to the log.
 */
#include "lime/ui/Window.h"

#include <algorithm>

#include "backend/Backend.h"
#include "core/Log.h"

namespace lime {

std::string Window::title() const { return backend::installed() ? backend::current().title() : ""; }
void Window::setTitle(const std::string& t) {
    if (backend::installed()) backend::current().setTitle(t);
}
int Window::x() const { return backend::installed() ? backend::current().windowX() : 0; }
int Window::y() const { return backend::installed() ? backend::current().windowY() : 0; }
// The other coordinate is read back from the backend, so it stays where it is.
void Window::setX(int nx) { move(nx, y()); }
void Window::setY(int ny) { move(x(), ny); }
void Window::move(int nx, int ny) {
    if (backend::installed()) backend::current().setPosition(nx, ny);
}
int Window::width() const { return backend::installed() ? backend::current().windowWidth() : 0; }
int Window::height() const { return backend::installed() ? backend::current().windowHeight() : 0; }

void Window::resize(int w, int h) {
    if (!backend::installed()) return;
    auto mode = backend::current().displayMode();
    int maxW = mode.width > 0 ? mode.width : w;
    int maxH = mode.height > 0 ? mode.height : h;
    // An unknown display size makes the request its own upper limit; the inner max keeps that
    // limit at 1 or more, as clamp needs. On a 1920x1080 display, 3000x0 becomes 1920x1.
    backend::current().resize(std::clamp(w, 1, std::max(1, maxW)), std::clamp(h, 1, std::max(1, maxH)));
}

bool Window::fullscreen() const { return backend::installed() && backend::current().fullscreen(); }
void Window::setFullscreen(bool on) {
    if (backend::installed()) backend::current().setFullscreen(on);
}

DisplayMode Window::displayMode() const {
    if (!backend::installed()) return {};
    auto m = backend::current().displayMode();
    return {m.width, m.height, m.refreshRate};
}

void Window::alert(const std::string& message, const std::string& t) {
    if (backend::installed())
        backend::current().alert(message, t);
    else
        TRACE("alert: " + t + ": " + message);
}

} // namespace lime
