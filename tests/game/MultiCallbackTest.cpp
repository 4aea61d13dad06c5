/*
 * Checks how a set of counted callbacks drives one final callback: add hands out callables, each
 * counts once, and the final one runs when none remain. The tests count final runs in a local
 * captured by reference, and a Recording captures the log while it lives.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LoadingState.h"
#include "core/Log.h"

namespace {

struct Recording {
    Recording() {
        // Clearing first drops lines left by earlier code, so texts() holds just what was logged
        // in this scope.
        logging::clearRecorded();
        logging::startRecording();
    }
    ~Recording() {
        logging::stopRecording();
        logging::clearRecorded();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& line : logging::recorded())
            out.push_back(line.text);
        return out;
    }
};

TEST(CountedCallbacks, TheFinalCallbackRunsOnceWhenTheLastOneIsCalled) {
    Recording log;
    int done = 0;
    MultiCallback multi([&] { ++done; }, "X");
    auto a = multi.add("a");
    auto b = multi.add("b");
    EXPECT_EQ(multi.getUnfired(), (std::vector<std::string>{"0:a", "1:b"}));
    // Called in reverse order of adding: getFired follows the calls, while the numbers in the ids
    // follow the adds.
    b();
    EXPECT_EQ(done, 0);
    a();
    EXPECT_EQ(done, 1);
    a();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(multi.numRemaining(), 0);
    EXPECT_EQ(multi.getFired(), (std::vector<std::string>{"1:b", "0:a"}));
    EXPECT_TRUE(multi.getUnfired().empty());
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"X: fired 1:b, 1 remaining", "X: fired 0:a, 0 remaining",
                                                     "X: all callbacks fired", "X: already fired 0:a"}));
}

TEST(CountedCallbacks, RepeatedNamesGetDistinctIdsAndACallbackAddedLaterRunsTheFinalOneAgain) {
    Recording log;
    int done = 0;
    MultiCallback multi([&] { ++done; });
    auto first = multi.add();
    auto second = multi.add();
    EXPECT_EQ(multi.getUnfired(), (std::vector<std::string>{"0:untitled", "1:untitled"}));
    first();
    second();
    EXPECT_EQ(done, 1);
    // The remaining count was zero; this add makes it one, so calling late empties it again and
    // runs the final callback a second time.
    auto late = multi.add("late");
    late();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(multi.length(), 3);
    // No log id: nothing is written, not even for a second call.
    first();
    EXPECT_TRUE(log.texts().empty());
}

TEST(CountedCallbacks, NothingAddedNeverRunsAndCallbacksOutlivingTheirOwnerDoNothing) {
    int done = 0;
    std::function<void()> orphan;
    {
        MultiCallback multi([&] { ++done; });
        orphan = multi.add("song:assets/songs/x/Inst.ogg");
    }
    // multi is already destroyed here, so the callable has to cope without its owner.
    orphan();
    EXPECT_EQ(done, 0);
}

} // namespace
