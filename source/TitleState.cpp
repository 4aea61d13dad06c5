/*
 * Runs the title screen: a text intro timed to the music, the title art behind it, and a version
 * check on the way to the menu. create loads the texts and calls startIntro, which builds the
 * sprites; beatHit then steps through the intro until skipIntro uncovers the art. Pressing accept
 * on the uncovered title starts a timer, then a worker thread that fetches the version text.
 * update polls for the worker's result and switches state on the game thread. The worker and the
 * screen share only a CheckOutcome, guarded by its mutex, so the screen can be destroyed while a
 * request still runs.
 */
#include "TitleState.h"

#include <ctime>
#include <filesystem>

#include "Conductor.h"
#include "Controls.h"
#include "Highscore.h"
#include "Main.h"
#include "MainMenuState.h"
#include "NGio.h"
#include "OutdatedSubState.h"
#include "Paths.h"
#include "Settings.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/addons/transition/FlxTransitionableState.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/util/FlxTimer.h"
#include "openfl/utils/Assets.h"
#include "sys/FileSystem.h"

// Set at the end of the first startIntro and static, so later title screens go straight to the art
// and leave the music and transition defaults alone.
bool TitleState::initialized = false;

// At beat 1 these eight lines take y 100 to 520 in steps of 60, which puts the line added at beat
// 3 at 100 + 60 * 8 = 580.
const std::vector<std::string> TitleState::credits = {"ORRIN VALE",  "TESSA MARCH", "JUNO PELL",
                                                      "KASPAR LUND", "MIRA OSTEN",  "BRAM HOLLIS",
                                                      "ELKE SONDER", "PIET WARD"};

// The timeout in here serves twice: it is handed to the request, and it sets the deadline until
// which the destructor waits for the worker.
services::HttpClient::Options TitleState::versionCheckOptions;
// Called on the worker thread, so a replacement must not touch state that the game thread uses
// without its own locking.
std::function<services::HttpClient::Result(const std::string&)> TitleState::versionRequest =
    [](const std::string& url) {
        // A copy: the worker may still run while the program ends.
        const services::HttpClient::Options options = TitleState::versionCheckOptions;
        return services::HttpClient::get(url, options);
    };

namespace {

const std::string defaultVersionEndpoint = "https://mirefang.example/engine/version.txt";
const std::string creditFont = "title.ttf";

} // namespace

int TitleState::defaultAssetCount() {
    // The tree is walked once per content root: the title shows again on every return from the menu.
    static std::string countedRoot;
    // -1 means that no walk has been done yet. A missing folder counts as 0, and that result is
    // kept like any other.
    static int counted = -1;
    const std::string root = openfl::Assets::root().empty() ? "." : openfl::Assets::root();
    if (counted >= 0 && root == countedRoot) return counted;
    namespace fs = std::filesystem;
    std::error_code ec;
    int n = 0;
    // With an error code passed in, a failure to open or advance the walk ends the loop instead of
    // throwing, and the files counted so far stand.
    for (fs::recursive_directory_iterator it(sys::FileSystem::toPath(root) / "assets", ec), end;
         !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) ++n;
    countedRoot = root;
    counted = n;
    return n;
}

TitleState::TitleState() = default;

// Destroying a std::thread that is still joinable ends the program, so the worker is either joined
// or detached here. The wait blocks the calling thread, at most until about the deadline set when
// the check began.
TitleState::~TitleState() {
    if (!checkThread.joinable()) return;
    bool done;
    {
        std::unique_lock<std::mutex> hold(checkOutcome->mutex);
        // The predicate is tested under the mutex before any waiting, so a worker that has already
        // finished is noticed even though its notification came earlier.
        done = checkOutcome->finished.wait_until(hold, checkDeadline, [&] { return checkOutcome->done; });
    }
    if (done) {
        checkThread.join();
    } else {
        // The request overran its deadline: it ends on its own, holding only what it shares with us.
        TRACE("the version check did not finish in time; leaving it behind");
        checkThread.detach();
    }
}

std::shared_ptr<FlxState> TitleState::freshInstance() const { return std::make_shared<TitleState>(); }

// A non-empty string saved under "versionEndpoint" replaces the default address; a value of
// another type is ignored.
std::string TitleState::versionEndpoint() {
    const json::Value& v = FlxG::save.get("versionEndpoint");
    return v.is_string() && !v.get<std::string>().empty() ? v.get<std::string>() : defaultVersionEndpoint;
}

void TitleState::create() {
    openfl::Assets::enableModOverlay("mods", {"introMod"});

    const std::string replays = sys::FileSystem::cwdPath() + "/assets/replays";
    if (!sys::FileSystem::exists(replays)) sys::FileSystem::createDirectory(replays);

    TRACE("Loaded " + formatNumber(defaultAssetCount()) + " assets (DEFAULT)");
    Highscore::load();

    const auto pairs = getIntroTextShit();
    // When there is no pair to choose from, curWacky stays empty and wacky returns empty text for
    // both beats that use it.
    curWacky = FlxG::random.getObject(pairs).value_or(std::vector<std::string>{});

    TRACE("hello");
    MusicBeatState::create();
    startIntro();
}

// Turns each line of the intro text into its parts: "one--two" becomes {"one", "two"}, shown at
// beats 9 and 11.
std::vector<std::vector<std::string>> TitleState::getIntroTextShit() {
    const std::string text = openfl::Assets::getText(Paths::txt("data/introText"));
    std::vector<std::vector<std::string>> pairs;
    for (const std::string& line : strings::split(text, "\n"))
        pairs.push_back(strings::split(line, "--"));
    return pairs;
}

std::string TitleState::wacky(size_t index) const {
    return index < curWacky.size() ? curWacky[index] : std::string();
}

// The order of the add calls is the drawing order: background, dancer, logo, then credGroup, whose
// black screen hides them all during the intro. ngSpr is added last so that it shows above that
// black screen.
void TitleState::startIntro() {
    persistentUpdate = true;
    const bool smooth = Settings::read(Setting::antialiasing);

    auto bg = std::make_shared<FlxSprite>();
    bg->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    add(bg);

    // The logo waits at y 1000 until skipIntro moves it up to 170.
    logoBl = std::make_shared<FlxSprite>(450, 1000);
    logoBl->setFrames(Paths::getSparrowAtlas("Quenlor start screen text"));
    logoBl->antialiasing = smooth;
    logoBl->animation.addByPrefix("bump", "Full text instance", 24, false);
    logoBl->updateHitbox();

    gfDance = std::make_shared<FlxSprite>(-200, -350);
    gfDance->setFrames(Paths::getSparrowAtlas("Quenlor start screen"));
    gfDance->animation.addByPrefix("danceLeft", "Full Quenlor instance", 24, false);
    gfDance->animation.addByPrefix("danceRight", "Full Quenlor instance", 24, false);
    gfDance->antialiasing = smooth;
    add(gfDance);
    add(logoBl);

    credGroup = std::make_shared<FlxGroup>();
    add(credGroup);
    // This group is not added to the screen. It records which texts are showing, so they can be
    // counted and removed while credGroup draws them and keeps its black screen.
    textGroup = std::make_shared<FlxGroup>();
    blackScreen = std::make_shared<FlxSprite>();
    blackScreen->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    credGroup->add(blackScreen);

    ngSpr = std::make_shared<FlxSprite>(0, FlxG::height * 0.52);
    ngSpr->loadGraphic(Paths::image("newgrounds_logo"));
    add(ngSpr);
    ngSpr->visible = false;
    ngSpr->setGraphicSize(toInt32Safe(ngSpr->width * 0.8));
    ngSpr->updateHitbox();
    ngSpr->screenCenter(FlxAxes::X);
    ngSpr->antialiasing = smooth;

    FlxG::mouse.visible = false;

    // This has to come after the sprites are built, because skipIntro removes and animates them.
    if (initialized) {
        skipIntro();
        return;
    }

    auto makeTransition = [](double duration, double dirY) {
        auto t = std::make_shared<TransitionData>();
        t->type = TransitionType::FADE;
        t->color = 0xFF000000;
        t->duration = duration;
        t->direction = {0, dirY};
        t->tileGraphic = "diamond";
        t->tileWidth = 32;
        t->tileHeight = 32;
        // The region reaches past the screen on each side: at 1280 by 720 it is 1792 by 1008 from
        // (-200, -200), ending at (1592, 808).
        t->region = {-200, -200, FlxG::width * 1.4, FlxG::height * 1.4};
        return t;
    };
    FlxTransitionableState::defaultTransIn = makeTransition(1, -1);
    FlxTransitionableState::defaultTransOut = makeTransition(0.7, 1);
    transIn = FlxTransitionableState::defaultTransIn;
    transOut = FlxTransitionableState::defaultTransOut;

    // The music starts silent and rises to 0.7 over four seconds.
    FlxG::sound.playMusic(Paths::music("freakyMenu"), 0);
    if (FlxG::sound.music) FlxG::sound.music->fadeIn(4, 0, 0.7);
    // At 102 BPM a beat lasts about 0.59 s, so beat 16, which ends the intro, falls about 9.4 s
    // into the music.
    Conductor::changeBPM(102);
    initialized = true;
}

// Puts the text in both groups: credGroup draws it, textGroup counts it for the next row and for
// deletion.
std::shared_ptr<FlxText> TitleState::makeCreditText(const std::string& text, double y) {
    auto t = std::make_shared<FlxText>(0, 0, 0, text, 64);
    t->setFont(Paths::font(creditFont));
    t->screenCenter(FlxAxes::X);
    t->y += y;
    credGroup->add(t);
    textGroup->add(t);
    return t;
}

void TitleState::createCoolText(const std::vector<std::string>& textArray) {
    for (size_t i = 0; i < textArray.size(); ++i)
        makeCreditText(textArray[i], 250 + 60.0 * static_cast<double>(i));
}

void TitleState::createCoolCreditsText(const std::vector<std::string>& textArray) {
    for (size_t i = 0; i < textArray.size(); ++i)
        makeCreditText(textArray[i], 100 + 60.0 * static_cast<double>(i));
}

// The number of texts already showing gives the row: after the two lines of beat 5, at 250 and
// 310, the next goes to 370.
void TitleState::addMoreText(const std::string& text) {
    makeCreditText(text, 250 + 60.0 * textGroup->length());
}

void TitleState::addPresentText(const std::string& text) {
    makeCreditText(text, 100 + 60.0 * textGroup->length());
}

// The second argument makes remove take the slot out of the list. Without it a group keeps an
// empty slot, the length would not fall, and this loop would not end.
void TitleState::deleteCoolText() {
    while (textGroup->length() > 0) {
        auto first = textGroup->members.front();
        credGroup->remove(first, true);
        textGroup->remove(first, true);
    }
}

// Returns an empty list before startIntro has made the group.
std::vector<std::string> TitleState::shownTexts() const {
    std::vector<std::string> out;
    if (!textGroup) return out;
    for (const auto& m : textGroup->members)
        if (auto t = std::dynamic_pointer_cast<FlxText>(m)) out.push_back(t->text());
    return out;
}

void TitleState::skipIntro() {
    // Beat 16, the accept key and a repeat visit can all lead here; the guard keeps the flash, the
    // tween and the endless timer to one run per screen.
    if (skippedIntro) return;
    remove(ngSpr);
    FlxG::camera->flash(0xFFFFFFFF, 4);
    remove(credGroup);
    FlxTween::tween(logoBl, {{"y", 170}}, 1.4, {FlxEase::expoInOut});
    logoBl->angle = -4;
    // Zero loops means the timer repeats without end. A tick starts a new swing only when the
    // angle is exactly -4 or 4, the values a finished tween leaves, so ticks during a swing do
    // nothing. The callback holds the logo itself and does not use this screen.
    FlxTimer::startNew(
        0.01,
        [logo = logoBl](FlxTimer&) {
            if (logo->angle == -4) FlxTween::angle(logo, logo->angle, 4, 4, {FlxEase::quartInOut});
            if (logo->angle == 4) FlxTween::angle(logo, logo->angle, -4, 4, {FlxEase::quartInOut});
        },
        0);
    skippedIntro = true;
}

void TitleState::beatHit() {
    MusicBeatState::beatHit();
    logoBl->animation.play("bump", true);
    // Both names play the same atlas frames. Changing the name on each beat restarts the animation
    // without forcing it.
    danceLeft = !danceLeft;
    gfDance->animation.play(danceLeft ? "danceRight" : "danceLeft");

    // Beats missing from the switch leave the text as it is. After an early skip the cases still
    // run, but credGroup and ngSpr are off the screen by then, so their changes are not seen.
    switch (curBeat) {
    case 0:
        deleteCoolText();
        break;
    case 1:
        createCoolCreditsText(credits);
        break;
    case 3:
        addPresentText("PRESENT");
        break;
    case 4:
        deleteCoolText();
        break;
    case 5:
        createCoolText(Main::watermarks ? std::vector<std::string>{"FOR CORVELL", "BY"}
                                        : std::vector<std::string>{"IN PATNERSHIP", "WITH"});
        break;
    case 7:
        if (Main::watermarks) {
            addMoreText("TALVERIN");
        } else {
            addMoreText("NEWGROUNDS");
            ngSpr->visible = true;
        }
        break;
    case 8:
        deleteCoolText();
        ngSpr->visible = false;
        break;
    case 9:
        createCoolText({wacky(0)});
        break;
    // A line without "--" has no second text: nothing past its end is read.
    case 11:
        addMoreText(wacky(1));
        break;
    case 12:
        deleteCoolText();
        break;
    // Beat 12 emptied the group, so the lines of beats 13, 14 and 15 stand at 250, 310 and 370.
    case 13:
        addMoreText("OH SHIT");
        break;
    case 14:
        addMoreText("HERE");
        break;
    case 15:
        addMoreText("COMES");
        break;
    case 16:
        skipIntro();
        break;
    default:
        break;
    }
}

void TitleState::update(double elapsed) {
    // The music can be replaced or be absent, so the clock is given the current one on each frame
    // before it advances.
    songClock.setSource(FlxG::sound.music);
    songClock.frame();
    if (FlxG::keys.justPressed(FlxKey::F)) FlxG::setFullscreen(!FlxG::fullscreen());

    auto pad = controls();
    const bool accept = pad && pad->ACCEPT();
    // One press does one thing: during the intro it only skips, and a further press is needed to
    // leave the title. transitioning then blocks later presses, so the two-second timer is started
    // once.
    if (accept && !transitioning && skippedIntro) {
        if (NGio::isLoggedIn) {
            NGio::unlockMedal(60960);
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            // tm_wday counts from Sunday as 0, so 5 is Friday in local time.
            if (localtime_r(&now, &local) && local.tm_wday == 5) NGio::unlockMedal(61034);
        }
        FlxG::camera->flash(0xFFFFFFFF, 1);
        FlxG::sound.play(Paths::sound("confirmMenu"), 0.7);
        transitioning = true;
        MainMenuState::firstStart = true;
        MainMenuState::finishedFunnyMove = false;
        FlxTimer::startNew(2, [this](FlxTimer&) { startVersionCheck(); });
    } else if (accept && !skippedIntro && initialized) {
        skipIntro();
    }

    if (checkFinished()) applyVersionCheck();
    MusicBeatState::update(elapsed);
}

// Does nothing while a worker is still attached. The thread captures its outcome, address and
// request function by value and not this screen, which is what lets the destructor leave it
// behind.
void TitleState::startVersionCheck() {
    if (checkThread.joinable()) return;
    const std::string url = versionEndpoint();
    auto request = versionRequest;
    auto outcome = std::make_shared<CheckOutcome>();
    checkOutcome = outcome;
    checkDeadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(versionCheckOptions.timeoutMs);
    checkThread = std::thread([outcome, url, request] {
        services::HttpClient::Result result;
        // An exception that escaped the thread function would end the program, so a standard one
        // becomes a failed result and leads to the main menu.
        try {
            result = request(url);
        } catch (const std::exception& e) {
            result.ok = false;
            result.error = e.what();
        }
        // The result and the flag change under one lock, so a reader that sees done also sees the
        // complete result.
        std::lock_guard<std::mutex> hold(outcome->mutex);
        outcome->result = std::move(result);
        outcome->done = true;
        outcome->finished.notify_all();
    });
}

bool TitleState::checkFinished() const {
    if (!checkThread.joinable() || !checkOutcome) return false;
    std::lock_guard<std::mutex> hold(checkOutcome->mutex);
    return checkOutcome->done;
}

// Call only once checkFinished returns true; otherwise the join would stall the frame until the
// request ends. After the join no lock is needed to read the result, and the thread is no longer
// joinable, so neither update nor the destructor handles it again.
void TitleState::applyVersionCheck() {
    checkThread.join();
    const services::HttpClient::Result result = std::move(checkOutcome->result);
    checkOutcome.reset();
    FlxG::switchState(versionOutcome(result, noBryl));
    clean();
}

// Picks the next screen from the reply. A body of "2.1;-new songs" gives version "2.1" and changes
// "-new songs"; without a dash the whole body is taken as the changes. A failed request goes to
// the main menu.
std::shared_ptr<FlxState> TitleState::versionOutcome(const services::HttpClient::Result& result,
                                                     bool noBryl) {
    if (!result.ok) {
        TRACE("error: " + result.error);
        return std::make_shared<MainMenuState>();
    }
    const std::string& data = result.body;
    const size_t semi = data.find(';');
    const std::string version = semi == std::string::npos ? std::string() : data.substr(0, semi);
    const size_t dash = data.find('-');
    const std::string changes = dash == std::string::npos ? data : data.substr(dash);
    // The test is whether the engine's version text contains the trimmed reply, not whether they
    // are equal. A body without a semicolon gives an empty version, which find matches at once, so
    // it counts as current.
    const bool current = MainMenuState::brylEngineVer.find(strings::trim(version)) != std::string::npos;
    if (current || OutdatedSubState::leftState || noBryl) return std::make_shared<MainMenuState>();
    TRACE("outdated lmao! " + version + " != " + MainMenuState::brylEngineVer);
    // The notice's texts are static members, filled in before its screen is made.
    OutdatedSubState::needVer = version;
    OutdatedSubState::currChanges = changes;
    return std::make_shared<OutdatedSubState>();
}
