#pragma once
#include "services/OnlineScoreService.h"

namespace services {

// The service as this game uses it: never logged in, no medals or boards, requests that never answer, and
// no network at all.
class NullOnlineScoreService : public OnlineScoreService {
public:
    void initEncryption(const std::string&) override {}
    bool attemptingLogin() const override { return false; }
    void requestLogin(std::function<void()>) override {}
    Signal<>& onLogin() override { return loginSignal; }
    std::string userName() const override { return ""; }
    std::vector<Medal>& medals() override { return noMedals; }
    std::vector<ScoreBoard>& scoreBoards() override { return noBoards; }
    void requestMedals(std::function<void()>) override {}
    void requestScoreBoards(std::function<void()>) override {}
    void logEvent(const std::string&) override {}
    void getCurrentVersion(const std::string&, std::function<void(const std::string&)>) override {}

private:
    Signal<> loginSignal;
    std::vector<Medal> noMedals;
    std::vector<ScoreBoard> noBoards;
};

} // namespace services
