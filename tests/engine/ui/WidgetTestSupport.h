#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/KeyCodes.h"
#include "engine/input/InputTestSupport.h"
#include "flixel/FlxG.h"
#include "flixel/addons/ui/FlxUIState.h"
#include "support/TestGame.h"

namespace uitest {

// A widget screen that records the events its widgets send.
struct Screen : FlxUIState {
    struct Sent {
        std::string name;
        PropertyHolder* sender;
        ScriptValue data;
    };
    std::vector<Sent> events;
    std::vector<std::string>* order = nullptr; // callbacks and events in one list, when a test asks
    void getEvent(const std::string& name, PropertyHolder* sender, const ScriptValue& data,
                  const std::vector<ScriptValue>&) override {
        events.push_back({name, sender, data});
        if (order) order->push_back("event " + name);
    }
};

// A headless game on a Screen, with the mouse and keyboard driven by injected events.
struct WidgetTest : ::testing::Test {
    std::unique_ptr<TestGame> game = TestGame::start<Screen>();
    std::shared_ptr<Screen> screen = game->stateAs<Screen>();

    template <class W>
    std::shared_ptr<W> put(std::shared_ptr<W> w) {
        screen->add(w);
        return w;
    }
    FlxUIInteraction& ui() { return screen->uiInteraction(); }

    void move(int x, int y) {
        game->backend().injectNow(inputtest::mouse(backend::EventType::MouseMove, x, y));
        game->step();
    }
    void down(int x, int y) {
        game->backend().injectNow(
            inputtest::mouse(backend::EventType::MouseButtonDown, x, y, FlxMouse::LEFT));
        game->step();
    }
    void up(int x, int y) {
        game->backend().injectNow(inputtest::mouse(backend::EventType::MouseButtonUp, x, y, FlxMouse::LEFT));
        game->step();
    }
    // Down and up at one place, a frame apart.
    void click(int x, int y) {
        move(x, y);
        down(x, y);
        up(x, y);
    }
    void wheel(double steps) {
        game->backend().injectNow(inputtest::wheel(steps));
        game->step();
    }
    void type(const std::string& text) {
        backend::Event e;
        e.type = backend::EventType::TextInput;
        e.text = text;
        game->backend().injectNow(e);
        game->step();
    }
    // A key press and release; repeats adds that many system repeats of the held key.
    void key(int code, int repeats = 0) {
        auto& be = game->backend();
        be.injectNow(inputtest::keyDown(code, game->nowMs()));
        for (int i = 0; i < repeats; ++i) {
            auto r = inputtest::keyDown(code, game->nowMs());
            r.repeat = true;
            be.injectNow(r);
        }
        game->step();
        be.injectNow(inputtest::keyUp(code, game->nowMs()));
        game->step();
    }
    // A key pressed while a modifier is held.
    void chord(int modifier, int code) {
        auto& be = game->backend();
        be.injectNow(inputtest::keyDown(modifier, game->nowMs()));
        game->step();
        key(code);
        be.injectNow(inputtest::keyUp(modifier, game->nowMs()));
        game->step();
    }
};

} // namespace uitest
