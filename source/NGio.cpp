/*
 * Keeps one online score client for the whole program in static members and guards its use.
 * noLogin makes a client just to fetch a version text, while the constructor starts a login that
 * leads to onNGLogin. That sets isLoggedIn and asks for medals and score boards; until then
 * unlockMedal and postScore return at once.
 */
#include "NGio.h"

#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/util/FlxTimer.h"
#include "lime/app/Application.h"
#include "services/NullOnlineScoreService.h"

bool NGio::isLoggedIn = false;
bool NGio::scoreboardsLoaded = false;
std::vector<std::string> NGio::scoreboardArray;
FlxSignal NGio::ngDataLoaded;
FlxSignal NGio::ngScoresLoaded;
std::string NGio::GAME_VER;
std::string NGio::GAME_VER_NUMS;
bool NGio::gotOnlineVer = false;
std::shared_ptr<services::OnlineScoreService> NGio::service;
// Replace this before calling noLogin or the constructor, since each makes its client through it.
std::function<std::unique_ptr<services::OnlineScoreService>(const std::string&, const std::string&)>
    NGio::createService = [](const std::string&, const std::string&) {
        return std::make_unique<services::NullOnlineScoreService>();
    };

void NGio::noLogin(const std::string& api) {
    TRACE("INIT NOLOGIN");
    const auto& meta = lime::Application::current().meta;
    const auto version = meta.find("version");
    // A missing version entry gives the text "vnull".
    GAME_VER = "v" + (version != meta.end() ? version->second : std::string("null"));
    // Without an api id the local version stands, GAME_VER_NUMS is not filled in and gotOnlineVer
    // is not set.
    if (api.empty()) return;
    service = createService(api, "");
    FlxTimer::startNew(2, [](FlxTimer&) {
        // The timer fires later, so the client is looked up again instead of being assumed to be
        // there.
        if (!service) return;
        service->getCurrentVersion(GAME_VER, [](const std::string& current) {
            GAME_VER = current;
            // Cuts at the first space: "1.2 beta" gives "1.2". Without a space, find returns npos
            // and the whole text is taken.
            GAME_VER_NUMS = strings::trim(GAME_VER.substr(0, GAME_VER.find(' ')));
            TRACE("CURRENT NG VERSION: " + GAME_VER);
            TRACE("CURRENT NG VERSION: " + GAME_VER_NUMS);
            gotOnlineVer = true;
        });
    });
}

// Everything goes into static members, so the object itself holds nothing and need not be kept.
NGio::NGio(const std::string& api, const std::string& encKey, const std::optional<std::string>& sessionId) {
    TRACE("connecting to newgrounds");
    service = createService(api, sessionId.value_or(""));
    // The client's own verbose logging stays off: it would print the session.
    service->initEncryption(encKey);
    const bool attempting = service->attemptingLogin();
    TRACE(formatBool(attempting));
    // A login already under way gets a listener instead of a second request; either path ends in
    // onNGLogin.
    if (!attempting) {
        service->requestLogin([] { NGio::onNGLogin(); });
    } else {
        TRACE("attempting login");
        service->onLogin().add([] { NGio::onNGLogin(); });
    }
}

void NGio::onNGLogin() {
    if (!service) return;
    TRACE("logged in! user:" + service->userName());
    // Set before the signal below, so its listeners can already unlock medals and post scores. The
    // signal does not wait for the two requests to be answered.
    isLoggedIn = true;
    // The session id is not written to the save slot: it is a secret, and this game never reuses it.
    service->requestMedals([] { NGio::onNGMedalFetch(); });
    service->requestScoreBoards([] { NGio::onNGBoardsFetch(); });
    ngDataLoaded.dispatch();
}

void NGio::onNGBoardsFetch() { TRACE("shoulda got score by NOW!"); }

void NGio::onNGScoresFetch() {
    // Set before the dispatch, so listeners that check the flag find it true.
    scoreboardsLoaded = true;
    ngScoresLoaded.dispatch();
}

void NGio::logEvent(const std::string& event) {
    if (service) service->logEvent(event);
    TRACE("should have logged: " + event);
}

// Stops at the first medal with this id. One already unlocked is not sent again, and an unknown id
// does nothing.
void NGio::unlockMedal(int id) {
    if (!isLoggedIn || !service) return;
    for (auto& medal : service->medals()) {
        if (medal.id != id) continue;
        if (!medal.unlocked && medal.sendUnlock) medal.sendUnlock();
        return;
    }
}

// Posts to each board whose name equals the song exactly, without stopping at the first; a song
// with no board posts nothing.
void NGio::postScore(int score, const std::string& song) {
    if (!isLoggedIn || !service) return;
    for (auto& board : service->scoreBoards())
        if (board.name == song && board.postScore) board.postScore(score, "Uhh meow?");
}
