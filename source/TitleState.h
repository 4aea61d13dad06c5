#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MusicBeatState.h"
#include "SongClock.h"
#include "flixel/group/FlxGroup.h"
#include "services/HttpClient.h"

class FlxSprite;
class FlxText;

// The title: intro credits on the beat of the menu music on the first showing, then the dancing
// character and the logo. Accepting starts the version check, which picks the next screen.
class TitleState : public MusicBeatState {
public:
    static bool initialized;

    TitleState();
    ~TitleState() override;

    std::shared_ptr<FlxSprite> blackScreen;
    std::shared_ptr<FlxGroup> credGroup;
    std::shared_ptr<FlxGroup> textGroup;
    std::shared_ptr<FlxSprite> ngSpr;
    bool noBryl = true;
    std::vector<std::string> curWacky;
    std::shared_ptr<FlxSprite> logoBl;
    std::shared_ptr<FlxSprite> gfDance;
    bool danceLeft = false;
    bool transitioning = false;
    bool skippedIntro = false;

    // The contributors named on beat 1 of the intro.
    static const std::vector<std::string> credits;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    std::shared_ptr<FlxState> freshInstance() const override;

    void startIntro();
    static std::vector<std::vector<std::string>> getIntroTextShit();
    // The number of files under the content root's assets/ (the start-up log line), counted once per root.
    static int defaultAssetCount();
    void createCoolText(const std::vector<std::string>& textArray);
    void createCoolCreditsText(const std::vector<std::string>& textArray);
    void addMoreText(const std::string& text);
    void addPresentText(const std::string& text);
    void deleteCoolText();
    void skipIntro();

    // The texts shown now, in order.
    std::vector<std::string> shownTexts() const;

    // Starts the version request on a worker; its outcome is applied by a later frame. Leaving the title
    // waits for the worker no longer than the request's deadline.
    void startVersionCheck();
    bool versionCheckRunning() const { return checkThread.joinable(); }
    // The screen a version reply or failure leads to (the decision table); logs as it decides.
    static std::shared_ptr<FlxState> versionOutcome(const services::HttpClient::Result& result, bool noBryl);

    // Settings of the check, read from the save slot with built-in defaults.
    static std::string versionEndpoint();
    static services::HttpClient::Options versionCheckOptions;
    // Tests replace the request; it runs on the worker thread.
    static std::function<services::HttpClient::Result(const std::string&)> versionRequest;

private:
    std::shared_ptr<FlxText> makeCreditText(const std::string& text, double y);
    std::string wacky(size_t index) const;

    // The beat follows the title music as heard.
    SongClock songClock;
    // Shared with the worker, which may outlive the title when a request overruns its deadline.
    struct CheckOutcome {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        services::HttpClient::Result result;
    };
    std::thread checkThread;
    std::shared_ptr<CheckOutcome> checkOutcome;
    std::chrono::steady_clock::time_point checkDeadline;
    bool checkFinished() const;
    void applyVersionCheck();
};
