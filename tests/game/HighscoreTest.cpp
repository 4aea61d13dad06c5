/*
 * Checks how scores and combo classes are keyed, compared, saved and posted online. A save call
 * builds a key from song or week and difficulty, keeps the better result in a static table and
 * writes that table to the save slot. The tests look at both ends: the table in memory and the
 * slot read through a second FlxSave. The online path goes through the static NGio::service,
 * replaced here by a fake that notes its posts.
 */
#include <gtest/gtest.h>

#include <string>

#include "Highscore.h"
#include "NGio.h"
#include "SettingsSlot.h"
#include "services/OnlineScoreService.h"

namespace {

// Difficulty 0 and 2 add a suffix; other numbers, even out of range, give the bare name. Spaces in
// the name are kept.
TEST(ScoreKeys, DifficultySuffixes) {
    EXPECT_EQ(Highscore::formatSong("Bopeebo", 1), "Bopeebo");
    EXPECT_EQ(Highscore::formatSong("Bopeebo", 0), "Bopeebo-easy");
    EXPECT_EQ(Highscore::formatSong("Bopeebo", 2), "Bopeebo-hard");
    EXPECT_EQ(Highscore::formatSong("Bopeebo", 5), "Bopeebo");
    EXPECT_EQ(Highscore::formatSong("Dad Battle", -1), "Dad Battle");
}

// The match is exact and case-sensitive, and unknown text ranks 0 like "Clear".
TEST(ScoreKeys, ComboClassRanks) {
    struct Case {
        const char* combo;
        int rank;
    };
    for (const Case& c : {Case{"MFC", 4}, Case{"GFC", 3}, Case{"FC", 2}, Case{"SDCB", 1}, Case{"Clear", 0},
                          Case{"", 0}, Case{"mfc", 0}, Case{"N/A", 0}})
        EXPECT_EQ(Highscore::getComboInt(c.combo), c.rank) << c.combo;
}

class Scores : public SettingsSlot {
protected:
    // The tables are static and outlive a test, so they are emptied on both sides of each one.
    void SetUp() override {
        SettingsSlot::SetUp();
        Highscore::songScores.clear();
        Highscore::songCombos.clear();
    }
    void TearDown() override {
        Highscore::songScores.clear();
        Highscore::songCombos.clear();
        SettingsSlot::TearDown();
    }
    // What the next start of the game would read.
    json::Value stored(const std::string& key) {
        // A second FlxSave on the same slot shows what Highscore saved and not just what it holds
        // in memory.
        FlxSave reread;
        // An ASSERT cannot be used in a function that returns a value, so a failed bind is
        // reported and the read still runs.
        EXPECT_TRUE(reread.bind("grooba", "wrenfield88"));
        return reread.get(key);
    }
};

TEST_F(Scores, OnlyAStrictlyHigherScoreReplacesTheStoredOne) {
    Highscore::saveScore("Bopeebo", 0, 2);
    EXPECT_EQ(Highscore::songScores.at("Bopeebo-hard"), 0); // a first score is always stored
    Highscore::saveScore("Bopeebo", 1000, 2);
    // Saving an equal score and then a lower one must both leave 1000 in place; 1001 is the
    // smallest score that replaces it.
    Highscore::saveScore("Bopeebo", 1000, 2);
    Highscore::saveScore("Bopeebo", 999, 2);
    EXPECT_EQ(Highscore::songScores.at("Bopeebo-hard"), 1000);
    Highscore::saveScore("Bopeebo", 1001, 2);
    EXPECT_EQ(Highscore::songScores.at("Bopeebo-hard"), 1001);
    EXPECT_EQ(stored("songScores"), json::Value({{"Bopeebo-hard", 1001}}));

    // Week scores share the table with songs under keys such as "week2-easy", so a song with that
    // name would collide with them.
    Highscore::saveWeekScore(2, 5000, 0);
    Highscore::saveWeekScore(2, 4000, 0);
    EXPECT_EQ(Highscore::getWeekScore(2, 0), 5000);
    EXPECT_EQ(stored("songScores"), json::Value({{"Bopeebo-hard", 1001}, {"week2-easy", 5000}}));
}

TEST_F(Scores, ComboClassesOnlyMoveUp) {
    struct Step {
        const char* rank;
        const char* expected;
    };
    for (const Step& s : {Step{"(Clear) D", "Clear"}, Step{"(SDCB) B", "SDCB"}, Step{"(Clear) A", "SDCB"},
                          Step{"(MFC) AAAA:", "MFC"}, Step{"(GFC) AAAAA", "MFC"}, Step{"(FC) AA", "MFC"}}) {
        // saveCombo gets the whole ranking text and keeps the class between the brackets: "(GFC)
        // AAAAA" becomes "GFC". Its rank of 3 is below the 4 of a stored "MFC", so it changes
        // nothing.
        Highscore::saveCombo("Fresh", s.rank, 1);
        EXPECT_EQ(Highscore::songCombos.at("Fresh"), s.expected) << s.rank;
    }
    EXPECT_EQ(stored("songCombos"), json::Value({{"Fresh", "MFC"}}));

    // An unranked class does not replace the empty class a menu stored.
    EXPECT_EQ(Highscore::getCombo("South", 0), "");
    // "Clear" and the empty class both rank 0, and a tie does not replace. "GFC" ranks 3 and does.
    Highscore::saveCombo("South", "(Clear) C", 0);
    EXPECT_EQ(Highscore::getCombo("South", 0), "");
    Highscore::saveCombo("South", "(GFC) A", 0);
    EXPECT_EQ(Highscore::getCombo("South", 0), "GFC");
}

TEST_F(Scores, AskingForAnUnplayedSongStoresAZero) {
    EXPECT_EQ(Highscore::getScore("Pico", 1), 0);
    // Reading has a side effect: the missing key is added with 0 and saved. A later score of 10
    // still beats that zero.
    EXPECT_EQ(stored("songScores"), json::Value({{"Pico", 0}}));
    Highscore::saveScore("Pico", 10, 1);
    EXPECT_EQ(Highscore::getScore("Pico", 1), 10);
}

TEST_F(Scores, NothingIsStoredUnderBotPlayOrWhileAReplayPlaysBack) {
    // Low results are stored first, so a blocked save that slipped through would show up as 900 or
    // "MFC".
    Highscore::saveScore("Bopeebo", 100, 1);
    Highscore::saveCombo("Bopeebo", "(FC) A", 1);

    // The last argument marks a replay being watched and blocks the save by itself, before the
    // botplay setting is switched on below.
    Highscore::saveScore("Bopeebo", 900, 1, true);
    Highscore::saveWeekScore(1, 900, 1, true);
    Highscore::saveCombo("Bopeebo", "(MFC) AAAAA", 1, true);

    save().set("botplay", true);
    Highscore::saveScore("Bopeebo", 900, 1);
    Highscore::saveWeekScore(1, 900, 1);
    Highscore::saveCombo("Bopeebo", "(MFC) AAAAA", 1);

    EXPECT_EQ(Highscore::songScores, (std::map<std::string, int>{{"Bopeebo", 100}}));
    EXPECT_EQ(Highscore::songCombos, (std::map<std::string, std::string>{{"Bopeebo", "FC"}}));
    EXPECT_TRUE(logging::recordedContains("BotPlay detected. Score saving is disabled."));
}

TEST_F(Scores, TheTablesComeBackFromTheSaveSlot) {
    Highscore::saveScore("Spookeez", 4200, 0);
    Highscore::saveCombo("Spookeez", "(GFC) AA", 0);
    // Emptying the tables stands in for a restart; load() has to refill them from the slot alone.
    Highscore::songScores.clear();
    Highscore::songCombos.clear();
    Highscore::load();
    EXPECT_EQ(Highscore::songScores, (std::map<std::string, int>{{"Spookeez-easy", 4200}}));
    EXPECT_EQ(Highscore::songCombos, (std::map<std::string, std::string>{{"Spookeez-easy", "GFC"}}));

    // Nothing stored leaves the tables as they are.
    save().set("songScores", nullptr);
    save().set("songCombos", nullptr);
    Highscore::load();
    // With null in the slot, load() keeps the entry from before and does not clear the table.
    EXPECT_EQ(Highscore::songScores.size(), 1u);
}

// Score boards that remember what was posted to them.
class FakeScoreService : public services::OnlineScoreService {
public:
    // The posting callbacks capture this, so the object must stay at one address once it is built.
    // The tests hold it through a shared_ptr and do not copy it.
    explicit FakeScoreService(std::vector<std::string> names) {
        for (const auto& name : names)
            boards.push_back({name, [this, name](int score, const std::string& tag) {
                                  posts.push_back(name + ":" + std::to_string(score) + ":" + tag);
                              }});
    }
    std::vector<std::string> posts;

    // The overrides from here on are inert. The callbacks handed to them are dropped, so code that
    // waits for an answer from the service would wait for good.
    void initEncryption(const std::string&) override {}
    bool attemptingLogin() const override { return false; }
    void requestLogin(std::function<void()>) override {}
    Signal<>& onLogin() override { return login; }
    std::string userName() const override { return "tester"; }
    std::vector<Medal>& medals() override { return noMedals; }
    std::vector<ScoreBoard>& scoreBoards() override { return boards; }
    void requestMedals(std::function<void()>) override {}
    void requestScoreBoards(std::function<void()>) override {}
    void logEvent(const std::string&) override {}
    void getCurrentVersion(const std::string&, std::function<void(const std::string&)>) override {}

private:
    std::vector<ScoreBoard> boards;
    std::vector<Medal> noMedals;
    Signal<> login;
};

TEST_F(Scores, ALoggedInPlayerPostsToTheBoardsOfTheSongOrWeekEvenUnderBotPlay) {
    auto service = std::make_shared<FakeScoreService>(std::vector<std::string>{"Dad Battle", "Week 1", "Other"});
    NGio::service = service;
    NGio::isLoggedIn = true;
    save().set("botplay", true);
    // The board is found by name: the song title as it stands without a difficulty suffix, or
    // "Week 1" for week 1. A name with no board posts nothing.
    Highscore::saveScore("Dad Battle", 500, 2);
    Highscore::saveWeekScore(1, 9000, 2);
    Highscore::saveScore("No Board", 1, 1);
    Highscore::saveScore("Dad Battle", 700, 2, true); // a watched replay posts nothing
    EXPECT_EQ(service->posts, (std::vector<std::string>{"Dad Battle:500:Uhh meow?", "Week 1:9000:Uhh meow?"}));
    // Botplay blocks the local table but not the online post, so the two must be checked apart.
    EXPECT_TRUE(Highscore::songScores.empty());

    NGio::isLoggedIn = false;
    Highscore::saveScore("Dad Battle", 800, 2);
    EXPECT_EQ(service->posts.size(), 2u);
    // The service is static and would otherwise keep the fake alive for later tests.
    NGio::service = nullptr;
}

} // namespace
