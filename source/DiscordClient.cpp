#include "DiscordClient.h"

#include "core/Log.h"

bool DiscordClient::started = false;

void DiscordClient::initialize() {
    started = true;
    TRACE("Discord Client initialized");
}

void DiscordClient::shutdown() { started = false; }

void DiscordClient::changePresence(const std::string& details, const std::string& state,
                                   const std::string& smallImageKey, bool hasStartTimestamp,
                                   std::optional<double> endTimestamp) {
    (void)details, (void)state, (void)smallImageKey, (void)hasStartTimestamp, (void)endTimestamp;
}
