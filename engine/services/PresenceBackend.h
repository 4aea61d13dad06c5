#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace services {

// What the chat service shows for the player. Empty texts and zero times are left out.
struct PresenceRecord {
    std::string details;
    std::string state;
    std::string smallImageKey;
    std::string largeImageKey;
    std::string largeImageText;
    // Whole seconds since 1970 (or a bare number of seconds); 0 = none.
    int64_t startTimestamp = 0;
    int64_t endTimestamp = 0;
};

struct PresenceHandlers {
    std::function<void()> ready;
    std::function<void(int code, const std::string& message)> errored;
    std::function<void(int code, const std::string& message)> disconnected;
};

// A connection to the chat service's desktop client. init and runCallbacks run on the presence thread, which
// also receives the handlers; update may be called from any thread and never waits for the peer.
class PresenceBackend {
public:
    virtual ~PresenceBackend() = default;
    virtual void init(const std::string& applicationId, PresenceHandlers handlers) = 0;
    // Connects when needed, reads what the client sent (calling the handlers) and sends the newest record.
    virtual void runCallbacks() = 0;
    virtual void update(const PresenceRecord& record) = 0;
    virtual void shutdown() = 0;
    // True while an answer is awaited soon (a handshake), so the presence thread looks again shortly.
    virtual bool expectingReply() const { return false; }
};

} // namespace services
