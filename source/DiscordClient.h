#pragma once
#include <optional>
#include <string>

// Presence on the chat service. Without a configured client this only logs; nothing reaches the caller.
class DiscordClient {
public:
    static void initialize();
    static void shutdown();
    static void changePresence(const std::string& details, const std::string& state,
                               const std::string& smallImageKey = "", bool hasStartTimestamp = false,
                               std::optional<double> endTimestamp = std::nullopt);

    static bool initialized() { return started; }

private:
    static bool started;
};
