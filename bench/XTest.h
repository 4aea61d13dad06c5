#pragma once
// Key presses sent through the X test extension, for the benchmarks that run a real window.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

// libX11 and libXtst are loaded at run time: the build needs neither's development files.
struct X11 {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*sync)(Display*, int) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    int (*fakeKey)(Display*, unsigned, int, unsigned long) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;

    template <class F>
    void bind(F& f, void* lib, const char* name) {
        f = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    }
    bool load() {
        bind(openDisplay, xlib, "XOpenDisplay");
        bind(closeDisplay, xlib, "XCloseDisplay");
        bind(flush, xlib, "XFlush");
        bind(sync, xlib, "XSync");
        bind(keysymToKeycode, xlib, "XKeysymToKeycode");
        bind(fakeKey, xtst, "XTestFakeKeyEvent");
        bind(fakeMotion, xtst, "XTestFakeMotionEvent");
        return openDisplay && closeDisplay && flush && sync && keysymToKeycode && fakeKey && fakeMotion;
    }
};

// Loads the libraries and opens the display the keys go to; null, with the reason on stderr, without.
inline Display* openTestDisplay(X11& x) {
    if (!x.load()) {
        std::fprintf(stderr, "needs libX11.so.6 and libXtst.so.6\n");
        return nullptr;
    }
    Display* display = x.openDisplay(nullptr);
    if (!display) std::fprintf(stderr, "no X display (run under xvfb-run)\n");
    return display;
}

// Without a window manager the key focus follows the pointer: puts it at a screen point (on the window).
inline void pointAt(X11& x, Display* display, int screenX, int screenY) {
    x.fakeMotion(display, -1, screenX, screenY, 0);
    x.flush(display);
}
