#pragma once
#include "services/PresenceBackend.h"

namespace services {

// No chat service: for runs without one (headless tests, a missing application id).
class NullPresenceBackend : public PresenceBackend {
public:
    void init(const std::string&, PresenceHandlers) override {}
    void runCallbacks() override {}
    void update(const PresenceRecord&) override {}
    void shutdown() override {}
};

} // namespace services
