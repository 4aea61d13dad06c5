/*
 * Plays the chat program's side of the presence connection: FakeChatClient waits in a temporary
 * runtime folder, accepts the game and exchanges frames with it. Some tests go through
 * DiscordClient, which works on its own thread, so they wait for frames or log lines. Others drive
 * an IpcPresenceBackend by hand, where runCallbacks() gives it a turn to connect, read and send.
 * The log is recorded throughout, because several outcomes show only there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>

#include "DiscordClient.h"
#include "FakeChatClient.h"
#include "core/Log.h"
#include "services/IpcPresenceBackend.h"

namespace {

struct PresenceTest : ::testing::Test {
    // Declared before the variable that takes its path: members are built in this order and
    // destroyed in reverse, so the folder outlasts the setting that points to it.
    TempFolder runtime;
    ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.str()};
    std::string savedId = DiscordClient::applicationId;

    void SetUp() override {
        logging::clearRecorded();
        logging::startRecording();
        DiscordClient::makeBackend = [] { return std::make_unique<services::IpcPresenceBackend>(); };
    }
    void TearDown() override {
        // Shutdown comes first, so the client is stopped before its id is changed back and the log
        // is cleared. Some tests have already shut it down, so a second call has to do nothing.
        DiscordClient::shutdown();
        DiscordClient::applicationId = savedId;
        logging::stopRecording();
        logging::clearRecorded();
    }
    // Counts lines, not matches: a line that holds the text twice still adds one.
    int linesContaining(const std::string& text) {
        int n = 0;
        for (const auto& l : logging::recorded())
            n += l.text.find(text) != std::string::npos;
        return n;
    }
};

// Returns a reference into the frame, so the frame must outlive it. The lookup is on a const
// object, which adds no missing keys, so both keys have to be present.
const nlohmann::json& activityOf(const FakeChatClient::Frame& f) { return f.body["args"]["activity"]; }

TEST_F(PresenceTest, TheHandshakeNamesTheAppAndReadyShowsTheMenusThenEachScreensRecord) {
    FakeChatClient chat(runtime);
    DiscordClient::initialize();
    ASSERT_TRUE(chat.accept()) << "the game never connected";
    auto handshake = chat.read();
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->opcode, 0u);
    EXPECT_EQ(handshake->body["v"], 1);
    EXPECT_EQ(handshake->body["client_id"], DiscordClient::applicationId);

    chat.sendReady();
    // Sent without any screen asking: once the client is ready, the menus record is the first to
    // arrive.
    auto menus = chat.read();
    ASSERT_TRUE(menus);
    EXPECT_EQ(menus->opcode, 1u);
    EXPECT_EQ(menus->body["cmd"], "SET_ACTIVITY");
    EXPECT_EQ(menus->body["args"]["pid"], static_cast<int64_t>(::getpid()));
    EXPECT_TRUE(menus->body["nonce"].is_string());
    EXPECT_EQ(activityOf(*menus)["details"], "In the Menus");
    // Unset parts are left out of the record, not sent as empty values.
    EXPECT_FALSE(activityOf(*menus).contains("state"));
    EXPECT_FALSE(activityOf(*menus).contains("timestamps"));
    EXPECT_EQ(activityOf(*menus)["assets"]["large_image"], "icon");
    EXPECT_EQ(activityOf(*menus)["assets"]["large_text"], "groobagame");

    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Time left is given in milliseconds and stamps are sent in seconds, so 90000 puts the end 90
    // after the start. Without a start the end is sent as a bare 90, and with 0 left there is no
    // end at all.
    struct Case {
        const char* name;
        std::string details, state, smallImage;
        bool stampStart;
        std::optional<double> msLeft;
        bool hasStart;
        std::optional<int64_t> endMinusStart; // when both are stamped
        std::optional<int64_t> bareEnd;       // an end without a start
    } cases[] = {
        {"details only", "Freeplay", "", "", false, std::nullopt, false, std::nullopt, std::nullopt},
        {"start and 90 s left", "Playing", "Week 1", "dad", true, 90000, true, 90, std::nullopt},
        {"90 s left without a start", "Playing", "Week 1", "dad", false, 90000, false, std::nullopt, 90},
        {"start and nothing left", "Paused", "Week 1", "dad", true, 0, true, std::nullopt, std::nullopt},
    };
    std::string lastNonce = menus->body["nonce"];
    for (const auto& c : cases) {
        DiscordClient::changePresence(c.details, c.state, c.smallImage, c.stampStart, c.msLeft);
        auto f = chat.read();
        ASSERT_TRUE(f) << c.name;
        const auto& a = activityOf(*f);
        // Two records in a row must not share a nonce, so it is compared with the one before.
        EXPECT_NE(f->body["nonce"], lastNonce) << c.name;
        lastNonce = f->body["nonce"];
        EXPECT_EQ(a["details"], c.details) << c.name;
        EXPECT_EQ(a.contains("state"), !c.state.empty()) << c.name;
        EXPECT_EQ(a["assets"].contains("small_image"), !c.smallImage.empty()) << c.name;
        // A record without timestamps becomes an empty object here, so the checks below work for
        // every row.
        const auto ts = a.contains("timestamps") ? a["timestamps"] : nlohmann::json::object();
        EXPECT_EQ(ts.contains("start"), c.hasStart) << c.name;
        if (c.hasStart) {
            EXPECT_NEAR(ts["start"].get<double>(), static_cast<double>(now), 5) << c.name;
        }
        if (c.endMinusStart) {
            EXPECT_EQ(ts["end"].get<int64_t>() - ts["start"].get<int64_t>(), *c.endMinusStart) << c.name;
        } else if (c.bareEnd) {
            EXPECT_EQ(ts["end"], *c.bareEnd) << c.name;
        } else {
            EXPECT_FALSE(ts.contains("end")) << c.name;
        }
    }
    DiscordClient::shutdown();
    EXPECT_TRUE(chat.closedByGame()) << "shutdown closes the connection";
}

TEST_F(PresenceTest, WithoutAChatClientItSaysSoOnceAndConnectsWhenOneAppears) {
    services::IpcPresenceBackend backend;
    backend.init(DiscordClient::applicationId, {});
    // Three turns with nobody listening: each may look for a client, but only the first logs that
    // there is none.
    for (int i = 0; i < 3; ++i)
        backend.runCallbacks();
    EXPECT_EQ(linesContaining("no chat client"), 1);
    // Asked for while nothing is connected. The backend has to keep it and send it after the ready
    // message.
    backend.update(DiscordClient::presenceRecord("Freeplay", "", "", false, std::nullopt, 0));

    FakeChatClient chat(runtime, 3);
    backend.runCallbacks();
    ASSERT_TRUE(chat.accept(1000));
    auto handshake = chat.read(1000);
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->opcode, 0u);
    chat.sendReady();
    // Polls for about half a second at most, since the ready message may take a few turns to be
    // read.
    for (int i = 0; i < 50 && !backend.connected(); ++i) {
        usleep(10000);
        backend.runCallbacks();
    }
    ASSERT_TRUE(backend.connected());
    auto record = chat.read(1000);
    ASSERT_TRUE(record) << "what a screen asked for before the client came is shown once it is there";
    EXPECT_EQ(activityOf(*record)["details"], "Freeplay");
    EXPECT_EQ(linesContaining("no chat client"), 1);
}

TEST_F(PresenceTest, ShutdownWithoutAClientWakesTheThreadAndScreensNeverWait) {
    DiscordClient::initialize();
    EXPECT_TRUE(DiscordClient::initialized());
    // Nothing listens here, so these calls must return without waiting for a connection.
    for (int i = 0; i < 20; ++i)
        DiscordClient::changePresence("Story Mode", "Week 1");
    DiscordClient::shutdown();
    EXPECT_FALSE(DiscordClient::initialized());
    EXPECT_TRUE(logging::recordedContains("Discord Client initialized"));
}

TEST_F(PresenceTest, ErrorsAndAClosedConnectionAreLoggedAndTheGameGoesOn) {
    FakeChatClient chat(runtime);
    DiscordClient::initialize();
    ASSERT_TRUE(chat.accept());
    // The handshake is read but no ready message follows, so the error and the close reach a
    // client that is still waiting for its answer.
    ASSERT_TRUE(chat.read());
    chat.send(1,
              {{"cmd", "DISPATCH"}, {"evt", "ERROR"}, {"data", {{"code", 4011}, {"message", "bad pipe"}}}});
    chat.send(2, {{"code", 4000}, {"message", "Invalid Client ID"}});
    DiscordClient::changePresence("Freeplay", ""); // wakes the thread to read them
    // The close was sent after the error, so once its line is logged both have been handled. The
    // wait ends after about a second.
    for (int i = 0; i < 100 && !logging::recordedContains("Disconnected!"); ++i)
        usleep(10000);
    EXPECT_EQ(linesContaining("Error! 4011 : bad pipe"), 1);
    EXPECT_EQ(linesContaining("Disconnected! 4000 : Invalid Client ID"), 1);
    EXPECT_TRUE(chat.closedByGame());
}

TEST_F(PresenceTest, AClientThatFloodsPingsAndReadsNoPongsIsDroppedThenFoundAgain) {
    FakeChatClient chat(runtime);
    services::IpcPresenceBackend backend;
    backend.init(DiscordClient::applicationId, {});
    backend.runCallbacks();
    ASSERT_TRUE(chat.accept(1000));
    ASSERT_TRUE(chat.read(1000));
    chat.sendReady();
    for (int i = 0; i < 50 && !backend.connected(); ++i) {
        usleep(10000);
        backend.runCallbacks();
    }
    ASSERT_TRUE(backend.connected());

    // Every ping is owed a pong of the same size; the client never reads one.
    const nlohmann::json ping = {{"pad", std::string(1000, 'p')}};
    bool dropped = false;
    size_t sent = 0;
    // The 64 MiB limit only ends the loop if the drop never comes; to pass, it has to come before
    // 8 MiB.
    while (!dropped && sent < (64u << 20)) {
        for (int i = 0; i < 32; ++i) {
            const auto r = chat.trySend(3, ping);
            dropped = r == FakeChatClient::Sent::Closed;
            // Ends the batch when the connection takes no more or has closed, so the backend gets
            // its turn to read.
            if (r != FakeChatClient::Sent::Yes) break;
            sent += 1024;
        }
        backend.runCallbacks();
        // The drop can show on either side first: as a closed connection when sending or as the
        // backend's own state.
        dropped = dropped || !backend.connected();
    }
    EXPECT_TRUE(dropped) << "the game queued " << sent << " bytes of pongs";
    EXPECT_LT(sent, 8u << 20);
    EXPECT_TRUE(logging::recordedContains("does not read what it asks for"));
    backend.runCallbacks();
    EXPECT_TRUE(chat.accept(1000)) << "looked for again";
}

TEST_F(PresenceTest, AClientThatNeverAnswersTheHandshakeIsDroppedThenFoundAgain) {
    FakeChatClient chat(runtime);
    services::IpcPresenceBackend backend;
    // Set before init() and kept short; the 150 ms sleep below goes past it.
    backend.handshakeTimeoutMs = 100;
    backend.init(DiscordClient::applicationId, {});
    backend.runCallbacks();
    ASSERT_TRUE(chat.accept(1000));
    ASSERT_TRUE(chat.read(1000));
    EXPECT_TRUE(backend.expectingReply());
    usleep(150000);
    backend.runCallbacks();
    EXPECT_TRUE(chat.closedByGame(1000));
    EXPECT_TRUE(logging::recordedContains("did not answer the handshake"));
    backend.runCallbacks();
    ASSERT_TRUE(chat.accept(1000)) << "looked for again";
    auto handshake = chat.read(1000);
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->opcode, 0u);
}

TEST_F(PresenceTest, OnlyAnIdOf17To20DigitsIsUsed) {
    // Both length limits are tried: 17 and 20 digits pass, 16 and 21 fail. The whole text must be
    // digits, so a leading space or anything after the number fails as well.
    struct Case {
        std::string id;
        bool valid;
    } cases[] = {
        {"12345678901234567", true},      {"814588678700924999", true},
        {"12345678901234567890", true},   {"1234567890123456", false},
        {"123456789012345678901", false}, {"", false},
        {"81458867870092499x", false},    {"814588678700924999; rm -rf ~", false},
        {" 814588678700924999", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiscordClient::validApplicationId(c.id), c.valid) << '"' << c.id << '"';

    // A client is waiting this time, so the missing connection can only come from the refused id.
    FakeChatClient chat(runtime);
    DiscordClient::applicationId = "$(touch /tmp/x)";
    DiscordClient::initialize();
    EXPECT_FALSE(chat.accept(300)) << "no connection with a bad id";
    EXPECT_TRUE(logging::recordedContains("presence is off"));
}

} // namespace
