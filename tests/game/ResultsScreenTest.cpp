#include <gtest/gtest.h>

#include "HitGraph.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "SettingsSlot.h"

namespace {

TEST(ResultsTexts, TitleCountsAndKeyHelp) {
    EXPECT_EQ(ResultsScreen::titleText(false), "Song Cleared!");
    EXPECT_EQ(ResultsScreen::titleText(true), "Week Cleared!");
    EXPECT_EQ(ResultsScreen::judgementText({120, 14, 3, 2}, 87, 48230, 96.534, "(SDCB) AA.", false),
              "Judgements:\nSicks - 120\nGoods - 14\nBads - 3\n\nCombo Breaks: 2\nHighest Combo: 88\nScore: 48230\n"
              "Accuracy: 96.53%\n\n(SDCB) AA.\n\nF1 - View replay\nF2 - Replay song\n        ");
    // Watching a replay: no F1/F2 help.
    EXPECT_EQ(ResultsScreen::judgementText({0, 0, 0, 0}, 0, 0, 100, "(MFC) AAAAA", true),
              "Judgements:\nSicks - 0\nGoods - 0\nBads - 0\n\nCombo Breaks: 0\nHighest Combo: 1\nScore: 0\n"
              "Accuracy: 100%\n\n(MFC) AAAAA\n\n\n        ");
    EXPECT_EQ(ResultsScreen::continueText(false), "Press ENTER to continue.");
    EXPECT_EQ(ResultsScreen::continueText(true), "Press A to continue.");
}

TEST(ResultsTexts, SongNamesForScoresAndCharts) {
    EXPECT_EQ(ResultsScreen::highscoreName("Dad Battle"), "Dadbattle");
    EXPECT_EQ(ResultsScreen::highscoreName("Philly Nice"), "Philly");
    EXPECT_EQ(ResultsScreen::highscoreName("dad battle"), "dad-battle");
    EXPECT_EQ(ResultsScreen::highscoreName("Satin Panties"), "Satin-Panties");
    EXPECT_EQ(ResultsScreen::chartName("dad battle"), "Dadbattle");
    EXPECT_EQ(ResultsScreen::chartName("philly nice"), "Philly");
}

Replay replayWith(json::Value notes, json::Value judgements, int sf = 10) {
    Replay rep("na");
    rep.replay["songNotes"] = std::move(notes);
    rep.replay["songJudgements"] = std::move(judgements);
    rep.replay["sf"] = sf;
    return rep;
}

TEST(ResultsStatistics, RatiosAndMeanStayFiniteWithEmptyLists) {
    struct Case {
        int sicks, goods, bads;
        double sa, ga;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{10, 0, 0, 0, 0}, Case{10, 3, 0, 3.3, 0}, Case{7, 2, 4, 3.5, 0.5},
                          Case{1, 3, 7, 0.3, 0.4}}) {
        const auto stats = ResultsScreen::statistics(c.sicks, c.goods, c.bads, Replay("na").replay);
        EXPECT_EQ(stats.sicksPerGood, c.sa) << c.sicks << "/" << c.goods;
        EXPECT_EQ(stats.goodsPerBad, c.ga) << c.goods << "/" << c.bads;
        EXPECT_EQ(stats.mean, 0); // no entries
    }
    EXPECT_EQ(ResultsScreen::statistics(0, 0, 0, json::Value(nullptr)).mean, 0);
}

TEST(ResultsStatistics, MissesCountInTheMeanButNotInItsSum) {
    // A hit 12.5 late, a sustain piece 3 early, a miss (166 at 10 safe frames), an empty entry.
    const Replay rep = replayWith(json::Value::parse("[[1000, 0, 1, 12.5], [1100, -1, 1, -3], [1200, 0, 2, 166], []]"),
                                  {"sick", "sick", "miss", "good"});
    EXPECT_EQ(ResultsScreen::statistics(1, 1, 1, rep.replay).mean, 2.38); // 9.5 / 4
    // Only misses: mean 0.
    EXPECT_EQ(ResultsScreen::statistics(0, 0, 0, replayWith(json::Value::parse("[[5, 0, 0, 83]]"), {"miss"}, 5).replay)
                  .mean,
              0);
}

TEST(ResultsStatistics, StatisticsLine) {
    EXPECT_EQ(ResultsScreen::settingsTextFor(10, {3.5, 0.4, -2.38}, "Dad Battle", 2),
              "SF: 10 | Ratio (SA/GA): 4:1 0:1 | Mean: -2.38ms | Played on Dad Battle HARD");
    EXPECT_EQ(ResultsScreen::settingsTextFor(5, {0, 0, 0}, "Tutorial", 0),
              "SF: 5 | Ratio (SA/GA): 0:1 0:1 | Mean: 0ms | Played on Tutorial EASY");
}

class ResultsGraph : public SettingsSlot {};

TEST_F(ResultsGraph, EveryJudgedNoteButSustainPiecesReachesTheGraph) {
    const Replay rep = replayWith(json::Value::parse("[[1000, 0, 1, 12.5], [1100, -1, 1, -3], [1200, 0, 2, 166], [], "
                                                     "[1300, 200]]"),
                                  {"sick", "sick", "miss", "good"});
    HitGraph graph(0, 0, 495, 240, rep);
    ResultsScreen::statistics(0, 0, 0, rep.replay, &graph);
    ASSERT_EQ(graph.history.size(), 4u);
    EXPECT_EQ(graph.history[0].judge, "sick");
    EXPECT_EQ(graph.history[0].diff, 12.5);
    EXPECT_EQ(graph.history[0].time, 1000);
    EXPECT_EQ(graph.history[1].judge, "miss");
    EXPECT_EQ(graph.history[1].diff, 166);
    EXPECT_EQ(graph.history[2].judge, "good"); // the empty entry: time 0, timing 0
    EXPECT_EQ(graph.history[2].time, 0);
    EXPECT_EQ(graph.history[3].judge, ""); // no judgement recorded for it
    EXPECT_EQ(graph.history[3].diff, 0);
}

} // namespace
