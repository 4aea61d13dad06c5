/*
 * Checks how NGio logs in, posts scores, unlocks medals, guards the session id and finds its
 * version text. NGio keeps its state in statics and gets its service from the createService hook,
 * so the fixture puts a factory for AnsweringService there and keeps a pointer to what it made. A
 * test then builds an NGio or calls noLogin, acts through the static functions, and reads what
 * reached the service from its posts and unlocks. TearDown has to undo each static, or one test's
 * login would leak into the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "NGio.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "flixel/FlxG.h"
#include "flixel/util/FlxTimer.h"
#include "lime/app/Application.h"
#include "services/NullOnlineScoreService.h"

namespace {

// A service that answers at once, with a locked and an unlocked medal and three boards.
class AnsweringService : public services::NullOnlineScoreService {
public:
    // Records of what NGio really sent: each post as board name and score, each unlock as a medal
    // id, in the order of the calls.
    std::vector<std::pair<std::string, int>> posts;
    std::vector<int> unlocks;
    std::string version = "1.2.3 beta";
    bool loginUnderWay = false;
    std::vector<Medal> medalList;
    std::vector<ScoreBoard> boardList;

    // The callbacks capture this, so the object must stay at one address; the factories keep it
    // behind a unique_ptr.
    AnsweringService() {
        for (auto [id, unlocked] : {std::pair{60960, false}, std::pair{61034, true}})
            medalList.push_back({id, unlocked, [this, id] { unlocks.push_back(id); }});
        // One name appears twice on purpose, so that a single post has to reach both boards. The
        // names are string literals, which keeps the captured pointers valid for the whole run.
        for (const char* name : {"bopeebo", "fresh", "bopeebo"})
            boardList.push_back({name, [this, name](int score, const std::string& tag) {
                                     EXPECT_EQ(tag, "Uhh meow?");
                                     posts.emplace_back(name, score);
                                 }});
    }
    bool attemptingLogin() const override { return loginUnderWay; }
    // Calls back before returning, so a login that goes through here is complete by the time the
    // NGio constructor ends and tests can check it on the next line.
    void requestLogin(std::function<void()> done) override { done(); }
    std::string userName() const override { return "quenlor"; }
    std::vector<Medal>& medals() override { return medalList; }
    std::vector<ScoreBoard>& scoreBoards() override { return boardList; }
    void getCurrentVersion(const std::string&, std::function<void(const std::string&)> onData) override {
        onData(version);
    }
};

struct NGioTest : ::testing::Test {
    // Must come before saveDir, whose initialiser reads its path: members are built in the order
    // they are declared.
    TempFolder saves;
    ScopedEnv saveDir{"MIREFANG_SAVE_DIR", saves.str()};
    // Does not own the service. It goes stale once the service is destroyed, and it changes only
    // when a factory that sets it runs.
    AnsweringService* answering = nullptr;

    void SetUp() override {
        logging::clearRecorded();
        logging::startRecording();
        FlxG::save.bind("grooba", "wrenfield88");
        NGio::createService = [this](const std::string&, const std::string&) {
            auto s = std::make_unique<AnsweringService>();
            answering = s.get();
            return s;
        };
    }
    void TearDown() override {
        // The factory from SetUp captures this fixture, which is gone after the test, so the
        // static hook must get one that captures nothing.
        NGio::createService = [](const std::string&, const std::string&) {
            return std::make_unique<services::NullOnlineScoreService>();
        };
        NGio::service = nullptr;
        NGio::isLoggedIn = false;
        NGio::GAME_VER = NGio::GAME_VER_NUMS = "";
        NGio::gotOnlineVer = false;
        // noLogin leaves a two-second version timer in the global manager; a later test that
        // advances the time would otherwise fire it.
        FlxTimer::globalManager.clear();
        lime::Application::current().meta.erase("version");
        logging::stopRecording();
        logging::clearRecorded();
    }
};

TEST_F(NGioTest, LoggedOutMedalsAndPostsSendNothing) {
    NGio::noLogin("app-id");
    ASSERT_NE(answering, nullptr);
    NGio::postScore(1200, "bopeebo");
    NGio::unlockMedal(60960);
    // The service exists and would record any call, so empty lists prove that the calls stopped in
    // NGio.
    EXPECT_TRUE(answering->posts.empty());
    EXPECT_TRUE(answering->unlocks.empty());

    // The client the game is built with never logs in.
    NGio::createService = [](const std::string&, const std::string&) {
        return std::make_unique<services::NullOnlineScoreService>();
    };
    NGio login("app-id", "key", std::string("session"));
    EXPECT_FALSE(NGio::isLoggedIn);
    EXPECT_TRUE(NGio::service->medals().empty());
    // No result to check: with no boards and no login the call just has to return normally.
    NGio::postScore(1200, "bopeebo");
}

TEST_F(NGioTest, LoggedInPostsGoToEveryBoardOfTheSongAndOnlyLockedMedalsAreSent) {
    NGio login("app-id", "key", std::string("s3cr3t-session-42"));
    ASSERT_TRUE(NGio::isLoggedIn);
    NGio::postScore(1200, "bopeebo");
    NGio::postScore(5, "tutorial");
    // The score for the song with two boards arrives twice, and the one for a song without a board
    // leaves no entry.
    EXPECT_EQ(answering->posts, (std::vector<std::pair<std::string, int>>{{"bopeebo", 1200}, {"bopeebo", 1200}}));
    NGio::unlockMedal(61034); // already unlocked
    NGio::unlockMedal(60960);
    // No medal has this id, so the request must pass without an unlock or a crash.
    NGio::unlockMedal(1);
    EXPECT_EQ(answering->unlocks, std::vector<int>{60960});
    EXPECT_TRUE(logging::recordedContains("logged in! user:quenlor"));
}

TEST_F(NGioTest, TheSessionIdIsNeverStoredNorLogged) {
    bool dataLoaded = false;
    auto h = NGio::ngDataLoaded.add([&] { dataLoaded = true; });
    // Two ways to log in: false lets the login finish inside the constructor, true leaves it open
    // until the test dispatches onLogin.
    for (bool underWay : {false, true}) {
        NGio::isLoggedIn = false;
        NGio::createService = [this, underWay](const std::string&, const std::string& session) {
            EXPECT_EQ(session, "s3cr3t-session-42") << "the service gets it to check";
            auto s = std::make_unique<AnsweringService>();
            s->loginUnderWay = underWay;
            answering = s.get();
            return s;
        };
        NGio login("app-id", "key", std::string("s3cr3t-session-42"));
        if (underWay) answering->onLogin().dispatch();
        EXPECT_TRUE(NGio::isLoggedIn) << underWay;
    }
    // The handler writes to a local variable by reference while the signal is static, so it must
    // go before the test returns.
    NGio::ngDataLoaded.remove(h);
    EXPECT_TRUE(dataLoaded);
    EXPECT_FALSE(FlxG::save.has("sessionId"));
    // Write the save out first, so that the search below reads what really lands on disk.
    FlxG::save.flush();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(saves.path())) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find("s3cr3t"), std::string::npos) << entry.path();
    }
    for (const auto& line : logging::recorded())
        EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;
}

TEST_F(NGioTest, TheVersionTextIsLocalFirstThenTheServicesTwoSecondsLater) {
    NGio::noLogin("app-id");
    EXPECT_EQ(NGio::GAME_VER, "vnull") << "no version entry";
    EXPECT_FALSE(NGio::gotOnlineVer);
    // 1.9 seconds is just short of the two-second wait; the further 0.2 makes 2.1 and lets the
    // timer fire.
    FlxTimer::globalManager.update(1.9);
    EXPECT_FALSE(NGio::gotOnlineVer);
    FlxTimer::globalManager.update(0.2);
    EXPECT_TRUE(NGio::gotOnlineVer);
    EXPECT_EQ(NGio::GAME_VER, "1.2.3 beta");
    // The numbers are the part of the version before the space.
    EXPECT_EQ(NGio::GAME_VER_NUMS, "1.2.3");

    NGio::service = nullptr;
    // Cleared so that the last check can tell whether the factory ran again.
    answering = nullptr;
    lime::Application::current().meta["version"] = "1.6.2";
    NGio::noLogin("");
    EXPECT_EQ(NGio::GAME_VER, "v1.6.2");
    EXPECT_EQ(answering, nullptr) << "no api id: no client";
}

} // namespace
