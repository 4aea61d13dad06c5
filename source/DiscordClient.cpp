/*
 * Keeps a chat client's presence up to date from a worker thread. initialize picks a backend and
 * starts the thread, whose whole life is the DiscordClient constructor: it opens the backend, then
 * runs its callbacks and sleeps in turn until told to stop. Callers hand over new records with
 * changePresence, which also wakes the worker. All of them share one Presence object, and shutdown
 * must join the thread before the backend is released.
 */
#include "DiscordClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/Log.h"
#include "core/Numbers.h"
#include "services/IpcPresenceBackend.h"
#include "services/NullPresenceBackend.h"
#include "sys/Date.h"

// initialize checks this value and the worker passes it to the backend, so a different id has to
// be set before initialize is called.
std::string DiscordClient::applicationId = "814588678700924999";
// Can be replaced to supply another backend. If it is empty or returns null, initialize falls back
// to the null backend.
std::function<std::unique_ptr<services::PresenceBackend>()> DiscordClient::makeBackend =
    []() -> std::unique_ptr<services::PresenceBackend> {
    // Headless runs (the tests) never talk to a chat client of the machine they run on.
    const char* backend = std::getenv("MIREFANG_BACKEND");
    if (backend && std::string(backend) == "headless") return std::make_unique<services::NullPresenceBackend>();
    return std::make_unique<services::IpcPresenceBackend>();
};

namespace {

struct Presence {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    // Guarded by mutex. It records a nudge that comes while the worker is busy in runCallbacks, so
    // the next wait returns at once instead of missing it.
    bool woken = false;
    std::unique_ptr<services::PresenceBackend> backend;
    std::atomic<bool> running{false};

    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // here if nobody has called shutdown.
    ~Presence() { DiscordClient::shutdown(); }

    void nudge() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            woken = true;
        }
        wake.notify_all();
    }
};

Presence& presence() {
    // Built on first use, so it does not depend on the order in which statics of other sources are
    // set up.
    static Presence p;
    return p;
}

const std::chrono::milliseconds BEAT{2000};
// While a handshake is awaited, look again soon rather than on the next beat.
const std::chrono::milliseconds QUICK_BEAT{50};

} // namespace

bool DiscordClient::validApplicationId(const std::string& id) {
    if (id.size() < 17 || id.size() > 20) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

// Does not return until stop is set: constructing the object is the worker's loop. It needs
// p.backend to be set already.
DiscordClient::DiscordClient() {
    auto& p = presence();
    TRACE("Discord Client starting...");
    p.backend->init(applicationId, {.ready = [] { DiscordClient::onReady(); },
                                    .errored = [](int c, const std::string& m) { DiscordClient::onError(c, m); },
                                    .disconnected =
                                        [](int c, const std::string& m) { DiscordClient::onDisconnected(c, m); }});
    TRACE("Discord Client started.");
    while (!p.stop) {
        p.backend->runCallbacks();
        std::unique_lock<std::mutex> hold(p.mutex);
        // The predicate ignores spurious wake-ups. The wait ends on a nudge, on stop, or after 50
        // ms or 2 seconds, depending on whether a reply is awaited.
        p.wake.wait_for(hold, p.backend->expectingReply() ? QUICK_BEAT : BEAT,
                        [&] { return p.stop || p.woken; });
        p.woken = false;
    }
}

void DiscordClient::initialize() {
    auto& p = presence();
    // A second call while running does nothing; assigning to a joinable thread would end the
    // program.
    if (p.running) return;
    if (validApplicationId(applicationId)) {
        p.backend = makeBackend ? makeBackend() : nullptr;
    } else {
        TRACE("presence is off: the application id must be 17 to 20 digits");
    }
    if (!p.backend) p.backend = std::make_unique<services::NullPresenceBackend>();
    // Backend and flags are settled before the thread starts, since the worker reads them straight
    // away.
    p.stop = false;
    p.woken = false;
    p.running = true;
    p.thread = std::thread([] {
        // An exception that leaves a thread's function ends the whole program, so a failing
        // backend is logged here and costs only the presence.
        try {
            DiscordClient client;
        } catch (const std::exception& e) {
            TRACE(std::string("presence stopped: ") + e.what());
        }
    });
    TRACE("Discord Client initialized");
}

void DiscordClient::shutdown() {
    auto& p = presence();
    if (!p.running) return;
    p.stop = true;
    // stop is set first, then nudge takes the mutex, so the worker cannot miss the signal between
    // testing its predicate and falling asleep.
    p.nudge();
    // After the join the worker can no longer touch the backend, so it can be shut down and freed.
    if (p.thread.joinable()) p.thread.join();
    p.backend->shutdown();
    p.backend.reset();
    p.running = false;
}

bool DiscordClient::initialized() { return presence().running; }

services::PresenceRecord DiscordClient::presenceRecord(const std::string& details, const std::string& state,
                                                       const std::string& smallImageKey, bool hasStartTimestamp,
                                                       std::optional<double> endTimestamp, double nowMs) {
    const double start = hasStartTimestamp ? nowMs : 0;
    double end = endTimestamp.value_or(0);
    // A positive endTimestamp is a length in ms counted from the start. With nowMs 1700000000000
    // and a length of 90000, the record holds 1700000000 and 1700000090, in seconds.
    if (endTimestamp && *endTimestamp > 0) end = *endTimestamp + start;
    services::PresenceRecord r;
    r.details = details;
    r.state = state;
    r.smallImageKey = smallImageKey;
    r.largeImageKey = "icon";
    r.largeImageText = "groobagame";
    r.startTimestamp = toInt64Safe(start / 1000);
    r.endTimestamp = toInt64Safe(end / 1000);
    return r;
}

void DiscordClient::changePresence(const std::string& details, const std::string& state,
                                   const std::string& smallImageKey, bool hasStartTimestamp,
                                   std::optional<double> endTimestamp) {
    auto& p = presence();
    if (!p.running || !p.backend) return;
    p.backend->update(presenceRecord(details, state, smallImageKey, hasStartTimestamp, endTimestamp,
                                     sys::Date::now().getTime()));
    // Wakes the worker so its callbacks run now rather than up to 2 seconds later.
    p.nudge();
}

void DiscordClient::onReady() {
    auto& p = presence();
    // With no start and no end, both timestamps are 0 and the passed time of 0 is not used.
    if (p.backend) p.backend->update(presenceRecord("In the Menus", "", "", false, std::nullopt, 0));
}

void DiscordClient::onError(int code, const std::string& message) {
    TRACE("Error! " + std::to_string(code) + " : " + message);
}

void DiscordClient::onDisconnected(int code, const std::string& message) {
    TRACE("Disconnected! " + std::to_string(code) + " : " + message);
}
