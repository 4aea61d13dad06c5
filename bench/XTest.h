#pragma once
// Key presses sent through the X test extension, for the benchmarks that run a real window.
#include <X11/Xlib.h>
#include <dlfcn.h>

// libX11 and libXtst are loaded at run time: the build needs neither's development files.
struct X11 {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*flush)(Display*) = nullptr;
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
        bind(keysymToKeycode, xlib, "XKeysymToKeycode");
        bind(fakeKey, xtst, "XTestFakeKeyEvent");
        bind(fakeMotion, xtst, "XTestFakeMotionEvent");
        return openDisplay && closeDisplay && flush && keysymToKeycode && fakeKey && fakeMotion;
    }
};
