#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Signal.h"

namespace services {

// The online-score service: a session, its medals and score boards, event logging and the game's latest
// published version. The session id is the service's secret: it stays inside the service, never stored or
// logged by anyone.
class OnlineScoreService {
public:
    struct Medal {
        int id = 0;
        bool unlocked = false;
        std::function<void()> sendUnlock;
    };
    struct ScoreBoard {
        std::string name;
        std::function<void(int score, const std::string& tag)> postScore;
    };

    virtual ~OnlineScoreService() = default;

    virtual void initEncryption(const std::string& key) = 0;
    virtual bool attemptingLogin() const = 0;
    virtual void requestLogin(std::function<void()> onLoggedIn) = 0;
    // Dispatched when a login that was already under way completes.
    virtual Signal<>& onLogin() = 0;
    virtual std::string userName() const = 0;
    virtual std::vector<Medal>& medals() = 0;
    virtual std::vector<ScoreBoard>& scoreBoards() = 0;
    virtual void requestMedals(std::function<void()> onDone) = 0;
    virtual void requestScoreBoards(std::function<void()> onDone) = 0;
    virtual void logEvent(const std::string& name) = 0;
    // onData gets the service's current version text.
    virtual void getCurrentVersion(const std::string& version, std::function<void(const std::string&)> onData) = 0;
};

} // namespace services
