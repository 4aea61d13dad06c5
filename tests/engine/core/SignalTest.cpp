/*
 * Checks what a dispatch does when its handlers change the signal while it runs.
 */
#include <gtest/gtest.h>

#include "flixel/util/FlxSignal.h"

TEST(Signal, HandlersRunInAddOrderSkippingRemovedAndDeferringAdded) {
    FlxTypedSignal<int> signal;
    std::vector<std::string> log;
    FlxTypedSignal<int>::Handle second = 0;
    signal.add([&](int v) {
        log.push_back("a" + std::to_string(v));
        // second gets its value after this handler is added, so it is captured by reference and
        // read only at dispatch.
        signal.remove(second);
        signal.add([&](int w) { log.push_back("late" + std::to_string(w)); });
    });
    second = signal.add([&](int) { log.push_back("b"); });
    signal.addOnce([&](int v) { log.push_back("once" + std::to_string(v)); });
    signal.dispatch(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "once1"}));
    log.clear();
    signal.removeAll();
    signal.dispatch(2);
    EXPECT_TRUE(log.empty());
}
