/*
 * Checks how the program ends: runGuarded turns an escaping exception into an alert and exit code
 * -1, and a Quit event ends the application loop with code 0.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "lime/app/Application.h"
#include "lime/app/Guard.h"
#include "openfl/Lib.h"
#include "support/HeadlessScope.h"

namespace {

struct Guard : ::testing::Test {
    HeadlessScope be;
};

TEST_F(Guard, AnEscapingErrorShowsAnErrorBoxAndExitsWithMinusOne) {
    EXPECT_EQ(lime::runGuarded([]() -> int { throw std::runtime_error("chart missing"); }), -1);
    // An int carries no what() text, so the alert's message is "null".
    EXPECT_EQ(lime::runGuarded([]() -> int { throw 42; }), -1);
    EXPECT_EQ(lime::runGuarded([] { return 0; }), 0);
    ASSERT_EQ(be->alerts().size(), 2u);
    EXPECT_EQ(be->alerts()[0].title, "Error");
    EXPECT_EQ(be->alerts()[0].message, "chart missing");
    EXPECT_EQ(be->alerts()[1].message, "null");
}

TEST_F(Guard, ClosingTheWindowEndsTheLoopWithExitCodeZero) {
    openfl::Lib::reset();
    // Starts at a value other than 0, so the check passes only if the handler has run.
    int exitSeen = -5;
    auto handle = lime::Application::current().onExit.add([&](int code) { exitSeen = code; });
    backend::Event quit;
    quit.type = backend::EventType::Quit;
    be->injectNow(quit);
    EXPECT_EQ(lime::Application::current().exec(), 0);
    EXPECT_EQ(exitSeen, 0);
    // The handler refers to a local variable, so it must go before the test returns.
    lime::Application::current().onExit.remove(handle);
    openfl::Lib::reset();
}

} // namespace
