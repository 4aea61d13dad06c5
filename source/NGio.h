#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flixel/util/FlxSignal.h"
#include "services/OnlineScoreService.h"

// The online-score client: medals and score posts act only with a logged-in session. No screen logs in, so
// as built every medal and post does nothing. The session id never leaves the service.
class NGio {
public:
    static bool isLoggedIn;
    static bool scoreboardsLoaded;
    static std::vector<std::string> scoreboardArray;
    static FlxSignal ngDataLoaded;
    static FlxSignal ngScoresLoaded;
    static std::string GAME_VER;
    static std::string GAME_VER_NUMS;
    static bool gotOnlineVer;

    // The service client of the api id (and the session id to check, if any); a null client by default.
    static std::function<std::unique_ptr<services::OnlineScoreService>(const std::string& api,
                                                                       const std::string& sessionId)>
        createService;
    // The client in use, or null before one is made.
    static std::shared_ptr<services::OnlineScoreService> service;

    // The version text without a login: the local version now, the service's 2 seconds later.
    static void noLogin(const std::string& api);
    // Starts a session and its login.
    NGio(const std::string& api, const std::string& encKey, const std::optional<std::string>& sessionId = {});

    static void logEvent(const std::string& event);
    static void unlockMedal(int id);
    static void postScore(int score = 0, const std::string& song = "");

    static void onNGLogin();
    static void onNGMedalFetch() {}
    static void onNGBoardsFetch();
    static void onNGScoresFetch();
};
