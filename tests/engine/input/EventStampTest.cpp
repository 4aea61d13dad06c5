#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <thread>
#include <vector>

#include "backend/Event.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/sdl/SdlBackend.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "support/TestGame.h"

// Input events carry the game-clock time they reached the game, and reach it in that order.
namespace {

using backend::Event;
using backend::EventType;

Event at(EventType type, double ms, int code = 0) {
    Event e;
    e.type = type;
    e.timestamp = ms;
    e.key = code;
    e.button = code;
    e.padId = 0;
    return e;
}

TEST(HeadlessEvents, InjectedEventsKeepTheirStampsAndComeInTimeOrder) {
    backend::HeadlessBackend be;
    // Injected out of order, of every input kind, one of them not due yet.
    be.inject(at(EventType::PadButtonDown, 30, 2));
    be.inject(at(EventType::KeyDown, 10, FlxKey::LEFT));
    be.inject(at(EventType::MouseButtonDown, 45, 1));
    be.inject(at(EventType::KeyUp, 20, FlxKey::LEFT));
    be.inject(at(EventType::KeyDown, 20, FlxKey::DOWN)); // same stamp: injection order holds
    be.advance(0.040);
    std::vector<Event> out;
    be.pollEvents(out);
    const std::vector<std::pair<EventType, double>> expected = {{EventType::KeyDown, 10},
                                                                {EventType::KeyUp, 20},
                                                                {EventType::KeyDown, 20},
                                                                {EventType::PadButtonDown, 30}};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].type, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(out[i].timestamp, expected[i].second) << i;
    }
    EXPECT_EQ(out[1].key, FlxKey::LEFT);
    EXPECT_EQ(out[2].key, FlxKey::DOWN);

    out.clear();
    be.pollEvents(out);
    EXPECT_TRUE(out.empty()) << "the 45 ms press waits for the clock";
    be.advance(0.010);
    be.pollEvents(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, EventType::MouseButtonDown);
    EXPECT_DOUBLE_EQ(out[0].timestamp, 45.0);
}

TEST(HeadlessEvents, ATerminationSignalEndsTheLoopAsAQuit) {
    backend::HeadlessBackend be;
    be.quitOnTerminate();
    be.advance(0.5);
    std::raise(SIGTERM);
    std::vector<Event> out;
    be.pollEvents(out);
    std::signal(SIGTERM, SIG_DFL);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, EventType::Quit);
    EXPECT_DOUBLE_EQ(out[0].timestamp, 500.0);
    out.clear();
    be.pollEvents(out);
    EXPECT_TRUE(out.empty()) << "one signal, one quit";
}

struct Blank : FlxState {};

TEST(HeadlessEvents, TheMouseCursorFollowsVisibleAtTheNextFrame) {
    TestGame game(FlxGame::factoryOf<Blank>());
    FlxG::mouse.visible = false;
    EXPECT_TRUE(game.backend().cursorVisible());
    game.step();
    EXPECT_FALSE(game.backend().cursorVisible());
    FlxG::mouse.visible = true;
    game.step();
    EXPECT_TRUE(game.backend().cursorVisible());
}

// SDL's event queue on its dummy video driver: no display needed.
struct SdlEvents : ::testing::Test {
    std::unique_ptr<backend::SdlBackend> be;
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        try {
            be = std::make_unique<backend::SdlBackend>();
        } catch (const std::exception& e) {
            GTEST_SKIP() << e.what();
        }
    }
    // Queued without SDL's own stamp, as a key from the window system is before SDL pumps it: the time
    // must come from when the backend takes it.
    static void pushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PeepEvents(&e, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

TEST_F(SdlEvents, APressDuringTheFrameWaitIsStampedWhenItCameNotAtTheNextPoll) {
    std::atomic<double> pushedAt{0};
    const double start = be->nowMs();
    std::thread presser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pushedAt = be->nowMs();
        pushKey(SDL_KEYDOWN, SDLK_LEFT);
    });
    be->sleepUntil(start + 200); // long, so the press surely comes while the loop waits
    const double woke = be->nowMs();
    presser.join();
    std::vector<backend::Event> out;
    be->pollEvents(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, FlxKey::LEFT);
    EXPECT_GE(out[0].timestamp, pushedAt.load());
    EXPECT_LT(out[0].timestamp, woke) << "stamped while waiting, not when the frame took it";
}

TEST_F(SdlEvents, EventsTakenDuringTheWaitComeFirstAndInOrder) {
    pushKey(SDL_KEYDOWN, SDLK_LEFT);
    pushKey(SDL_KEYUP, SDLK_LEFT);
    be->sleepUntil(be->nowMs() + 2);
    const double woke = be->nowMs();
    pushKey(SDL_KEYDOWN, SDLK_DOWN);
    std::vector<backend::Event> out;
    be->pollEvents(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, EventType::KeyDown);
    EXPECT_EQ(out[1].type, EventType::KeyUp);
    EXPECT_EQ(out[2].type, EventType::KeyDown);
    EXPECT_EQ(out[2].key, FlxKey::DOWN);
    EXPECT_LE(out[0].timestamp, out[1].timestamp);
    EXPECT_LE(out[1].timestamp, woke);
    EXPECT_GE(out[2].timestamp, woke) << "what came after the wait is stamped when the frame takes it";
}

#if defined(SDL_VIDEO_DRIVER_X11)
// What the X server says of a key before SDL makes its own event of it, on the server's ms clock (here
// ours). SDL stamps each event with its own ms as it queues it: given here.
void pushServerKey(bool press, double serverMs, Uint32 sdlMs) {
    SDL_SysWMmsg msg{};
    SDL_VERSION(&msg.version);
    msg.subsystem = SDL_SYSWM_X11;
    msg.msg.x11.event.type = press ? KeyPress : KeyRelease;
    msg.msg.x11.event.xkey.time = static_cast<Time>(std::floor(serverMs));
    SDL_Event e{};
    e.type = SDL_SYSWMEVENT;
    e.syswm.timestamp = sdlMs;
    e.syswm.msg = &msg;
    SDL_PeepEvents(&e, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void pushKeyAt(Uint32 type, SDL_Keycode key, Uint32 sdlMs) {
    SDL_Event e{};
    e.type = type;
    e.key.timestamp = sdlMs;
    e.key.keysym.sym = key;
    SDL_PeepEvents(&e, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlEvents, TheServersTimeDatesOnlyTheKeyItCameWith) {
    auto takeOne = [&] {
        std::vector<backend::Event> out;
        be->pollEvents(out);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? backend::Event{} : out[0];
    };
    // A few keys teach the backend how far the server's clock is from ours.
    for (int i = 0; i < 5; ++i) {
        pushServerKey(i % 2 == 0, be->nowMs(), 1000);
        pushKeyAt(i % 2 == 0 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_LEFT, 1000);
        takeOne();
    }

    // A press taken 20 ms late is dated to when the server had it.
    const double pressed = be->nowMs();
    pushServerKey(true, pressed, 2000);
    pushKeyAt(SDL_KEYDOWN, SDLK_LEFT, 2001);
    SDL_Delay(20);
    const double dated = takeOne().timestamp;
    EXPECT_GT(dated, pressed - 1.5);
    EXPECT_LT(dated, pressed + 10);

    // A key of the server's that SDL made nothing of leaves no time for the next one.
    struct Case {
        const char* what;
        bool serverPress;
        Uint32 sdlType;
        Uint32 sdlMs;
    };
    for (const Case& c :
         {Case{"a release SDL dropped, then a release", false, SDL_KEYUP, 3020},
          Case{"a release SDL dropped, then a press in the same ms", false, SDL_KEYDOWN, 3000}}) {
        SCOPED_TRACE(c.what);
        pushServerKey(c.serverPress, be->nowMs(), 3000);
        SDL_Delay(20);
        const double sent = be->nowMs();
        pushKeyAt(c.sdlType, SDLK_LEFT, c.sdlMs);
        EXPECT_GE(takeOne().timestamp, sent) << "not dated 20 ms early by the server's word for another key";
    }
}
#endif

TEST_F(SdlEvents, ARemovedAudioDeviceClosesOursOnly) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    auto& audio = static_cast<backend::SdlAudio&>(be->audio());
    if (!audio.open(44100, 256, [](float* out, int frames, double) {
            for (int i = 0; i < frames * 2; ++i)
                out[i] = 0;
        }))
        GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
    SDL_Event other{};
    other.type = SDL_AUDIODEVICEREMOVED;
    other.adevice.which = audio.id() + 1;
    SDL_PushEvent(&other);
    std::vector<backend::Event> out;
    be->pollEvents(out);
    EXPECT_TRUE(audio.isOpen()) << "another device going away leaves ours alone";

    SDL_Event ours = other;
    ours.adevice.which = audio.id();
    SDL_PushEvent(&ours);
    be->pollEvents(out);
    EXPECT_FALSE(audio.isOpen());
    EXPECT_TRUE(out.empty()) << "no game event for it";
}

} // namespace
