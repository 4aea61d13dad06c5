#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/PresenceBackend.h"

// Presence on the chat service, reported from a thread of its own that looks at the connection every
// 2 seconds. Nothing here ever waits for the chat client or lets a failure reach the caller.
class DiscordClient {
public:
    // The chat service's application id: 17 to 20 ASCII digits, else presence stays off.
    static std::string applicationId;
    // Makes the connection the presence thread uses (the chat client's IPC socket by default).
    static std::function<std::unique_ptr<services::PresenceBackend>()> makeBackend;

    // Starts the presence thread and returns at once.
    static void initialize();
    // Stops the thread (waking it from its sleep), joins it, then closes the connection.
    static void shutdown();
    // endTimestamp: milliseconds left, turned into an end time when a start time is stamped.
    static void changePresence(const std::string& details, const std::string& state,
                               const std::string& smallImageKey = "", bool hasStartTimestamp = false,
                               std::optional<double> endTimestamp = std::nullopt);

    static bool initialized();

    // The record changePresence sends at the given wall-clock time (ms since 1970).
    static services::PresenceRecord presenceRecord(const std::string& details, const std::string& state,
                                                   const std::string& smallImageKey, bool hasStartTimestamp,
                                                   std::optional<double> endTimestamp, double nowMs);
    static bool validApplicationId(const std::string& id);

    // The chat service's handlers (presence thread).
    static void onReady();
    static void onError(int code, const std::string& message);
    static void onDisconnected(int code, const std::string& message);

private:
    // The presence thread's body: connects and looks again on every beat until shutdown.
    DiscordClient();
};
