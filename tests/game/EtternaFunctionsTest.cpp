/*
 * Pins the wife3 timing curve, the error function behind it and the chart counters to known
 * numbers. The curve and erf are pure calls on an offset and a scale, while the counters read the
 * static PlayState::SONG. Tests that change a static put the old value back before they end, so
 * the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EtternaFunctions.h"
#include "PlayState.h"
#include "core/Log.h"

namespace {

TEST(TimingCurve, WeightsAlongTheCurve) {
    // The curve returns erf(0) at its zero point, a tiny positive number and not 0, so the exact
    // comparisons at 65 ms need this value.
    const double erf0 = EtternaFunctions::erf(0);
    struct Case {
        double offset;
        double ts;
        double expected;
        double tolerance;
    };
    for (const Case& c : {
             Case{5, 1, 1, 0},
             Case{-50, 1, 1, 0},
             Case{-1e9, 1, 1, 0},
             Case{5.0001, 1, 0.99981, 1e-5},
             Case{30, 1, 0.97, 0.005},
             Case{65, 1, erf0, 0},
             Case{120, 1, -2.63, 0.005},
             Case{180, 1, -5.5, 0},
             Case{1000, 1, -5.5, 0},
             Case{std::nan(""), 1, -5.5, 0},
             // ts 0.5: full weight to 2.5 ms, zero near 38.65 ms, -5.5 from 90 ms.
             Case{2.5, 0.5, 1, 0},
             Case{65 * std::pow(0.5, 0.75), 0.5, erf0, 1e-12},
             Case{90, 0.5, -5.5, 0},
         }) {
        const double w = EtternaFunctions::wife3(c.offset, c.ts);
        // A tolerance of 0 asks for an exact match; the flat parts of the curve must not drift at
        // all.
        if (c.tolerance == 0)
            EXPECT_EQ(w, c.expected) << c.offset << " at " << c.ts;
        else
            EXPECT_NEAR(w, c.expected, c.tolerance) << c.offset << " at " << c.ts;
    }
    EXPECT_LT(EtternaFunctions::wife3(65.0001, 1), 0);
    EXPECT_GT(erf0, 0);
    EXPECT_LT(erf0, 1e-8);
}

TEST(TimingCurve, ErrorFunctionIsOddAndFollowsItsCoefficients) {
    for (double x : {0.1, 0.5, 1.0, 2.0, 3.0, 10.0})
        EXPECT_EQ(EtternaFunctions::erf(-x), -EtternaFunctions::erf(x)) << x;
    EXPECT_NEAR(EtternaFunctions::erf(3), 0.99998, 1e-5);
    EXPECT_NEAR(EtternaFunctions::erf(1), std::erf(1.0), 2e-7);

    // The coefficients are mutable statics read at call time. EXPECT_NE does not abort the test,
    // so the restore below is reached even when it fails.
    const double saved = EtternaFunctions::a1;
    EtternaFunctions::a1 = 0;
    EXPECT_NE(EtternaFunctions::erf(1), std::erf(1.0));
    EtternaFunctions::a1 = saved;
}

TEST(TimingCurve, ChartCountsGoByTheLaneValue) {
    const json::Value before = PlayState::SONG;
    PlayState::SONG = json::Value::parse(R"({"notes": [
        {"sectionNotes": [[0, 0, 0], [100, 0, 50], [200, 0, 0]]},
        {"sectionNotes": [[300, 0, 0], [400, 2, 0], [500], ["x", "y"]]},
        {"mustHitSection": true}
    ]})");
    // Recording covers all three counters. The ten lines expected below come from getHolds alone,
    // so getNotes and getMapMaxScore must log nothing.
    logging::startRecording();
    logging::clearRecorded();
    EXPECT_EQ(EtternaFunctions::getNotes(), 4);
    EXPECT_EQ(EtternaFunctions::getHolds(), 1);
    // Four counted notes at 350 points each make 1400.
    EXPECT_EQ(EtternaFunctions::getMapMaxScore(), 1400);
    // getHolds writes one line per section and one per entry.
    EXPECT_EQ(logging::recorded().size(), 3u + 7u);
    logging::stopRecording();
    logging::clearRecorded();

    // A null song must count as empty instead of throwing.
    PlayState::SONG = nullptr;
    EXPECT_EQ(EtternaFunctions::getNotes(), 0);
    EXPECT_EQ(EtternaFunctions::getHolds(), 0);
    PlayState::SONG = before;
}

} // namespace
