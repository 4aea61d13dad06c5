#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/PresenceBackend.h"

namespace services {

// The chat client's local IPC: a Unix socket "discord-ipc-0" to "-9" under $XDG_RUNTIME_DIR (or /tmp),
// frames of a little-endian opcode and length followed by JSON. A handshake names the protocol version and
// the application id; each record goes out as a SET_ACTIVITY command with a nonce. Every socket call is
// non-blocking, so no step ever waits for the client; without one it retries on each runCallbacks.
class IpcPresenceBackend : public PresenceBackend {
public:
    IpcPresenceBackend();
    ~IpcPresenceBackend() override;

    void init(const std::string& applicationId, PresenceHandlers handlers) override;
    void runCallbacks() override;
    void update(const PresenceRecord& record) override;
    void shutdown() override;
    bool expectingReply() const override { return state == State::Handshaking; }

    bool connected() const { return state == State::Ready; }
    // A client that has not answered the handshake by then is dropped and looked for again.
    int handshakeTimeoutMs = 10000;
    // The folder the sockets are looked for in.
    static std::string socketFolder();
    // The SET_ACTIVITY command for a record.
    static std::string activityCommand(const PresenceRecord& record, int64_t pid, uint64_t nonce);

private:
    enum class State { Idle, Handshaking, Ready };
    std::string appId;
    PresenceHandlers handlers;
    int fd = -1;
    State state = State::Idle;
    bool toldNoClient = false;
    std::vector<uint8_t> inbox, outbox;
    uint64_t nonce = 0;
    std::chrono::steady_clock::time_point handshakeStart;
    // Set when the replies owed to the client outgrow what a client that reads them ever leaves queued.
    bool overflowed = false;

    std::mutex pendingMutex;
    std::optional<PresenceRecord> pending;

    bool tryConnect();
    void closeSocket();
    void lost(int code, const std::string& message);
    void queueFrame(uint32_t opcode, const std::string& json);
    bool flush();
    bool readFrames();
    void handleFrame(uint32_t opcode, const std::string& json);
};

} // namespace services
