/*
 * Runs whole games through TestGame and checks the life of states: creation, switching,
 * sub-states, transitions, and who owns the timers and tweens they start. Small state classes add
 * lines to one shared journal while the test steps the game frame by frame, then the test compares
 * the lines and their order. Requests to switch state or open a sub-state are queued and take
 * effect inside a step, so most tests ask, step and then look.
 */
#include <gtest/gtest.h>

#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxSubState.h"
#include "flixel/addons/transition/FlxTransitionableState.h"
#include "flixel/graphics/FlxGraphic.h"
#include "flixel/input/FlxKey.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/util/FlxTimer.h"
#include "openfl/Lib.h"
#include "support/TestGame.h"

namespace {

// Comparing the whole list of lines checks order and also catches extra calls; has() tells just
// whether a line is present.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    bool has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
};
// Global because the game builds its states through factories that take no arguments. It outlives
// each game, so it is cleared in SetUp and again wherever a test starts a second game.
Journal journal;

struct Second : FlxState {
    void create() override { journal.add("second create"); }
    void update(double) override { journal.add("second update"); }
};

struct First : FlxState {
    std::shared_ptr<FlxObject> member;
    void create() override {
        journal.add("first create");
        member = std::make_shared<FlxObject>();
        add(member);
        // The timer and the tween both end at 0.5 s, so a switch before then must cancel the two
        // of them.
        FlxTimer::startNew(0.5, [](FlxTimer&) { journal.add("first timer"); });
        FlxTween::tween(member, {{"x", 10}}, 0.5,
                        {.onComplete = [](FlxTween&) { journal.add("first tween"); }});
    }
    void update(double elapsed) override {
        // The base update is called first, so the journal line comes after the members have had
        // their update.
        FlxState::update(elapsed);
        journal.add("first update");
    }
    std::shared_ptr<FlxState> freshInstance() const override { return std::make_shared<First>(); }
};

struct Switching : ::testing::Test {
    void SetUp() override { journal.lines.clear(); }
};

TEST_F(Switching, TheFirstStateIsCreatedWhenTheGameIsAdded) {
    TestGame game(FlxGame::factoryOf<First>());
    // Building the game has already run create; no step was needed.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"first create"}));
    EXPECT_EQ(openfl::Lib::current()->getChildAt(0).get(), &game.flxGame());
    game.step();
    EXPECT_TRUE(journal.has("first update"));
}

TEST_F(Switching, ASwitchDestroysTheOldStateAndNothingOfItFiresAgain) {
    TestGame game(FlxGame::factoryOf<First>());
    game.step();
    // This reference keeps the old state in memory after the switch, so its destroyed flag and its
    // member can still be read.
    auto first = game.stateAs<First>();
    FlxG::switchState(std::make_shared<Second>());
    EXPECT_EQ(game.state(), first) << "the switch waits for the next frame";
    journal.lines.clear();
    game.step();
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_TRUE(first->member->isDestroyed());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"second create", "second update"}))
        << "create then the first update in the same frame";
    // Two seconds is well past the tween's 0.5 s. A tween that survived the switch would carry x
    // on to 10.
    double xAtSwitch = first->member->x;
    game.stepFor(2);
    EXPECT_FALSE(journal.has("first timer"));
    EXPECT_FALSE(journal.has("first tween"));
    EXPECT_EQ(first->member->x, xAtSwitch);
}

TEST_F(Switching, TheLastRequestWinsAndRequestsFromOtherThreadsAreTaken) {
    TestGame game(FlxGame::factoryOf<First>());
    std::thread worker([] { FlxG::switchState(std::make_shared<First>()); });
    // Joining before the next request fixes the order of the two: the worker's comes first, so
    // Second is the last and wins.
    worker.join();
    FlxG::switchState(std::make_shared<Second>());
    game.step();
    EXPECT_NE(game.stateAs<Second>(), nullptr);
}

TEST_F(Switching, ResetStateMakesAFreshInstanceOfTheSameClass) {
    TestGame game(FlxGame::factoryOf<First>());
    auto before = game.state();
    // Like a switch, the reset waits for the next step. The new state must be a different object
    // but still a First.
    FlxG::resetState();
    game.step();
    EXPECT_NE(game.state(), before);
    EXPECT_NE(game.stateAs<First>(), nullptr);
}

struct Overlay : FlxSubState {
    std::string label;
    explicit Overlay(std::string l) : label(std::move(l)) {}
    void create() override { journal.add(label + " create"); }
    void update(double) override { journal.add(label + " update"); }
    void destroy() override {
        journal.add(label + " destroy");
        FlxSubState::destroy();
    }
};

struct Host : FlxState {
    void update(double) override { journal.add("host update"); }
    void closeSubState() override {
        // Written before the base call, so the line marks the moment the close is asked for and
        // not when the overlay is gone.
        journal.add("host closeSubState");
        FlxState::closeSubState();
    }
};

TEST_F(Switching, SubStatesOpenAndCloseInTheUpdateStepAndPauseTheParent) {
    TestGame game(FlxGame::factoryOf<Host>());
    auto host = game.state();
    auto pause = std::make_shared<Overlay>("pause");
    host->openSubState(pause);
    EXPECT_TRUE(journal.lines.empty()) << "nothing happens until the update step";
    // One step does it all: the host updates, then the overlay is created and gets its own first
    // update.
    game.step();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"host update", "pause create", "pause update"}));
    journal.lines.clear();
    game.step();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"pause update"}))
        << "persistentUpdate is off by default";
    journal.lines.clear();
    host->persistentUpdate = true;
    pause->close();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"host closeSubState"}))
        << "close asks the parent at once";
    game.step();
    // In the closing step the overlay gets no update any more. The host runs, now that
    // persistentUpdate is on, and the overlay is destroyed after it.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"host closeSubState", "host update", "pause destroy"}));
    EXPECT_EQ(host->subState, nullptr);
}

struct Fading : FlxTransitionableState {
    void update(double elapsed) override {
        FlxTransitionableState::update(elapsed);
        journal.add("fading update");
    }
};

TEST_F(Switching, AnOutTransitionDelaysTheSwitchUntilItHasCoveredTheScreen) {
    auto data = std::make_shared<TransitionData>();
    data->duration = 0.5;
    // A static default shared by the transitionable states. It is set back to null at the end, or
    // later tests would fade out too.
    FlxTransitionableState::defaultTransOut = data;
    {
        TestGame game(FlxGame::factoryOf<Fading>());
        FlxG::switchState(std::make_shared<Second>());
        // 0.25 s is half of the 0.5 s transition, so the old state must still be there. The next
        // 0.5 s brings the total to 0.75 s, past its end.
        game.stepFor(0.25);
        EXPECT_NE(game.stateAs<Fading>(), nullptr);
        game.stepFor(0.5);
        EXPECT_NE(game.stateAs<Second>(), nullptr);
    }
    FlxTransitionableState::defaultTransOut = nullptr;
}

TEST_F(Switching, UnfocusedGamesDoNotUpdateWithAutoPause) {
    TestGame game(FlxGame::factoryOf<First>());
    game.focusLost();
    // The journal is cleared after this first step, so the check concerns a frame that was
    // unfocused from start to end.
    game.step();
    journal.lines.clear();
    game.step();
    EXPECT_FALSE(journal.has("first update"));
    game.focusGained();
    game.step();
    EXPECT_TRUE(journal.has("first update"));
}

TEST_F(Switching, StageKeyEventsCarryTheirOwnTimestamps) {
    TestGame game(FlxGame::factoryOf<First>());
    std::vector<std::pair<int, double>> downs;
    openfl::Lib::stage().addEventListener(openfl::KeyboardEvent::KEY_DOWN, [&](const openfl::Event& e) {
        downs.push_back({e.keyCode, e.timestamp});
    });
    // Times are in milliseconds. The first 10 ms step reaches the press at 5 but not the one at
    // 12, which waits for the step that ends at 20.
    game.keyDown(FlxKey::LEFT, 5);
    game.keyDown(FlxKey::DOWN, 12);
    game.step(0.010);
    EXPECT_EQ(downs, (std::vector<std::pair<int, double>>{{FlxKey::LEFT, 5}}));
    game.step(0.010);
    EXPECT_EQ(downs.back(), (std::pair<int, double>{FlxKey::DOWN, 12}));
}

TEST_F(Switching, ElapsedComesFromTheClockCappedAtMaxElapsed) {
    TestGame game(FlxGame::factoryOf<First>());
    game.step(0.025);
    EXPECT_DOUBLE_EQ(FlxG::elapsed, 0.025);
    game.step(0.5);
    EXPECT_DOUBLE_EQ(FlxG::elapsed, 0.1);
    // 25 + 500 = 525: ticks follow the clock in full, while elapsed for the long frame is held at
    // 0.1.
    EXPECT_EQ(game.flxGame().ticks, 525);
}

// An overlay that starts timers and tweens every way a screen does, each touching the overlay itself
// through [this]: if one of them ran after the overlay was freed, ASan would stop the test.
struct Busy : FlxSubState {
    std::shared_ptr<FlxObject> box;
    // Lets update start its tween and timer once and not again on later frames.
    bool startedInUpdate = false;
    void create() override {
        box = std::make_shared<FlxObject>();
        add(box);
        FlxTimer::startNew(0.5, [this](FlxTimer&) { touch("overlay timer"); });
        FlxTween::tween(box, {{"y", 10}}, 0.5, {.onComplete = [this](FlxTween&) { touch("overlay tween"); }});
        // Owner 0 stands for the game and not a state. Until create returns, what is started
        // belongs to the game, so this timer must still fire after the overlay has closed.
        FlxState::OwnerScope game(0);
        FlxTimer::startNew(0.5, [](FlxTimer&) { journal.add("game timer"); });
    }
    void update(double) override {
        if (startedInUpdate) return;
        startedInUpdate = true;
        // The callback writes to box through the overlay on each tween step, so the tween has to
        // be cancelled before the overlay is freed.
        FlxTween::num(0, 1, 0.5, {}, [this](double v) { box->x = v; });
        // Fires after 0.05 s, well within the 0.2 s the test runs before closing, so the chained
        // timer is already pending at the close. That one starts inside a timer callback, so the
        // owner has to be passed on from the outer timer.
        FlxTimer::startNew(0.05, [this](FlxTimer&) {
            // Started from the overlay's own timer: the overlay's too.
            FlxTimer::startNew(0.5, [this](FlxTimer&) { touch("overlay chained timer"); });
        });
    }
    void touch(const std::string& what) {
        box->x = -1;
        journal.add(what);
    }
};

struct BusyHost : FlxState {
    void create() override {
        FlxTimer::startNew(1.0, [](FlxTimer&) { journal.add("host timer"); });
    }
    void closeSubState() override {
        FlxState::closeSubState();
        // The count-in of the play screen: started while the overlay asks to close, yet the host's.
        FlxTimer::startNew(0.5, [](FlxTimer&) { journal.add("host count-in"); });
    }
};

TEST_F(Switching, ClosingASubStateCancelsWhatItStartedAndNothingElse) {
    // With destroySubStates off the closed overlay is not destroyed, yet its timers and tweens
    // must be cancelled just the same.
    for (bool destroyOnClose : {true, false}) {
        journal.lines.clear();
        TestGame game(FlxGame::factoryOf<BusyHost>());
        auto host = game.state();
        host->destroySubStates = destroyOnClose;
        std::weak_ptr<Busy> overlay;
        {
            // The test's own strong reference ends with this scope. From then on the weak pointer
            // shows whether the host still holds the overlay.
            auto busy = std::make_shared<Busy>();
            overlay = busy;
            host->openSubState(busy);
        }
        game.stepFor(0.2);
        ASSERT_FALSE(overlay.expired());
        EXPECT_TRUE(overlay.lock()->startedInUpdate);
        overlay.lock()->close();
        game.step();
        EXPECT_TRUE(overlay.expired()) << "nothing else holds the closed overlay";
        game.stepFor(1.5);
        // The lines follow the end times: the game timer at about 0.5 s, the count-in started near
        // 0.2 s at about 0.7 s, the host timer at 1.0 s. Nothing of the overlay may appear among
        // them.
        EXPECT_EQ(journal.lines, (std::vector<std::string>{"game timer", "host count-in", "host timer"}))
            << (destroyOnClose ? "destroyed" : "kept") << " on close";
        // Empty managers show that the cancelled timers and tweens were really removed, not just
        // silenced.
        EXPECT_EQ(FlxTimer::globalManager.count(), 0u);
        EXPECT_EQ(FlxTween::globalManager.count(), 0u);
    }
}

struct Ordered : FlxState {
    void create() override {
        auto box = std::make_shared<FlxObject>();
        add(box);
        // The timer and the tween have the same length and end in the same frame, so the journal
        // shows which manager runs first.
        FlxTimer::startNew(0.1, [](FlxTimer&) { journal.add("timer"); });
        FlxTween::tween(box, {{"x", 1}}, 0.1, {.onComplete = [](FlxTween&) { journal.add("tween"); }});
        openSubState(std::make_shared<Overlay>("pause"));
    }
    void update(double) override { journal.add("host update"); }
};

TEST_F(Switching, TimersThenTweensRunBeforeTheUpdateEvenUnderASubState) {
    TestGame game(FlxGame::factoryOf<Ordered>());
    game.step();
    journal.lines.clear();
    // Six frames of 1/60 s make 0.1 s, and one has already run, so five remain. Four give a plain
    // overlay update; in the fifth the timer and tween finish before the overlay's update. The
    // paused host adds no line.
    game.stepFor(0.1 - 1.0 / 60);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"pause update", "pause update", "pause update",
                                                       "pause update", "timer", "tween", "pause update"}));
}

struct HoldsAGraphic : FlxState {
    std::shared_ptr<FlxGraphic> art;
    // The state holds the graphic through art, so it counts as in use until the state lets go of
    // it.
    void create() override { art = FlxGraphic::fromAssetKey("tests/fixtures/graphics/atlas.png"); }
};

TEST_F(Switching, OneSwitchFreesTheImagesTheOldScreenHeld) {
    TestGame game(FlxGame::factoryOf<HoldsAGraphic>());
    // Taken while the atlas is cached, so before - 1 below means that this one image went and
    // nothing else.
    const size_t before = FlxG::bitmap.size();
    ASSERT_TRUE(FlxG::bitmap.checkCache("tests/fixtures/graphics/atlas.png"));
    FlxG::switchState(std::make_shared<Second>());
    game.step();
    EXPECT_FALSE(FlxG::bitmap.checkCache("tests/fixtures/graphics/atlas.png"))
        << "the old screen is let go of before unused graphics are dropped";
    EXPECT_EQ(FlxG::bitmap.size(), before - 1);
}

// An overlay asks for the switch and closes; the screen's out-transition (here a timer) is the screen's own.
struct SlowToLeave : FlxState {
    bool asked = false;
    bool switchTo(const std::shared_ptr<FlxState>& next) override {
        // The first request starts the timer and is turned down with false. When the timer asks
        // again, this lets the switch through; without the flag a new timer would start each time
        // and the switch would never happen.
        if (asked) return true;
        asked = true;
        FlxTimer::startNew(0.2, [next](FlxTimer&) { FlxG::switchState(next); });
        return false;
    }
};

struct LeavesAndCloses : FlxSubState {
    void update(double) override {
        // The request is made during the overlay's own update. If the timer it leads to were
        // credited to the overlay, closing it on the next line would cancel the switch.
        FlxG::switchState(std::make_shared<Second>());
        close();
    }
};

TEST_F(Switching, AnOutTransitionAskedForByAnOverlayOutlivesTheOverlay) {
    TestGame game(FlxGame::factoryOf<SlowToLeave>());
    game.state()->openSubState(std::make_shared<LeavesAndCloses>());
    game.step(); // opened, and asks at once
    game.step(); // closed
    EXPECT_EQ(game.state()->subState, nullptr);
    // Longer than the 0.2 s timer, with room for the switch itself to take place in the next
    // frame.
    game.stepFor(0.3);
    EXPECT_NE(game.stateAs<Second>(), nullptr);
}

// ENTER both opens the overlay and picks its first item, as the play screen's pause does.
struct TakesEnter : FlxSubState {
    void update(double) override {
        if (!FlxG::keys.justPressed(FlxKey::ENTER)) return;
        journal.add("overlay takes ENTER");
        close();
    }
};

struct OpensOnEnter : FlxState {
    std::shared_ptr<TakesEnter> overlay;
    // Chooses between the two ways of opening. It is set in a constructor because create reads it
    // to decide whether to add the listener.
    bool fromListener = false;
    void create() override {
        if (!fromListener) return;
        // Belongs in create and not in a constructor: shared_from_this works once a shared_ptr
        // already owns the state.
        openfl::Lib::stage().addEventListener(
            openfl::KeyboardEvent::KEY_DOWN,
            [this](const openfl::Event& e) {
                if (e.keyCode == FlxKey::ENTER && !subState) openOverlay();
            },
            shared_from_this());
    }
    void update(double) override {
        if (!fromListener && !subState && FlxG::keys.justPressed(FlxKey::ENTER)) openOverlay();
    }
    void openOverlay() {
        // The member keeps the overlay alive beyond its closing, so the test can compare it with
        // subState.
        overlay = std::make_shared<TakesEnter>();
        openSubState(overlay);
        journal.add("opened");
    }
};

struct OpensOnEnterFromAListener : OpensOnEnter {
    OpensOnEnterFromAListener() { fromListener = true; }
};

TEST_F(Switching, AnOverlayOpenedByAPressNeverTakesThatPressButTakesTheNext) {
    for (bool listener : {false, true}) {
        SCOPED_TRACE(listener ? "opened by a stage key listener" : "opened in the update");
        journal.lines.clear();
        TestGame game(listener ? FlxGame::factoryOf<OpensOnEnterFromAListener>()
                               : FlxGame::factoryOf<OpensOnEnter>());
        auto host = std::dynamic_pointer_cast<OpensOnEnter>(game.state());
        game.keyDown(FlxKey::ENTER, game.nowMs());
        // This frame both opens the overlay and runs with ENTER freshly pressed. The overlay must
        // not see the press, or it would close as soon as it opened.
        game.step();
        ASSERT_NE(host->overlay, nullptr);
        EXPECT_EQ(host->subState, host->overlay) << "created and drawn in the frame of the press";
        game.stepFor(0.1); // the key is still held
        game.keyUp(FlxKey::ENTER, game.nowMs());
        game.step();
        EXPECT_EQ(host->subState, host->overlay);
        EXPECT_EQ(journal.lines, (std::vector<std::string>{"opened"}));

        game.keyDown(FlxKey::ENTER, game.nowMs());
        // A new press, so the overlay takes it and asks to close; it is gone after the following
        // step.
        game.step();
        EXPECT_EQ(journal.lines, (std::vector<std::string>{"opened", "overlay takes ENTER"}));
        game.step();
        EXPECT_EQ(host->subState, nullptr);
        // ENTER is still held when the overlay goes away, and the host must not mistake that for a
        // new press.
        game.keyUp(FlxKey::ENTER, game.nowMs());
        game.stepFor(0.1);
        EXPECT_EQ(host->subState, nullptr) << "the press that closed it does not open it again";
    }
}

// An overlay that starts its timers and tweens from input handlers only: a stage key listener and a
// keyboard signal handler it added in create, each touching the overlay through [this].
struct ListensForKeys : FlxSubState {
    std::shared_ptr<FlxObject> box;
    // Kept so that destroy can remove the handler that create added.
    Signal<const FlxKeyboard::KeyInput&>::Handle keyHandle = 0;
    void create() override {
        box = std::make_shared<FlxObject>();
        add(box);
        openfl::Lib::stage().addEventListener(
            openfl::KeyboardEvent::KEY_DOWN,
            [this](const openfl::Event& e) {
                if (e.keyCode != FlxKey::A) return;
                FlxTimer::startNew(0.5, [this](FlxTimer&) { touch("listener timer"); });
                FlxTween::tween(box, {{"x", 5}}, 0.5,
                                {.onComplete = [this](FlxTween&) { touch("listener tween"); }});
            },
            shared_from_this());
        // This handler runs from the keyboard signal and not from an update, so a timer started in
        // it must still be credited to the overlay that added it.
        keyHandle = FlxG::keys.onKeyDown.add([this](const FlxKeyboard::KeyInput& k) {
            if (k.keyCode == FlxKey::B) FlxTimer::startNew(0.5, [this](FlxTimer&) { touch("signal timer"); });
        });
    }
    void destroy() override {
        // The handler holds a raw this. Left in the signal, it would be called on a freed overlay
        // at the next key press.
        FlxG::keys.onKeyDown.remove(keyHandle);
        FlxSubState::destroy();
    }
    void touch(const std::string& what) {
        box->y = -1;
        journal.add(what);
    }
};

TEST_F(Switching, WhatAStatesInputHandlersStartIsTheStatesAndDiesWithIt) {
    TestGame game(FlxGame::factoryOf<Host>());
    // The game's own handler, added outside any screen: what it starts outlives the overlay.
    const auto gameHandle = FlxG::keys.onKeyDown.add([](const FlxKeyboard::KeyInput& k) {
        if (k.keyCode == FlxKey::B) FlxTimer::startNew(0.5, [](FlxTimer&) { journal.add("game timer"); });
    });
    auto overlay = std::make_shared<ListensForKeys>();
    game.state()->openSubState(overlay);
    game.step();
    game.tap(FlxKey::A);
    game.tap(FlxKey::B);
    game.step();
    // A starts a timer and a tween from the stage listener. B starts one timer from the overlay's
    // handler and one from the game's, which makes three timers and one tween.
    EXPECT_EQ(FlxTimer::globalManager.count(), 3u);
    EXPECT_EQ(FlxTween::globalManager.count(), 1u);
    overlay->close();
    game.step();
    // The test gives up its own reference next, so an expired pointer means that no listener,
    // handler, timer or tween keeps the overlay alive.
    std::weak_ptr<ListensForKeys> gone = overlay;
    overlay.reset();
    EXPECT_TRUE(gone.expired());
    // Twice the 0.5 s the timers and the tween last, so a survivor would have written its line by
    // now.
    game.stepFor(1);
    EXPECT_TRUE(journal.has("game timer"));
    for (const char* started : {"listener timer", "listener tween", "signal timer"})
        EXPECT_FALSE(journal.has(started))
            << started << ": the overlay's handlers started nothing that outlived it";
    EXPECT_EQ(FlxTimer::globalManager.count(), 0u);
    EXPECT_EQ(FlxTween::globalManager.count(), 0u);
    // The keyboard signal is shared between games, so the test takes its handler out again before
    // it ends.
    FlxG::keys.onKeyDown.remove(gameHandle);
}

} // namespace
