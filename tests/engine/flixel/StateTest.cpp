#include <gtest/gtest.h>

#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxSubState.h"
#include "flixel/addons/transition/FlxTransitionableState.h"
#include "flixel/input/FlxKey.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/util/FlxTimer.h"
#include "openfl/Lib.h"
#include "support/TestGame.h"

namespace {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    bool has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
};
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
        FlxTimer::startNew(0.5, [](FlxTimer&) { journal.add("first timer"); });
        FlxTween::tween(member, {{"x", 10}}, 0.5,
                        {.onComplete = [](FlxTween&) { journal.add("first tween"); }});
    }
    void update(double elapsed) override {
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
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"first create"}));
    EXPECT_EQ(openfl::Lib::current()->getChildAt(0).get(), &game.flxGame());
    game.step();
    EXPECT_TRUE(journal.has("first update"));
}

TEST_F(Switching, ASwitchDestroysTheOldStateAndNothingOfItFiresAgain) {
    TestGame game(FlxGame::factoryOf<First>());
    game.step();
    auto first = game.stateAs<First>();
    FlxG::switchState(std::make_shared<Second>());
    EXPECT_EQ(game.state(), first) << "the switch waits for the next frame";
    journal.lines.clear();
    game.step();
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_TRUE(first->member->isDestroyed());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"second create", "second update"}))
        << "create then the first update in the same frame";
    double xAtSwitch = first->member->x;
    game.stepFor(2);
    EXPECT_FALSE(journal.has("first timer"));
    EXPECT_FALSE(journal.has("first tween"));
    EXPECT_EQ(first->member->x, xAtSwitch);
}

TEST_F(Switching, TheLastRequestWinsAndRequestsFromOtherThreadsAreTaken) {
    TestGame game(FlxGame::factoryOf<First>());
    std::thread worker([] { FlxG::switchState(std::make_shared<First>()); });
    worker.join();
    FlxG::switchState(std::make_shared<Second>());
    game.step();
    EXPECT_NE(game.stateAs<Second>(), nullptr);
}

TEST_F(Switching, ResetStateMakesAFreshInstanceOfTheSameClass) {
    TestGame game(FlxGame::factoryOf<First>());
    auto before = game.state();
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
    FlxTransitionableState::defaultTransOut = data;
    {
        TestGame game(FlxGame::factoryOf<Fading>());
        FlxG::switchState(std::make_shared<Second>());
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
    EXPECT_EQ(game.flxGame().ticks, 525);
}

} // namespace
