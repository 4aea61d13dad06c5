/*
 * Plays one song: it builds the screen from the chart in the static SONG, counts in, scrolls and
 * judges the notes, and hands over to the results, a menu or the next story song. Each frame,
 * update first sets the song position from songClock, and waking notes, tempo, script, camera and
 * note pass all work from that one value. Keyboard presses arrive as events and are judged at
 * their own time stamp, while pads, held keys and the automatic player are judged at the frame's
 * position; their hits meet in hitAt, their misses in noteMiss. Statics carry the chart, the
 * campaign totals and the camera point from one screen to the next. Notes taken off the screen are
 * destroyed at the end of the frame, and the tables at the end give scripts access by name.
 */
#include "PlayState.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "Boyfriend.h"
#include "Character.h"
#include "ChartNotes.h"
#include "ChartingState.h"
#include "Conductor.h"
#include "Controls.h"
#include "CoolUtil.h"
#include "DialogueBox.h"
#include "DiscordClient.h"
#include "FreeplayState.h"
#include "GameOverSubstate.h"
#include "GitarooPause.h"
#include "GlobalVideo.h"
#include "HealthIcon.h"
#include "HelperFunctions.h"
#include "Highscore.h"
#include "Judgement.h"
#include "KeyBinds.h"
#include "LoadingState.h"
#include "Main.h"
#include "MainMenuState.h"
#include "ModchartState.h"
#include "NGio.h"
#include "Note.h"
#include "NoteGroup.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PauseSubState.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "RatingPopup.h"
#include "Ratings.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "Settings.h"
#include "Song.h"
#include "StageProps.h"
#include "StoryMenuState.h"
#include "StrumLine.h"
#include "TimingStruct.h"
#include "VideoOpener.h"
#include "WebmHandler.h"
#include "WiggleEffect.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxSubState.h"
#include "flixel/addons/transition/FlxTransitionableState.h"
#include "flixel/effects/FlxTrail.h"
#include "flixel/input/FlxKey.h"
#include "flixel/math/FlxMath.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"
#include "flixel/ui/FlxBar.h"
#include "flixel/util/FlxTimer.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"
#include "openfl/display/DecodeAhead.h"
#include "openfl/display/Stage.h"
#include "openfl/utils/Assets.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

// Statics outlive a screen, which is how the menus and the next story song pass on what to play.
// create zeroes the counts of a single song, while the campaign totals go on growing from song to
// song.
PlayState* PlayState::instance = nullptr;
json::Value PlayState::SONG = nullptr;
std::string PlayState::curStage = "";
bool PlayState::isStoryMode = false;
int PlayState::storyWeek = 0;
std::vector<std::string> PlayState::storyPlaylist;
int PlayState::storyDifficulty = 1;
int PlayState::campaignScore = 0;
int PlayState::campaignMisses = 0, PlayState::campaignSicks = 0, PlayState::campaignGoods = 0,
    PlayState::campaignBads = 0, PlayState::campaignShits = 0;
int PlayState::misses = 0, PlayState::sicks = 0, PlayState::goods = 0, PlayState::bads = 0,
    PlayState::shits = 0;
int PlayState::highestCombo = 0;
bool PlayState::loadRep = false;
std::shared_ptr<Replay> PlayState::rep;
bool PlayState::inResults = false;
bool PlayState::isSM = false;
std::string PlayState::pathToSm;
std::string PlayState::smMusic;
bool PlayState::offsetTesting = false;
// Milliseconds into the song at which play begins. skipToStartTime and startSong use it, and
// startSong then sets it back to 0, so the next song begins at its start.
double PlayState::startTime = 0;
double PlayState::songOffset = 0;
double PlayState::daPixelZoom = 6;
bool PlayState::theFunne = true;
std::shared_ptr<ModchartState> PlayState::luaModchart;
std::shared_ptr<WebmHandler> PlayState::webmHandler;
std::shared_ptr<PlayState::SpriteGroup> PlayState::strumLineNotes;
std::shared_ptr<PlayState::SpriteGroup> PlayState::playerStrums;
std::shared_ptr<PlayState::SpriteGroup> PlayState::cpuStrums;
std::shared_ptr<Boyfriend> PlayState::boyfriend;
std::shared_ptr<Character> PlayState::dad;
std::shared_ptr<Character> PlayState::gf;
std::shared_ptr<FlxObject> PlayState::prevCamFollow;
std::shared_ptr<FlxSprite> PlayState::songPosBG;
std::shared_ptr<FlxBar> PlayState::songPosBar;
int PlayState::repPresses = 0, PlayState::repReleases = 0;
std::array<bool, 4> PlayState::noteBools{false, false, false, false};
double PlayState::songRate = 1.5;
int PlayState::weekSong = 0, PlayState::weekScore = 0;
double PlayState::timeCurrently = 0, PlayState::timeCurrentlyR = 0;

namespace {

// The chart's section at an index, or null when it has none (the end of a song).
const json::Value* sectionAt(int index) {
    // Callers pass curStep / 16, as a section is 16 steps long: step 35 reads section 2. The
    // pointer leads into SONG itself and is good only until SONG is changed or replaced.
    const json::Value& list = json::get(PlayState::SONG, "notes");
    if (!list.is_array() || index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    const json::Value& s = list[static_cast<size_t>(index)];
    return s.is_object() ? &s : nullptr;
}

// Player one's actions, or null before the settings have made player one.
std::shared_ptr<Controls> playerControls() {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
}

std::string lowerDashed(const std::string& song) {
    // "Winter Horrorland" becomes "winter-horrorland". Unlike Song::folderName this knows no
    // special names, so use it for comparing and not for building paths.
    return strings::toLower(strings::replace(song, " ", "-"));
}

constexpr double kHalfWidth = 56; // Note::swagWidth / 2
// A note this many ms ahead of (or behind) the song is active and shown; farther, it is neither.
constexpr double kNoteWindowMs = 2650;

// The values go in by position, in the order misses, goods, bads, shits; sicks are not part of it.
JudgementCounts counts() { return {PlayState::misses, PlayState::goods, PlayState::bads, PlayState::shits}; }

std::string letterRank(double accuracy) {
    return Ratings::GenerateLetterRank(accuracy, counts(), PlayState::loadRep);
}

// The health bar and the song's bar: a bar filled 4 px inside the health bar's picture, both centred
// across the screen at y and added to it.
struct FramedBar {
    std::shared_ptr<FlxSprite> frame;
    std::shared_ptr<FlxBar> bar;
};

// The frame is added first so that the bar draws over it. The bar is 8 pixels smaller each way,
// which leaves the 4-pixel rim. It gets its value through a function and not as a number, so the
// caller only has to keep the field behind that function up to date; the range runs from 0 to max.
FramedBar addFramedBar(FlxState& screen, double y, FlxBarFillDirection direction,
                       std::function<double()> value, double max, uint32_t empty, uint32_t fill,
                       int divisions = 100) {
    auto frame = std::make_shared<FlxSprite>(0, y);
    frame->loadGraphic(Paths::image("healthBar"));
    frame->screenCenter(FlxAxes::X);
    frame->scrollFactor.set(0, 0);
    screen.add(frame);
    auto bar = std::make_shared<FlxBar>(frame->x + 4, frame->y + 4, direction, toInt32Safe(frame->width - 8),
                                        toInt32Safe(frame->height - 8), std::move(value), 0, max);
    bar->numDivisions = divisions;
    bar->scrollFactor.set(0, 0);
    bar->createFilledBar(empty, fill);
    screen.add(bar);
    return {frame, bar};
}

} // namespace

PlayState::PlayState() : MusicBeatState(), stageProps(std::make_unique<StageProps>(*this)) {
    // These objects exist before create runs, so the code that builds the screen can fill them in
    // any order. weakSelf cannot be used in this constructor, because no shared pointer owns the
    // screen yet.
    wiggleShit = std::make_shared<WiggleEffect>();
    replayAna = std::make_shared<Analysis>();
    crumbleEffect = std::make_shared<FlxSprite>();
    drevmaw_gone = std::make_shared<FlxSprite>();
}

PlayState::~PlayState() {
    // The next PlayState may already have put itself here before this one goes, so only the
    // screen's own pointer is cleared.
    if (instance == this) instance = nullptr;
}

std::shared_ptr<FlxState> PlayState::freshInstance() const { return std::make_shared<PlayState>(); }

std::weak_ptr<PlayState> PlayState::weakSelf() {
    // Needs a screen owned by a shared pointer. Callbacks keep this weak form, so that a running
    // timer, tween or sound does not hold a left screen in memory; they lock it and test
    // isDestroyed before they touch anything.
    return std::static_pointer_cast<PlayState>(shared_from_this());
}

// Starts a timer whose function gets the screen as an argument. Use the argument and not a
// captured this: the pointer is locked for the length of the call, so the screen cannot go away
// while fn runs.
std::shared_ptr<FlxTimer> PlayState::startOwnTimer(double seconds,
                                                   std::function<void(PlayState&, FlxTimer&)> fn, int loops) {
    auto self = weakSelf();
    auto timer = FlxTimer::startNew(
        seconds,
        [self, fn](FlxTimer& t) {
            // A timer may outlive its screen; it then does nothing.
            auto screen = self.lock();
            if (!screen || screen->isDestroyed()) {
                t.cancel();
                return;
            }
            fn(*screen, t);
        },
        loops);
    return timer;
}

void PlayState::destroyLater(std::shared_ptr<FlxBasic> object) {
    // Code up the call chain may still read an object just taken off the screen, for instance the
    // note pass after a hit. The object is therefore only queued here, and flushDestroyed ends it
    // when the frame is done. A null object is ignored.
    if (object) pendingDestroy.push_back(std::move(object));
}

void PlayState::flushDestroyed() {
    // The list is moved out before the loop. An object whose destroy queues another one then adds
    // to the emptied member list, not to the list being walked, and the newcomer waits for the
    // next flush.
    auto list = std::move(pendingDestroy);
    pendingDestroy.clear();
    for (auto& o : list)
        o->destroy();
}

// ---------------------------------------------------------------------------------------------------------
// Rules shared with tests

std::string PlayState::stageKeyFor(const json::Value& song, int week) {
    // A stage named by the chart wins over the week. Otherwise the week decides, and in weeks 5
    // and 6 the song as well: "Winter Horrorland" in week 5 gives "mallEvil", the week's other
    // songs "mall". A week without a case gets "stage".
    const json::Value& stage = json::get(song, "stage");
    if (stage.is_string()) return stage.get<std::string>();
    const json::Value& name = json::get(song, "song");
    const std::string folder = name.is_string() ? Song::folderName(name.get<std::string>()) : "";
    switch (week) {
    case 2:
        return "halloween";
    case 3:
        return "philly";
    case 4:
        return "limo";
    case 5:
        return folder == "winter-horrorland" ? "mallEvil" : "mall";
    case 6:
        return folder == "thorns" ? "schoolEvil" : "school";
    default:
        return "stage";
    }
}

std::string PlayState::gfVersionFor(const json::Value& song, int week) {
    std::string version;
    const json::Value& v = json::get(song, "gfVersion");
    if (v.is_string())
        version = v.get<std::string>();
    else
        version = week == 4 ? "gf-car" : week == 5 ? "gf-christmas" : week == 6 ? "gf-pixel" : "gf";
    // Only names from this list are accepted, and it applies to the chart's wish as well: a chart
    // that asks for "gf-foo" in week 4 gets "gf", not "gf-car".
    if (version == "gf-car" || version == "gf-christmas" || version == "gf-pixel") return version;
    return "gf";
}

std::string PlayState::receptorStyle() {
    // The chart's style wins; without one, week 6 means pixel receptors.
    const json::Value& style = json::get(SONG, "noteStyle");
    if (style.is_string()) return style.get<std::string>();
    return storyWeek == 6 ? "pixel" : "normal";
}

// Looks at the chart alone and, unlike receptorStyle, does not consider the week.
bool PlayState::chartStyleIsPixel() { return json::getString(SONG, "noteStyle") == "pixel"; }

double PlayState::scrollSpeedInUse() {
    // A scrollSpeed of exactly 1 means that the player has chosen no speed, so the chart's own
    // applies. With a chart speed of 2.4, the setting 1 gives 2.4 and the setting 1.8 gives 1.8.
    // The result is rounded to two decimals.
    double speed = PlayStateChangeables::scrollSpeed == 1 ? json::getNumber(SONG, "speed", 1)
                                                          : PlayStateChangeables::scrollSpeed;
    return FlxMath::roundDecimal(speed, 2);
}

double PlayState::followLerp() {
    double fps = 0;
    if (Main* m = Main::get()) fps = m->getFPS();
    // The counter reads 0 until it has counted a full second.
    if (!(fps > 0)) fps = openfl::Lib::stage().frameRate();
    if (!(fps > 0)) fps = 60;
    // The camera moves by this share of the way each frame, so the share has to shrink as frames
    // get faster: 0.02 at 60 frames a second, 0.01 at 120. The tests above are written as !(fps >
    // 0) so that a value that is no number also takes the fallback.
    return 0.04 * (30 / fps);
}

int PlayState::sortByShit(const NotePtr& a, const NotePtr& b) {
    // The usual three-way result for ascending strum times, with 0 for notes at the same time.
    if (a->strumTime < b->strumTime) return -1;
    if (b->strumTime < a->strumTime) return 1;
    return 0;
}

int PlayState::laneOfKey(int keyCode) {
    // The arrow keys give lanes 0 to 3 first, then the saved bindings are compared by key name and
    // can replace that. If the left arrow is saved as "rightBind", it gives 3 and not 0. When two
    // bindings name the same key the later lane wins, and -1 means that the key plays no lane.
    int lane = -1;
    switch (keyCode) {
    case FlxKey::LEFT:
        lane = 0;
        break;
    case FlxKey::DOWN:
        lane = 1;
        break;
    case FlxKey::UP:
        lane = 2;
        break;
    case FlxKey::RIGHT:
        lane = 3;
        break;
    default:
        break;
    }
    const std::string name = strings::toUpper(FlxKey::toString(keyCode));
    static const char* binds[4] = {"leftBind", "downBind", "upBind", "rightBind"};
    for (int i = 0; i < 4; ++i) {
        const std::string bound = strings::toUpper(FlxG::save.getString(binds[i]));
        // An unset binding is skipped, since otherwise a key without a name would match it.
        if (!bound.empty() && bound == name) lane = i;
    }
    return lane;
}

double PlayState::songPositionAt(double clockMs) const {
    // Before the count-in and during a pause the clock does not stand for heard music, so the last
    // frame's position is the answer. Otherwise the event's time stamp is turned into the song
    // time of that very moment, which can lie between two frames.
    if (!startedCountdown || paused) return Conductor::songPosition;
    return songClock.timeAt(clockMs);
}

// ---------------------------------------------------------------------------------------------------------
// Set-up

void PlayState::create() {
    FlxG::mouse.visible = false;
    instance = this;

    // A player who allows more than 290 frames a second gets a cap of 800 while playing. endSong
    // and the pause menu's exit set 290 again, so a new way out of the song needs the same step.
    if (auto cap = Settings::read(Setting::fpsCap); cap && *cap > 290)
        if (Main* m = Main::get()) m->setFPSCap(800);
    if (FlxG::sound.music) FlxG::sound.music->stop();

    sicks = bads = shits = goods = misses = highestCombo = repPresses = repReleases = 0;
    inResults = false;

    // The settings are copied for this song and not read from the save each time, because replays,
    // mod charts and scroll changes in the chart alter the copies without touching what the player
    // has saved.
    PlayStateChangeables::useDownscroll = Settings::read(Setting::downscroll);
    PlayStateChangeables::safeFrames = toInt32Safe(Settings::read(Setting::frames).value_or(10));
    PlayStateChangeables::scrollSpeed = Settings::read(Setting::scrollSpeed).value_or(1);
    PlayStateChangeables::botPlay = Settings::read(Setting::botplay);
    PlayStateChangeables::Optimize = Settings::read(Setting::optimize);
    PlayStateChangeables::zoom = Settings::read(Setting::zoom).value_or(1);

    // Nothing was chosen, so the tutorial is played. If even that chart cannot be loaded, an empty
    // one at 100 beats a minute stands in, and the steps below still find a song, a tempo and two
    // characters to work with.
    if (SONG.is_null()) {
        try {
            SONG = Song::loadFromJson("tutorial", "tutorial");
        } catch (const Song::LoadError& e) {
            TRACE(std::string("Could not load the tutorial chart: ") + e.what());
            SONG = json::Value::object({{"song", "Tutorial"},
                                        {"notes", json::Value::array()},
                                        {"bpm", 100},
                                        {"speed", 1},
                                        {"player1", "bf"},
                                        {"player2", "gf"}});
        }
    }
    // findModchart and readDialogue below build their paths from this name, so it has to be set
    // before them.
    songFolder = Song::folderName(json::getString(SONG, "song"));
    readChartTexts();
    removedVideo = false;

    // Has to run before the first look at Optimize below, because a mod chart switches Optimize
    // off.
    findModchart();

    preparePresence();

    buildCameras();
    persistentUpdate = true;
    persistentDraw = true;

    // The tempo has to stand before the notes are prepared and built, since both take the length
    // of a step from the Conductor.
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(json::getNumber(SONG, "bpm", 100));

    TRACE("INFORMATION ABOUT WHAT U PLAYIN WIT:\nFRAMES: " + formatNumber(PlayStateChangeables::safeFrames) +
          "\nZONE: " + formatNumber(Conductor::safeZoneOffset) +
          "\nTS: " + formatNumber(Conductor::timeScale) +
          "\nBotPlay : " + (PlayStateChangeables::botPlay ? "true" : "false"));

    readDialogue();

    // The characters', the stage's and the notes' pictures decode on worker threads (one core stays with
    // this one), the largest first, and are taken as they are needed.
    const openfl::DecodeAhead decoding(imageFilesToDecode(),
                                       static_cast<int>(std::thread::hardware_concurrency()) - 1);

    // The notes' memory is made ready on a worker too, while the stage is built.
    ChartNotes::prepare(SONG, Conductor::stepCrochet);
    if (!PlayStateChangeables::Optimize) buildStage(stageKeyFor(SONG, storyWeek));
    // The song and its notes are made while the characters' pictures may still be decoding; the notes
    // join the screen later, where the song's own display does.
    loadSong();
    // Comes after loadSong, which sets the song's length, where the notes end, and curSong, which
    // names the folder of the offset file.
    makeNotes();
    notes = std::make_shared<NoteGroup>();
    joinNotes();
    buildCharacters();

    // The replay's scroll direction has to be in place before the receptors and the HUD are laid
    // out, since both read useDownscroll only once.
    if (loadRep) takeReplaySettings();
    TRACE("uh " + formatNumber(PlayStateChangeables::safeFrames));
    TRACE("SF CALC: " + formatNumber(std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000)));

    dialogueBox = std::make_shared<DialogueBox>(false, dialogue);
    dialogueBox->scrollFactor.set(0, 0);
    {
        auto self = weakSelf();
        // When the dialogue ends the count-in begins. The box may call this after the screen has
        // gone, hence the weak pointer and the test.
        dialogueBox->finishThing = [self] {
            if (auto s = self.lock(); s && !s->isDestroyed()) s->startCountdown();
        };
    }

    // Holds the position well before the song while an intro runs; startCountdown sets the real
    // start of the count-in.
    songClock.set(-5000, SongClock::frameClockNow());
    buildStrumLine();

    TRACE(json::get(SONG, "song").is_null() ? "song is null???" : "song looks gucci");
    buildSongPositionBar();
    // The notes join after the receptors, so they draw over them.
    add(notes);
    generatedMusic = true;
    // Needs the notes in their group and both rows of receptors, since it places the remaining
    // notes against them.
    skipToStartTime();
    TRACE("generated");

    buildHud();
    ratingPopup = makeRatingPopup();

    // While this is true, update moves the clock by frame time and waits for position 0 to start
    // the music.
    startingSong = true;
    TRACE("starting");

    startIntro();

    // A watched replay keeps the record it was opened with; any other run begins a new one, which
    // endSong saves.
    if (!loadRep) rep = std::make_shared<Replay>("na");

    listenToKeys();

    MusicBeatState::create();
    buildTimings();
    lastFrameClock = SongClock::frameClockNow();
}

std::vector<std::string> PlayState::imageFilesToDecode() const {
    // The names must be the ones that the building code asks for later, or the decoding is wasted.
    // With Optimize no stage is built, so its pictures are left out as well.
    std::vector<std::string> files = Character::imageFilesToDecode(
        {gfVersionFor(SONG, storyWeek), json::getString(SONG, "player2"), json::getString(SONG, "player1")});
    if (!PlayStateChangeables::Optimize)
        for (std::string& file : StageProps::imageFilesToDecode(stageKeyFor(SONG, storyWeek)))
            files.push_back(std::move(file));
    for (std::string& file : Note::imageFilesToDecode())
        files.push_back(std::move(file));
    return files;
}

void PlayState::takeReplaySettings() {
    // The replay's own scroll direction and safe frames; the automatic player plays it.
    if (rep) {
        // A replay without a proper true or false here is played with upscroll, and one without
        // "sf" with 10 safe frames. These are the song's copies of the settings, so the player's
        // saved choice stays as it is.
        PlayStateChangeables::useDownscroll = json::get(rep->replay, "isDownscroll").is_boolean() &&
                                              json::get(rep->replay, "isDownscroll").get<bool>();
        PlayStateChangeables::safeFrames = toInt32Safe(json::getNumber(rep->replay, "sf", 10));
    }
    PlayStateChangeables::botPlay = true;
}

void PlayState::findModchart() {
    // Paths::lua puts the "data/" in front itself.
    const std::string luaPath = songFolder + "/modchart";
    // A StepMania song keeps its script beside its own files. For other songs the asset id has to
    // lead to a real file on disk, as a script cannot be run from an id alone.
    if (isSM)
        executeModchart = sys::FileSystem::exists(pathToSm + "/modchart.lua");
    else {
        auto file = openfl::Assets::resolve(Paths::lua(luaPath));
        executeModchart = file && sys::FileSystem::exists(*file);
    }
    // A script can address the stage and the opponent, which Optimize leaves out, so the two do
    // not go together and the script wins.
    if (executeModchart) PlayStateChangeables::Optimize = false;
    TRACE(std::string("Mod chart: ") + (executeModchart ? "true" : "false") + " - " + luaPath);
}

void PlayState::preparePresence() {
    storyDifficultyText = CoolUtil::difficultyFromInt(storyDifficulty).value_or("");
    iconRPC = json::getString(SONG, "player2");
    // Variants of a character share one presence picture, so "mom-car" is shown as "mom".
    if (iconRPC == "senpai-angry")
        iconRPC = "senpai";
    else if (iconRPC == "monster-christmas")
        iconRPC = "monster";
    else if (iconRPC == "mom-car")
        iconRPC = "mom";
    detailsText = isStoryMode ? "Story Mode: Week " + formatNumber(storyWeek) : "Freeplay";
    detailsPausedText = "Paused - " + detailsText;
    // Static, so without this a song built without a stage would still carry the name of the last
    // one.
    curStage = "";
    DiscordClient::changePresence(detailsText + " " + json::getString(SONG, "song") + " (" +
                                      storyDifficultyText + ") " + letterRank(accuracy),
                                  "\nAcc: " + formatNumber(HelperFunctions::truncateFloat(accuracy, 2)) +
                                      "% | Score: " + formatNumber(songScore) +
                                      " | Misses: " + formatNumber(misses),
                                  iconRPC);
}

void PlayState::readDialogue() {
    // Three songs have spoken lines. For the others, dialogue keeps its default and the box made
    // in create is simply not shown.
    if (!(songFolder == "roses" || songFolder == "senpai" || songFolder == "thorns")) return;
    const std::string id = Paths::txt("data/" + songFolder + "/dialogue");
    // A missing file keeps the default lines.
    if (openfl::Assets::exists(id, openfl::AssetType::TEXT))
        dialogue = CoolUtil::coolTextFile(id);
    else
        TRACE("No dialogue file for " + songFolder + ": " + id);
}

void PlayState::joinNotes() {
    // All of them join at once; the frame leaves those not yet near out of its walks.
    {
        // One list of each kind, shared by every note that draws on it.
        const CameraList hudOnly{camHUD}, notesOnly{camNotes}, sustainsOnly{camSustains};
        const bool modchart = executeModchart;
        // With a mod chart, heads and hold pieces draw on cameras of their own, so the script can
        // move them apart from the HUD. The function returns references, so the lists above have
        // to outlive this call.
        notes->addDormant(unspawnNotes, [&](const Note& n) -> const CameraList& {
            if (!modchart) return hudOnly;
            return n.isSustainNote ? sustainsOnly : notesOnly;
        });
        // Notes added later draw on the HUD; the ones in keep what they were given.
        notes->setCamerasOfNewMembers(hudOnly);
    }
}

void PlayState::skipToStartTime() {
    if (startTime != 0) {
        // Notes to drop are collected first, because removing one shifts the list that is being
        // walked.
        std::vector<NotePtr> drop;
        const double speed = scrollSpeedInUse();
        for (auto& n : notes->members) {
            if (!n) continue;
            if (n->strumTime - startTime <= 0) {
                drop.push_back(n);
                continue;
            }
            // The same scroll rule as in scrollToReceptor, measured from the start time: a note
            // 1000 ms after it gives d = -450, and at speed 2 it stands 900 pixels below its
            // receptor with upscroll, before its own offset is added.
            const double d = 0.45 * (startTime - n->strumTime);
            const int lane = toInt32Safe(std::floor(std::abs(static_cast<double>(n->noteData))));
            auto strum = n->mustPress ? (*playerStrums)[lane] : (*strumLineNotes)[lane];
            if (!strum) continue;
            if (PlayStateChangeables::useDownscroll)
                n->y = strum->y + d * speed - n->noteYOff;
            else
                n->y = strum->y - d * speed + n->noteYOff;
        }
        for (auto& n : drop)
            notes->remove(n, true);
    }
}

void PlayState::startIntro() {
    const std::string intro = lowerDashed(curSong);
    // The three school songs open with a dialogue, but only in story mode. schoolIntro starts the
    // count-in in the end, through the box's finishThing.
    if (isStoryMode && intro == "roses") {
        FlxG::sound.play(Paths::sound("ANGRY"));
        schoolIntro(dialogueBox);
    } else if (isStoryMode && (intro == "senpai" || intro == "thorns")) {
        schoolIntro(dialogueBox);
    } else if (isStoryMode && intro == "winter-horrorland") {
        // The black cover hides the stage until the short timer hands it to lightsIntro. Every
        // path through this function has to lead to startCountdown sooner or later, or the song
        // would not begin.
        auto black = std::make_shared<FlxSprite>(0, 0);
        black->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFF000000);
        black->scrollFactor.set(0, 0);
        add(black);
        camHUD->visible = false;
        startOwnTimer(0.1, [black](PlayState& s, FlxTimer&) { s.lightsIntro(black); });
    } else {
        startCountdown();
    }
}

void PlayState::listenToKeys() {
    auto& stage = openfl::Lib::stage();
    auto self = weakSelf();
    // Presses come as events so that each carries its own time stamp, which polling once a frame
    // would lose. The handles are kept because the listeners belong to the stage and not to this
    // screen; they have to be removed when the song ends or the screen goes.
    stageListeners.push_back(stage.addEventListener(
        openfl::KeyboardEvent::KEY_DOWN,
        [self](const openfl::Event& e) {
            if (auto s = self.lock(); s && !s->isDestroyed()) s->handleInput(e);
        },
        shared_from_this()));
    stageListeners.push_back(stage.addEventListener(
        openfl::KeyboardEvent::KEY_UP,
        [self](const openfl::Event& e) {
            if (auto s = self.lock(); s && !s->isDestroyed()) s->releaseInput(e);
        },
        shared_from_this()));
}

void PlayState::readChartTexts() {
    // The note pass asks these questions for every near note in every frame, so the answers are
    // taken from the chart once. They do not follow later changes to SONG.
    passPixel = chartStyleIsPixel();
    passTutorial = json::getString(SONG, "song") == "Tutorial";
    passDrevmaw = json::getString(SONG, "player2") == "drevmaw";

    std::vector<ScrollChange> changes;
    const json::Value& events = json::get(SONG, "eventObjects");
    // Each change remembers its place in the chart as its order: 0, 1, 2 and so on. Sorting by
    // beat then allows a single index to walk the list, while the order is still there for changes
    // that fall due together.
    if (events.is_array())
        for (const json::Value& event : events)
            if (json::getString(event, "type") == "Scroll Speed Change")
                changes.push_back({json::getNumber(event, "position", 0), changes.size(), event});
    std::stable_sort(changes.begin(), changes.end(),
                     [](const ScrollChange& a, const ScrollChange& b) { return a.position < b.position; });
    // A twin of a change (the same event again, so at the same place) changes nothing more.
    scrollChanges.clear();
    nextScrollChange = 0;
    size_t run = 0;
    for (ScrollChange& change : changes) {
        // run is where the changes at the current beat begin in the result. With beats 4, 4, 8,
        // the second change is compared only with the first, and at 8 a new run begins, so equal
        // events at different beats both stay.
        if (run == scrollChanges.size() || scrollChanges[run].position != change.position)
            run = scrollChanges.size();
        const bool twin =
            std::any_of(scrollChanges.begin() + static_cast<std::ptrdiff_t>(run), scrollChanges.end(),
                        [&](const ScrollChange& c) { return c.event == change.event; });
        if (!twin) scrollChanges.push_back(std::move(change));
    }
}

void PlayState::buildTimings() {
    // Indexing creates the key in SONG when it is missing. A chart without events then gets a
    // single one, the song's own tempo at beat 0, and it stays in SONG, so a second screen with
    // the same chart finds it there.
    json::Value& events = SONG["eventObjects"];
    if (events.is_null()) {
        events = json::Value::array();
        events.push_back(json::Value::object({{"name", "Init BPM"},
                                              {"type", "BPM Change"},
                                              {"position", 0},
                                              {"value", json::getNumber(SONG, "bpm", 100)}}));
    }
    TimingStruct::buildFromEvents(events);
}

void PlayState::buildCameras() {
    camGame = std::make_shared<FlxCamera>();
    camHUD = std::make_shared<FlxCamera>();
    camSustains = std::make_shared<FlxCamera>();
    camNotes = std::make_shared<FlxCamera>();
    // A fully transparent background, so the cameras added above the game camera do not paint over
    // it.
    camHUD->bgColor = 0;
    camSustains->bgColor = 0;
    camNotes->bgColor = 0;
    // Cameras draw in the order of the list: the game first, then the HUD, hold pieces and notes.
    // Only the game camera is a default target, so anything for the HUD has to be given its camera
    // explicitly, as buildHud does.
    FlxG::cameras.reset(camGame);
    FlxG::cameras.add(camHUD, false);
    FlxG::cameras.add(camSustains, false);
    FlxG::cameras.add(camNotes, false);
    camHUD->zoom = PlayStateChangeables::zoom;
    FlxG::cameras.setDefaultDrawTarget(camGame, true);
}

void PlayState::buildStage(const std::string& key) { stageProps->build(key); }

void PlayState::buildCharacters() {
    const std::string gfVersion = gfVersionFor(SONG, storyWeek);
    // Built before the opponent, because an opponent called "gf" takes over her position below.
    gf = std::make_shared<Character>(400, 130, gfVersion);
    gf->scrollFactor.set(0.95, 0.95);

    const std::string p2 = json::getString(SONG, "player2");
    dad = std::make_shared<Character>(100, 100, p2);
    // The point the camera looks at first. The branches below move the opponent to the right
    // height and shift this point with it or on their own; it becomes camFollow at the end.
    FlxPoint camPos = dad->getGraphicMidpoint();

    if (p2 == "gf") {
        dad->setPosition(gf->x, gf->y);
        // The opponent is the same figure here, so the one at the back is hidden; otherwise she
        // would stand there twice.
        gf->visible = false;
        if (isStoryMode) {
            camPos.x += 600;
            tweenCamIn();
        }
    } else if (p2 == "dad") {
        camPos.x += 400;
    } else if (p2 == "spooky") {
        dad->y += 200;
    } else if (p2 == "monster") {
        dad->y += 100;
    } else if (p2 == "monster-christmas") {
        dad->y += 130;
    } else if (p2 == "drevmaw") {
        dad->y += 350;
    } else if (p2 == "parents-christmas") {
        dad->x -= 500;
    } else if (p2 == "pico") {
        camPos.x += 600;
        dad->y += 300;
    } else if (p2 == "senpai" || p2 == "senpai-angry") {
        dad->x += 150;
        dad->y += 360;
        // Read again, because the opponent has just been moved and the first value is out of date.
        camPos = {dad->getGraphicMidpoint().x + 300, dad->getGraphicMidpoint().y};
    } else if (p2 == "spirit") {
        if (Settings::read(Setting::distractions) && !PlayStateChangeables::Optimize)
            add(std::make_shared<FlxTrail>(dad, nullptr, 4, 24, 0.3, 0.069));
        dad->x -= 150;
        dad->y += 100;
        camPos = {dad->getGraphicMidpoint().x + 300, dad->getGraphicMidpoint().y};
    }

    const std::string p1 = json::getString(SONG, "player1");
    boyfriend = std::make_shared<Boyfriend>(770, 450, p1.empty() ? "bf" : p1);

    // The stage's own shifts act on the characters, so all three have to exist by now.
    applyStageOffsets();

    // With Optimize the characters are made but not shown, so code that makes them dance or sing
    // needs no test of its own. The car goes between gf and the two singers, who therefore draw in
    // front of it.
    if (!PlayStateChangeables::Optimize) {
        add(gf);
        if (curStage == "limo" && limo) add(limo);
        add(dad);
        add(boyfriend);
    }
    camFollow = std::make_shared<FlxObject>(camPos.x, camPos.y, 1, 1);
}

void PlayState::applyStageOffsets() { stageProps->applyOffsets(); }

void PlayState::buildStrumLine() {
    strumLine = std::make_shared<FlxSprite>(0, 50);
    strumLine->makeGraphic(FlxG::width, 10);
    strumLine->scrollFactor.set(0, 0);
    // With downscroll the receptors sit near the lower edge: on a screen 720 high, at 555 instead
    // of 50.
    if (PlayStateChangeables::useDownscroll) strumLine->y = FlxG::height - 165;

    // Only this group is on the screen. The other two hold the same sprites again, one side each,
    // so that a side can be addressed without counting.
    strumLineNotes = std::make_shared<SpriteGroup>();
    add(strumLineNotes);
    playerStrums = std::make_shared<SpriteGroup>();
    cpuStrums = std::make_shared<SpriteGroup>();

    // The opponent's row has to come first: notes of the opponent find their receptor in
    // strumLineNotes by lane alone.
    generateStaticArrows(0);
    generateStaticArrows(1);
}

void PlayState::generateStaticArrows(int player) {
    // With Optimize the opponent has no receptors and the player's row moves towards the centre.
    if (PlayStateChangeables::Optimize && player == 0) return;
    StrumLine::Options o;
    o.side = player;
    o.y = strumLine->y;
    o.noteStyle = receptorStyle();
    // In story mode the receptors stay hidden until appearStaticArrows shows them at the count-in,
    // so an intro plays without them; otherwise they fade in at once.
    o.entrance = isStoryMode ? StrumLine::Entrance::Hidden : StrumLine::Entrance::FadeIn;
    o.towardsCentre = PlayStateChangeables::Optimize;
    o.centreOffsets = player == 0;
    const StrumLine row(o);
    row.addTo(player == 0 ? *cpuStrums : *playerStrums);
    row.addTo(*strumLineNotes);
}

void PlayState::appearStaticArrows() {
    strumLineNotes->forEach([](const std::shared_ptr<FlxSprite>& s) {
        if (isStoryMode) s->alpha = 1;
    });
}

void PlayState::buildHud() {
    // The last story song left its camera point here. Taking it over lets the camera go on from
    // where it was, and clearing it keeps it from a later, unrelated song.
    if (prevCamFollow) {
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    add(camFollow);
    camGame->follow(camFollow, FlxCameraFollowStyle::LOCKON, followLerp());
    camGame->zoom = defaultCamZoom;
    camGame->focusOn({camFollow->x, camFollow->y});
    FlxG::worldBounds.set(0, 0, FlxG::width, FlxG::height);
    FlxG::fixedTimestep = false;

    const bool down = PlayStateChangeables::useDownscroll;
    const std::string font = Paths::font("vcr.ttf");
    {
        auto self = this;
        // Health runs from 0 to 2, so the starting middle is 1. The fill grows from the right, the
        // player's side.
        auto [frame, bar] = addFramedBar(
            *this, down ? 50 : FlxG::height * 0.9, FlxBarFillDirection::RIGHT_TO_LEFT,
            [self] { return self->health; }, 2, 0xFFFF0000, 0xFF66FF33);
        healthBarBG = frame;
        healthBar = bar;
    }

    std::string mark =
        json::getString(SONG, "song") + " - " + CoolUtil::difficultyFromInt(storyDifficulty).value_or("");
    if (Main::watermarks) mark += " | BE " + MainMenuState::brylEngineVer;
    brylEngineWatermark = std::make_shared<FlxText>(4, healthBarBG->y + 50, 0, mark, 16);
    brylEngineWatermark->setFormat(font, 16, 0xFFFFFFFF, "right", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    brylEngineWatermark->scrollFactor.set(0, 0);
    add(brylEngineWatermark);
    if (down) brylEngineWatermark->y = FlxG::height * 0.9 + 45;

    scoreTxt = std::make_shared<FlxText>(FlxG::width / 2.0 - 235, healthBarBG->y + 50, 0, "", 20);
    scoreTxt->screenCenter(FlxAxes::X);
    // Taken while the text is still empty. update works out the text's place from this value every
    // frame, so it must not be changed afterwards.
    originalX = scoreTxt->x;
    scoreTxt->scrollFactor.set(0, 0);
    scoreTxt->setFormat(font, 16, 0xFFFFFFFF, "center", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    add(scoreTxt);

    const double bannerY = healthBarBG->y + (down ? 100 : -100);
    replayTxt =
        std::make_shared<FlxText>(healthBarBG->x + healthBarBG->width / 2 - 75, bannerY, 0, "REPLAY", 20);
    replayTxt->setFormat(font, 42, 0xFFFFFFFF, "right", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    replayTxt->borderSize = 4;
    replayTxt->borderQuality = 2;
    replayTxt->scrollFactor.set(0, 0);
    // Both banners are made, since scripts can read them, but at most one is shown: a replay also
    // runs on the automatic player and would otherwise show the two on top of each other.
    if (loadRep) add(replayTxt);
    botPlayState =
        std::make_shared<FlxText>(healthBarBG->x + healthBarBG->width / 2 - 75, bannerY, 0, "BOTPLAY", 20);
    botPlayState->setFormat(font, 42, 0xFFFFFFFF, "right", FlxTextBorderStyle::OUTLINE, 0xFF000000);
    botPlayState->borderSize = 4;
    botPlayState->borderQuality = 2;
    botPlayState->scrollFactor.set(0, 0);
    if (PlayStateChangeables::botPlay && !loadRep) add(botPlayState);

    crumbleEffect->setFrames(Paths::getSparrowAtlas("crumbling", std::string("shared")));
    crumbleEffect->animation.addByPrefix("crumble", "crumbling", 24, true);
    crumbleEffect->antialiasing = true;
    add(crumbleEffect);
    crumbleEffect->animation.play("crumble");

    iconP1 = std::make_shared<HealthIcon>(json::getString(SONG, "player1"), true);
    iconP1->y = healthBar->y - iconP1->height / 2;
    add(iconP1);
    iconP2 = std::make_shared<HealthIcon>(json::getString(SONG, "player2"), false);
    iconP2->y = healthBar->y - iconP2->height / 2;
    add(iconP2);
    // Placed with the height of the player's icon, so the icons have to be there first.
    crumbleEffect->y = healthBar->y - iconP1->height / 2;
    crumbleEffect->setGraphicSize(toInt32Safe(crumbleEffect->width * 0.6));

    // This song hides the health display and shows the opponent half transparent.
    if (curSong == "Quenfunk") {
        healthBar->alpha = 0;
        healthBarBG->alpha = 0;
        crumbleEffect->alpha = 0;
        iconP2->alpha = 0;
        iconP1->alpha = 0;
        dad->alpha = 0.5;
    }

    // Without this the pieces would draw on the game camera and move and zoom with the stage.
    const CameraList hud{camHUD};
    strumLineNotes->setCameras(hud);
    // The notes were given their cameras as they joined.
    healthBar->setCameras(hud);
    healthBarBG->setCameras(hud);
    crumbleEffect->setCameras(hud);
    iconP1->setCameras(hud);
    iconP2->setCameras(hud);
    scoreTxt->setCameras(hud);
    dialogueBox->setCameras(hud);
    brylEngineWatermark->setCameras(hud);
    if (loadRep) replayTxt->setCameras(hud);
}

// ---------------------------------------------------------------------------------------------------------
// Notes and audio

// The StepMania song's music from its own folder, or null when the file is refused, missing or no sound.
std::shared_ptr<FlxSound> PlayState::loadStepManiaMusic() {
    std::string folder = PlayState::pathToSm;
    // Trailing separators go, so the path gets exactly one. A folder made of separators alone ends
    // up empty and is refused below.
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    const std::string& name = PlayState::smMusic;
    TRACE("Loading " + folder + "/" + name);
    // One plain name, so the file can only be one in the song's folder.
    if (folder.empty() || !sys::FileSystem::isSafeName(name)) {
        TRACE("Refused the StepMania music \"" + name + "\": not a file name in the song's folder");
        return nullptr;
    }
    std::string error;
    auto bytes = sys::File::getBytes(folder + "/" + name, &error);
    if (!bytes) {
        TRACE("Could not read the StepMania music: " + error);
        return nullptr;
    }
    auto sound = std::make_shared<FlxSound>();
    sound->loadFromBytes(std::move(*bytes));
    // Written so that a length that is no number is refused like 0. The caller treats null as a
    // song without music and goes on in silence.
    if (!(sound->length() > 0)) {
        TRACE("The StepMania music " + name + " is no sound");
        sound->destroy();
        return nullptr;
    }
    return sound;
}

void PlayState::generateSong(const std::string&) {
    // The by-name way to set a song up again. create goes through the same steps in an order of
    // its own and does not call this. The text argument has no effect; the song is the one in
    // SONG.
    loadSong();
    buildSongPositionBar();

    notes = std::make_shared<NoteGroup>();
    add(notes);

    makeNotes();
    generatedMusic = true;
}

void PlayState::loadSong() {
    Conductor::changeBPM(json::getNumber(SONG, "bpm", 100));
    curSong = json::getString(SONG, "song");

    // Made even for a song without voices, because pausing, muting and syncing use it without
    // asking; it then simply has nothing to play.
    vocals = std::make_shared<FlxSound>();
    if (json::getBool(SONG, "needsVoices") && !isSM) vocals->loadEmbedded(Paths::voices(curSong));
    TRACE("loaded vocals");
    FlxG::sound.list.add(vocals);

    if (!paused) {
        if (isStoryMode || !isSM) {
            FlxG::sound.playMusic(Paths::inst(curSong), 1, false);
        } else if (auto music = loadStepManiaMusic()) {
            FlxG::sound.playMusic(music, 1, false);
        } else {
            // Silent and never completing: the song plays on with no end of its own.
            TRACE("The StepMania song has no music to play");
            FlxG::sound.playMusic(std::make_shared<FlxSound>(), 1, true);
        }
    }
    if (FlxG::sound.music) {
        auto self = weakSelf();
        // The end of the music is what ends the song. The weak pointer matters here, since the
        // music object is global and can outlive the screen.
        FlxG::sound.music->onComplete = [self] {
            if (auto s = self.lock(); s && !s->isDestroyed()) s->endSong();
        };
        // playMusic has started it already, but it has to wait for the count-in; startSong lets it
        // go.
        FlxG::sound.music->pause();
        songLength = FlxG::sound.music->length();
    }
}

void PlayState::makeNotes() {
    // First, because it sets songOffset, which the sum below uses.
    readOffsetFile();

    ChartNotes::Options chartNotes;
    // The notes are shifted as they are built: a general offset of 20 and a song offset of -5 move
    // them by 15 ms. A later change of either value has no effect until the song is loaded again.
    chartNotes.offsetMs = Settings::read(Setting::offset).value_or(0) + songOffset;
    chartNotes.stepMs = Conductor::stepCrochet;
    chartNotes.songEndMs = songLength;
    // With Optimize the opponent is left out, and so are the opponent's notes.
    chartNotes.opponent = !PlayStateChangeables::Optimize;
    unspawnNotes = ChartNotes::build(SONG, chartNotes);
}

void PlayState::buildSongPositionBar() {
    if (!Settings::read(Setting::songPosition)) return;
    // The bar's parts are statics or may be left from an earlier call, so old ones go before new
    // ones are added.
    remove(songPosBG);
    remove(songPosBar);
    remove(songName);
    const bool down = PlayStateChangeables::useDownscroll;
    auto self = this;
    // The bar is full one second before the end: a song of 120000 ms gets a range of 119000. With
    // 1000 divisions it moves more finely than the health bar.
    auto [frame, bar] = addFramedBar(
        *this, down ? FlxG::height * 0.9 + 45 : 10, FlxBarFillDirection::LEFT_TO_RIGHT,
        [self] { return self->songPositionBar; }, songLength - 1000, 0xFF808080, 0xFF00FF00, 1000);
    songPosBG = frame;
    songPosBar = bar;
    const std::string name = json::getString(SONG, "song");
    // Centres the name by a rough width of 10 pixels a letter: ten letters move it 50 pixels left
    // of the middle.
    songName = std::make_shared<FlxText>(songPosBG->x + songPosBG->width / 2 - name.size() * 5.0,
                                         songPosBG->y, 0, name, 16);
    if (down) songName->y -= 3;
    songName->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFFFFFF, "right", FlxTextBorderStyle::OUTLINE,
                        0xFF000000);
    songName->scrollFactor.set(0, 0);
    add(songName);
    songPosBG->setCameras({camHUD});
    songPosBar->setCameras({camHUD});
    songName->setCameras({camHUD});
}

void PlayState::readOffsetFile() {
    // The folder is one plain path component under the song data, or the StepMania song's folder.
    std::string folder;
    if (isSM && !isStoryMode) {
        folder = pathToSm;
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
    } else {
        folder = "assets/data/" + Paths::songFolder(curSong) + "/";
    }
    if (folder.empty() || !sys::FileSystem::isDirectory(folder)) {
        TRACE("No song data folder for the offset file: " + folder);
        return;
    }
    // The value is the name of the file, and its content is not read. "12.5.offset" is cut at
    // ".off" and gives 12.5. The first file found in the folder decides, so there should be only
    // one, which is what PauseSubState::moveOffsetFile aims for.
    for (const std::string& name : sys::FileSystem::readDirectory(folder)) {
        const std::string path = folder + name;
        if (sys::FileSystem::isDirectory(path)) continue;
        if (!strings::endsWith(name, ".offset")) continue;
        TRACE("Found offset file: " + path);
        const double v = parseFloat(name.substr(0, name.find(".off")));
        // A name that is no number counts as no offset.
        songOffset = std::isfinite(v) ? v : 0;
        return;
    }
    TRACE("Offset file not found. Creating one @: " + folder);
    char buf[64];
    // Fifteen digits without trailing zeros, the same format that PauseSubState uses for its
    // names; the pause menu has to find this file again to rename it.
    std::snprintf(buf, sizeof buf, "%.15g", songOffset);
    std::string error;
    if (!sys::File::saveContent(folder + buf + ".offset", "", &error))
        TRACE("Could not write the offset file: " + error);
}

// ---------------------------------------------------------------------------------------------------------
// Count-in, start and sync

void PlayState::startCountdown() {
    inCutscene = false;
    appearStaticArrows();
    if (executeModchart) {
        // The script begins only now, when the whole screen is built and its first hook can reach
        // the characters, receptors and notes.
        luaModchart = ModchartState::createModchartState();
        luaModchart->executeState("start", {ScriptValue(songFolder)});
    }
    talking = false;
    startedCountdown = true;
    // Begins five beats before the song: at 600 ms a beat that is -3000. The timer below ticks
    // five times, one beat apart, so its first tick falls at about -2400 and its last at about 0.
    songClock.set(-5 * Conductor::crochet, lastFrameClock);
    countdownTick = 0;
    startTimer = startOwnTimer(
        Conductor::crochet / 1000, [](PlayState& s, FlxTimer&) { s.countdownStep(); }, 5);
}

void PlayState::countdownStep() {
    if (dad) dad->dance();
    if (gf) gf->dance();
    if (boyfriend) boyfriend->playAnim("idle");

    const bool pixel = chartStyleIsPixel();
    static const char* normalImages[3] = {"ready", "set", "go"};
    static const char* pixelImages[3] = {"weeb/pixelUI/ready-pixel", "weeb/pixelUI/set-pixel",
                                         "weeb/pixelUI/date-pixel"};
    const std::string suffix = pixel ? "-pixel" : "";
    const Paths::Library lib = pixel ? Paths::Library("week6") : std::nullopt;
    static const char* sounds[4] = {"intro3", "intro2", "intro1", "introGo"};

    const int tick = countdownTick;
    // Tick 0 has only a sound, ticks 1 to 3 a picture and a sound, and tick 4 only makes the
    // characters move. The picture arrays are therefore read one place back.
    if (tick >= 1 && tick <= 3) {
        auto sprite = std::make_shared<FlxSprite>();
        sprite->loadGraphic(Paths::image((pixel ? pixelImages : normalImages)[tick - 1], lib));
        sprite->scrollFactor.set(0, 0);
        if (tick == 1) sprite->updateHitbox();
        if (pixel) sprite->setGraphicSize(toInt32Safe(std::floor(sprite->width * daPixelZoom)));
        if (tick == 3) sprite->updateHitbox();
        sprite->screenCenter();
        add(sprite);
        sprite->y += 100;
        TweenOptions o;
        o.ease = FlxEase::cubeInOut;
        auto weak = std::weak_ptr<FlxSprite>(sprite);
        auto self = weakSelf();
        // The sprite is handed to destroyLater, because the tween that calls this is still at work
        // on it.
        o.onComplete = [weak, self](FlxTween&) {
            auto s = weak.lock();
            auto screen = self.lock();
            if (s && screen) screen->destroyLater(s);
        };
        FlxTween::tween(sprite, {{"alpha", 0}, {"y", sprite->y}}, Conductor::crochet / 1000, o);
    }
    if (tick <= 3) FlxG::sound.play(Paths::sound(sounds[tick] + suffix), 0.6);
    ++countdownTick;
}

void PlayState::startSong() {
    // From here on update takes the position from the music and no longer adds up frame times.
    startingSong = false;
    songStarted = true;
    previousFrameTime = FlxG::game ? FlxG::game->ticks : 0;
    lastReportedPlayheadPosition = 0;

    if (useVideo)
        if (auto g = GlobalVideo::get()) g->resume();

    // gf cheers only in these songs; the beats for it are in update, and a song added here needs
    // its own line there.
    allowedToHeadbang = curSong == "Blammed" || curSong == "Bopeebo" || curSong == "Cocoa" ||
                        curSong == "Eggnog" || curSong == "Philly Nice";

    DiscordClient::changePresence(detailsText + " " + json::getString(SONG, "song") + " (" +
                                      storyDifficultyText + ") " + letterRank(accuracy),
                                  "\nAcc: " + formatNumber(HelperFunctions::truncateFloat(accuracy, 2)) +
                                      "% | Score: " + formatNumber(songScore) +
                                      " | Misses: " + formatNumber(misses),
                                  iconRPC);

    // Both tracks start from the start position as of the moment the count-in reached 0, so the song
    // runs on from the count-in without a jump (the frame is usually a little past 0 by now).
    songClock.setSource(FlxG::sound.music);
    songClock.startSource(startTime + std::max(0.0, Conductor::songPosition), vocals.get());
    unspawnNotes.erase(std::remove_if(unspawnNotes.begin(), unspawnNotes.end(),
                                      [](const NotePtr& n) { return n->strumTime < startTime; }),
                       unspawnNotes.end());
    // Used up, so restarting this song or playing the next one begins at 0.
    startTime = 0;
}

namespace {

// The presence while a song plays: the mode, song, difficulty and rank, then the score line; `state`
// begins with a line break at the start and at each resync, and without one on each step.
void reportPlaying(const PlayState& s, const std::string& lead, std::optional<double> msLeft = std::nullopt) {
    DiscordClient::changePresence(
        s.detailsText + " " + json::getString(PlayState::SONG, "song") + " (" + s.storyDifficultyText + ") " +
            letterRank(s.accuracy),
        lead + "Acc: " + formatNumber(HelperFunctions::truncateFloat(s.accuracy, 2)) +
            "% | Score: " + formatNumber(s.songScore) + " | Misses: " + formatNumber(PlayState::misses),
        s.iconRPC, msLeft.has_value(), msLeft);
}

} // namespace

void PlayState::resyncVocals() {
    // The global music object may have been replaced since the clock last took it, so it is set
    // again before the sync.
    songClock.setSource(FlxG::sound.music);
    songClock.resync(vocals.get());
    reportPlaying(*this, "\n");
}

void PlayState::stepHit() {
    MusicBeatState::stepHit();
    if (FlxG::sound.music && songStarted && !paused) {
        // Like with like: the music and the voices as heard at the frame's clock, against the frame.
        const double t = FlxG::sound.music->timeAt(songClock.frameClockMs());
        const double p = Conductor::songPosition;
        if (t > p + SongClock::kResyncMs || t < p - SongClock::kResyncMs || songClock.drifted(vocals.get()))
            resyncVocals();
    }
    if (executeModchart && luaModchart) {
        luaModchart->setVar("curStep", ScriptValue(curStep));
        luaModchart->executeState("stepHit", {ScriptValue(curStep)});
    }
    if (FlxG::sound.music) songLength = FlxG::sound.music->length();
    reportPlaying(*this, "", songLength - Conductor::songPosition);
}

// ---------------------------------------------------------------------------------------------------------
// The frame

template <class Fn>
void PlayState::eachLivingNote(Fn&& fn) {
    // By index rather than over a copy: the pass runs over every note every frame. Dormant notes are
    // still far ahead: the pass would leave them as they are.
    auto& list = notes->members;
    for (size_t i = notes->firstAwake(); i < list.size();) {
        const NotePtr& slot = list[i];
        if (!slot || !slot->exists || !slot->alive) {
            ++i;
            continue;
        }
        // Held for the call: the pass may take the note out of the group.
        NotePtr n = slot;
        fn(n);
        // The index moves on only if the slot still holds the same note. When fn has removed it,
        // the next note has moved into the slot; going on would skip that one.
        if (i < list.size() && list[i] == n) ++i;
    }
}

void PlayState::wakeNearNotes() {
    // Dormant notes are inactive and hidden already and stay so until they come this near: the usual
    // window, or longer when the notes scroll so slowly that they come into view earlier.
    const double zoom = camHUD->zoom >= 0.25 ? std::min(camHUD->zoom, 1.0) : 0.25;
    const double ahead = NoteGroup::wakeAheadMs(FlxG::height / zoom, scrollSpeedInUse(), kNoteWindowMs);
    notes->wake(Conductor::songPosition, ahead);
    // Near notes update this frame; the note pass shows them.
    const auto& list = notes->members;
    for (size_t i = notes->firstAwake(); i < list.size(); ++i) {
        const NotePtr& n = list[i];
        if (!n) continue;
        // A note a script took over is walked wherever it is.
        if (n->modifiedByLua) {
            n->active = true;
            continue;
        }
        // Positive while the note is still to come. With a window of 2650 ms, a note 3000 ms ahead
        // stays asleep and one 2000 ms ahead is active; notes that have passed stay awake for the
        // same 2650 ms.
        const double due = n->strumTime - Conductor::songPosition;
        const bool near = due >= -kNoteWindowMs && due < ahead;
        // A note coming near is placed at once: the script's hook reads it before this frame's pass.
        if (near && !n->active) placeForScript(*n);
        n->active = near;
        if (!near) n->visible = false;
    }
}

void PlayState::followTempoSegment() {
    // Segments start at 0; the count-in before it keeps the first tempo. A chart without any keeps its
    // tempo too, without asking (and logging) every frame.
    const bool lookUp = Conductor::songPosition >= 0 && !TimingStruct::AllTimings.empty();
    if (TimingStruct* seg = lookUp ? TimingStruct::getTimingAtTimestamp(Conductor::songPosition) : nullptr) {
        // The tempo is set only when it differs, so the change and its log line come once for each
        // new segment.
        if (seg->bpm != Conductor::bpm) {
            TRACE("BPM CHANGE to " + formatNumber(seg->bpm));
            Conductor::changeBPM(seg->bpm);
        }
    }
}

void PlayState::takeScrollChanges() {
    double newScroll = PlayStateChangeables::scrollSpeed;
    // The changes whose beat has come since the last frame take effect in chart order.
    size_t reached = nextScrollChange;
    // The list is sorted by beat, so it is enough to walk on from where the last frame stopped. A
    // slow frame can pass several changes at once.
    while (reached < scrollChanges.size() && !(scrollChanges[reached].position > curDecimalBeat))
        ++reached;
    const auto first = scrollChanges.begin() + static_cast<std::ptrdiff_t>(nextScrollChange);
    const auto last = scrollChanges.begin() + static_cast<std::ptrdiff_t>(reached);
    // Among changes that fall due in the same frame, the one later in the chart has the last word,
    // even if its beat is earlier: with beat 8 first in the chart and beat 4 second, the value of
    // beat 4 stays. Sorting this stretch is harmless to the search, because nextScrollChange moves
    // past it.
    std::sort(first, last, [](const ScrollChange& a, const ScrollChange& b) { return a.order < b.order; });
    for (auto it = first; it != last; ++it) {
        pastScrollChanges.push_back(it->event);
        // A change without a number keeps the speed reached so far.
        const double v = json::getNumber(it->event, "value", newScroll);
        TRACE("SCROLL SPEED CHANGE to " + formatNumber(v));
        newScroll = v;
    }
    nextScrollChange = reached;
    PlayStateChangeables::scrollSpeed = newScroll;
}

void PlayState::update(double elapsed) {
    VideoOpener::deliver();
    // The position comes first, because the three steps after it compare notes and segments with
    // it. Moving one of them above this line would make it work with the last frame's time.
    frameSongClock();
    if (generatedMusic) wakeNearNotes();
    followTempoSegment();
    takeScrollChanges();

    if (PlayStateChangeables::botPlay && FlxG::keys.justPressed(FlxKey::ONE))
        camHUD->visible = !camHUD->visible;

    // A video that has played to its end is taken off the screen. removedVideo keeps this from
    // being done again in each later frame.
    if (useVideo && !stopUpdate && !removedVideo)
        if (auto g = GlobalVideo::get(); g && g->ended) removeVideo(false);

    if (executeModchart && luaModchart && songStarted) {
        // The script gets the current values before its hook runs, and its answers are read right
        // after. It can close itself inside the hook, hence the question before applyScriptFrame.
        luaModchart->setVar("songPos", ScriptValue(Conductor::songPosition));
        luaModchart->setVar("hudZoom", ScriptValue(camHUD->zoom));
        luaModchart->setVar("curBeat", ScriptValue(HelperFunctions::truncateFloat(curDecimalBeat, 3)));
        luaModchart->setVar("cameraZoom", ScriptValue(camGame->zoom));
        luaModchart->executeState("update", {ScriptValue(elapsed)});
        if (!luaModchart->closed()) applyScriptFrame(elapsed);
        // The two note cameras lie over the HUD and have to copy its zoom, place and angle, or the
        // notes would come away from their receptors.
        camNotes->zoom = camSustains->zoom = camHUD->zoom;
        camNotes->x = camSustains->x = camHUD->x;
        camNotes->y = camSustains->y = camHUD->y;
        camNotes->angle = camSustains->angle = camHUD->angle;
    }

    {
        const double clock = FlxG::game ? FlxG::game->ticks : 0;
        // Holds the tick of each recent hit, newest first, so the old ones sit at the back. At
        // tick 5000 an entry of 3999 goes and one of 4000 stays; what is left is the number of
        // hits in the last second.
        while (!notesHitArray.empty() && notesHitArray.back() + 1000 < clock)
            notesHitArray.pop_back();
        nps = static_cast<int>(notesHitArray.size());
        maxNPS = std::max(maxNPS, nps);
    }

    if (FlxG::keys.justPressed(FlxKey::NINE)) iconP1->swapOldIcon();

    stageProps->update(elapsed);

    MusicBeatState::update(elapsed);

    scoreTxt->setText(
        Ratings::CalculateRanking(songScore, songScoreDef, nps, maxNPS, accuracy, counts(), loadRep));
    // Moves the text left by half its estimated width, taking each letter to be as wide as the
    // frame is high: 40 letters at a height of 20 give originalX - 400 + 335.
    scoreTxt->x = originalX - (scoreTxt->text().size() * scoreTxt->frameHeight) / 2.0 + 335;

    std::shared_ptr<Controls> controls = playerControls();
    // Pausing needs a count-in that has begun. endSong clears canPause, and cannotDie is set on
    // the way to the chart editor, so neither exit can be interrupted by the pause menu.
    if (controls && controls->PAUSE() && startedCountdown && canPause && !cannotDie) {
        persistentUpdate = false;
        persistentDraw = true;
        // Set before openSubState, which looks at it to decide whether the music and the count-in
        // timer stop.
        paused = true;
        // The chance is given in percent, so about one pause in a thousand goes to the other
        // screen.
        if (FlxG::random.bool_(0.1)) {
            TRACE("GITAROO MAN EASTER EGG");
            FlxG::switchState(std::make_shared<GitarooPause>());
            clean();
        } else {
            openSubState(std::make_shared<PauseSubState>(boyfriend->x - camGame->scroll.x,
                                                         boyfriend->y - camGame->scroll.y));
        }
    }

    if (FlxG::keys.justPressed(FlxKey::SEVEN) && songStarted) {
        if (useVideo) {
            removeVideo(true);
            removeFocusHandlers();
        }
        // The rest of this frame still runs after the switch, and this keeps it from opening the
        // death screen.
        cannotDie = true;
        DiscordClient::changePresence("Chart Editor", "", "", true);
        FlxG::switchState(std::make_shared<ChartingState>());
        clean();
        // The listeners sit on the stage, so keys typed in the chart editor would still reach this
        // song if they were left in place.
        for (auto h : stageListeners)
            openfl::Lib::stage().removeEventListener(h);
        stageListeners.clear();
        if (luaModchart) {
            luaModchart->die();
            luaModchart = nullptr;
        }
    }

    for (auto* icon : {iconP1.get(), iconP2.get()}) {
        // Each frame brings the icons halfway back to 150 pixels: after a beat has widened one to
        // 180, it goes to 165, then to about 157. The hitbox has to follow, because the places
        // below use the width.
        icon->setGraphicSize(toInt32Safe(FlxMath::lerp(150, icon->width, 0.5)));
        icon->updateHitbox();
    }
    crumbleEffect->updateHitbox();
    // The share of the bar that lies left of the point where the two fills meet. Health 1.5 of 2
    // is 75 percent and gives 25, so the point lies a quarter in from the left. Each icon reaches
    // 26 pixels across it.
    const double p = FlxMath::remapToRange(healthBar->percent(), 0, 100, 100, 0);
    iconP1->x = healthBar->x + healthBar->width * p * 0.01 - 26;
    iconP2->x = healthBar->x + healthBar->width * p * 0.01 - (iconP2->width - 26);
    crumbleEffect->x = healthBar->x + healthBar->width * p * 0.01 - 117;

    if (passDrevmaw) {
        // The scale is set again in each frame, because the resizing above has just overwritten
        // it; the lift of 20 pixels must happen once and has the flag for that.
        iconP2->scale.set(0.95, 0.95);
        if (!IconOffsetApplied) {
            iconP2->y -= 20;
            IconOffsetApplied = true;
        }
    }

    // Only the upper limit is applied here; falling to 0 or below is handled further down as the
    // end of the run.
    if (health > 2) health = 2;
    // Frame 1 is used for the losing side: the player's icon below 20 percent of health, the
    // opponent's above 80.
    iconP1->animation.setCurFrame(healthBar->percent() < 20 ? 1 : 0);
    iconP2->animation.setCurFrame(healthBar->percent() > 80 ? 1 : 0);

    if (startingSong) {
        if (startedCountdown) {
            // No music plays during the count-in, so the position grows by the length of the
            // frame. The frame that reaches 0 starts the song and is usually a few milliseconds
            // past it.
            songClock.set(Conductor::songPosition + FlxG::elapsed * 1000, lastFrameClock);
            songClock.setRunning(true);
            if (Conductor::songPosition >= 0) startSong();
        }
    } else {
        // The song's bar reads this field through its function.
        songPositionBar = Conductor::songPosition;
        if (!paused) {
            const int ticks = FlxG::game ? FlxG::game->ticks : 0;
            songTime += ticks - previousFrameTime;
            previousFrameTime = ticks;
            if (Conductor::lastSongPos != Conductor::songPosition) {
                songTime = (songTime + Conductor::songPosition) / 2;
                Conductor::lastSongPos = Conductor::songPosition;
            }
        }
    }

    // Past the chart's last section the song still plays, and its notes stay hittable.
    if (generatedMusic) collectClosestNotes();
    if (generatedMusic) {
        if (const json::Value* section = sectionAt(curStep / 16)) {
            if (allowedToHeadbang) {
                const std::string ga = gf->currentAnim();
                if (ga == "danceLeft" || ga == "danceRight" || ga == "idle") {
                    const int b = curBeat;
                    int cue = -1; // -1 outside the range, 0 a range beat, 1 a cue beat
                    if (curSong == "Blammed" && b >= 31 && b < 190 && !(b >= 90 && b < 129))
                        cue = b % 4 == 2;
                    else if (curSong == "Bopeebo" && b >= 6 && b < 130)
                        cue = b % 8 == 7;
                    else if (curSong == "Cocoa" && (b < 65 || (b >= 131 && b < 145)))
                        cue = b % 16 == 15;
                    else if (curSong == "Eggnog" && b >= 11 && b < 220 && b != 111)
                        cue = b % 8 == 7;
                    else if (curSong == "Philly Nice" && b < 250 && b != 184 && b != 216)
                        cue = b % 16 == 8;
                    // update sees the same beat in many frames, so the flag lets the cheer start
                    // once. A range beat that is no cue clears it for the next one; outside the
                    // range it stays as it was. In "Blammed", beat 34 is a cue, as 34 % 4 is 2.
                    if (cue == 1 && !triggeredAlready) {
                        gf->playAnim("cheer");
                        triggeredAlready = true;
                    } else if (cue == 0) {
                        triggeredAlready = false;
                    }
                }
            }
            if (luaModchart)
                luaModchart->setVar("mustHit", ScriptValue(json::getBool(*section, "mustHitSection")));
            followSinger();
        }
    }

    if (camZooming) {
        double zoom = Settings::read(Setting::zoom).value_or(1);
        // A zoom setting outside 0.8 to 1.2 is pulled in and also written back, so the saved value
        // is corrected the first time it is used.
        const double clamped = std::clamp(zoom, 0.8, 1.2);
        if (clamped != zoom) Settings::writeFloat(Setting::zoom, clamped);
        // Keeps 95 percent of the distance each frame, so a beat's push dies away smoothly: 1.015
        // towards 1 becomes 1.01425. With a mod chart the HUD settles at 1 and not at the player's
        // zoom, so scripts start from a known size.
        camGame->zoom = FlxMath::lerp(defaultCamZoom, camGame->zoom, 0.95);
        camHUD->zoom = executeModchart ? FlxMath::lerp(1, camHUD->zoom, 0.95)
                                       : FlxMath::lerp(clamped, camHUD->zoom, 0.95);
        camNotes->zoom = camSustains->zoom = camHUD->zoom;
    }

    if (curSong == "Fresh") {
        if (curBeat == 16) {
            camZooming = true;
            // gf dances when the beat divides by this number, so 2 makes her move on every second
            // beat.
            gfSpeed = 2;
        } else if (curBeat == 48 || curBeat == 112) {
            gfSpeed = 1;
        } else if (curBeat == 80) {
            gfSpeed = 2;
        }
    }
    if (curSong == "Bopeebo" && (curBeat == 128 || curBeat == 129 || curBeat == 130)) vocals->volume = 0;

    if (health <= 0 && !cannotDie) {
        // A run that used the time jump does not end here; it goes on with health 1.
        if (usedTimeTravel)
            health = 1;
        else
            openDeath();
    }
    if (!inCutscene && Settings::read(Setting::resetButton) && FlxG::keys.justPressed(FlxKey::R)) openDeath();

    if (generatedMusic) passNotes();

    if (Settings::read(Setting::cpuStrums)) {
        auto release = [](const std::shared_ptr<FlxSprite>& s) {
            if (s->animation.finished()) {
                s->animation.play("static");
                s->centerOffsets();
            }
        };
        // The opponent's receptors return to rest when their animation is done. The player's do so
        // here only for the automatic player, because otherwise animatePlayerStrums follows the
        // keys.
        cpuStrums->forEach(release);
        if (PlayStateChangeables::botPlay) playerStrums->forEach(release);
    }

    // Presses and held keys come after the note pass, so they see notes placed for this frame.
    if (!inCutscene && songStarted) keyShit();
    // Last, because the walks above may still have used notes that were already off the screen.
    flushDestroyed();
}

void PlayState::frameSongClock() {
    lastFrameClock = SongClock::frameClockNow();
    // Once the song has started the frame shows it as heard at its clock; the count-in moves at the
    // end of the frame, as it always has.
    if (songStarted) songClock.frame(lastFrameClock);
}

std::vector<PlayState::NotePtr> PlayState::hittableAt(double songTime) const {
    // Asks each note about the given time instead of trusting canBeHit, which was worked out for a
    // frame. The result is a list of its own, so the caller may remove notes while using it.
    std::vector<NotePtr> found;
    const auto& list = notes->members;
    for (size_t i = notes->firstAwake(); i < list.size(); ++i)
        if (const NotePtr& n = list[i]; n && n->exists && n->alive && n->mustPress && !n->tooLate &&
                                        !n->wasGoodHit && n->inWindowAt(songTime))
            found.push_back(n);
    // Exact strum times, ties in group order.
    std::stable_sort(found.begin(), found.end(),
                     [](const NotePtr& a, const NotePtr& b) { return a->strumTime < b->strumTime; });
    return found;
}

void PlayState::collectClosestNotes() {
    // Rebuilt once a frame for pad presses and for the search for stacked notes. Between frames it
    // has to be kept right by hand: whoever takes a note out of the group must take it out of here
    // too, as removeNote does.
    closestNotes.clear();
    const auto& list = notes->members;
    for (size_t i = notes->firstAwake(); i < list.size(); ++i)
        if (const NotePtr& n = list[i];
            n && n->exists && n->alive && n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit)
            closestNotes.push_back(n);
    // Exact strum times, ties in group order.
    std::stable_sort(closestNotes.begin(), closestNotes.end(),
                     [](const NotePtr& a, const NotePtr& b) { return a->strumTime < b->strumTime; });
}

void PlayState::passNotes() {
    // Keys and speed are read once for the whole pass, so all notes of a frame are treated alike.
    // Without a player one, no lane counts as held.
    std::array<bool, 4> held{};
    if (std::shared_ptr<Controls> controls = playerControls())
        held = {controls->LEFT(), controls->DOWN(), controls->UP(), controls->RIGHT()};
    passSpeed = scrollSpeedInUse();
    eachLivingNote([this, &held](const NotePtr& n) { notePass(n, held); });
}

void PlayState::applyScriptFrame(double elapsed) {
    for (const auto& [id, wiggle] : luaModchart->luaWiggles) {
        TRACE("wiggle le gaming");
        if (wiggle) wiggle->update(elapsed);
    }
    auto angle = [](const char* name) {
        // A variable that the script has not set, or that is no number, counts as 0, so the
        // cameras stand straight.
        return luaModchart->getFrameVar(name, "float").number().value_or(0);
    };
    camGame->angle = angle("cameraAngle");
    camHUD->angle = angle("camHudAngle");
    const bool hudShown = !ModchartState::isSet(luaModchart->getFrameVar("showOnlyStrums", "bool"));
    for (FlxBasic* piece :
         std::initializer_list<FlxBasic*>{healthBarBG.get(), healthBar.get(), iconP1.get(), iconP2.get(),
                                          brylEngineWatermark.get(), scoreTxt.get()})
        if (piece) piece->visible = hudShown;
    // The first switch works on the first four sprites of strumLineNotes, the second on the
    // player's own row.
    const bool first = ModchartState::isSet(luaModchart->getFrameVar("strumLine1Visible", "bool"));
    const bool second = ModchartState::isSet(luaModchart->getFrameVar("strumLine2Visible", "bool"));
    for (int i = 0; i < 4; ++i) {
        if (strumLineNotes)
            if (auto arrow = (*strumLineNotes)[i]) arrow->visible = first;
        if (playerStrums)
            if (auto arrow = (*playerStrums)[i]) arrow->visible = second;
    }
}

void PlayState::followSinger() {
    const json::Value* section = sectionAt(curStep / 16);
    if (!section) return;
    const bool mustHit = json::getBool(*section, "mustHitSection");
    double ox = 0, oy = 0;
    auto readOffsets = [&ox, &oy] {
        if (!luaModchart) return;
        // Offsets are cut to whole pixels.
        ox = toInt32Safe(luaModchart->getFrameVar("followXOffset", "float").number().value_or(0));
        oy = toInt32Safe(luaModchart->getFrameVar("followYOffset", "float").number().value_or(0));
    };
    // The camera's x tells whether it already stands at this singer. While it is at the middle
    // plus 150, nothing moves and the script's turn hook is not called again.
    if (!mustHit && camFollow->x != dad->getMidpoint().x + 150) {
        readOffsets();
        const FlxPoint mid = dad->getMidpoint();
        camFollow->setPosition(mid.x + 150 + ox, mid.y - 100 + oy);
        if (luaModchart) luaModchart->executeState("playerTwoTurn", {});
        const std::string& c = dad->curCharacter;
        // Some characters and stages need another framing. These lines set an axis outright, so
        // the script's offset on that axis no longer counts for them.
        if (c == "mom" || c == "mom-car") camFollow->y = mid.y;
        if (c == "senpai" || c == "senpai-angry") {
            camFollow->y = mid.y - 430;
            camFollow->x = mid.x - 100;
        }
    }
    if (mustHit && camFollow->x != boyfriend->getMidpoint().x - 100) {
        readOffsets();
        const FlxPoint mid = boyfriend->getMidpoint();
        camFollow->setPosition(mid.x - 100 + ox, mid.y - 100 + oy);
        if (luaModchart) luaModchart->executeState("playerOneTurn", {});
        if (curStage == "limo") camFollow->x = mid.x - 300;
        if (curStage == "mall") camFollow->y = mid.y - 200;
        if (curStage == "school" || curStage == "schoolEvil") {
            camFollow->x = mid.x - 200;
            camFollow->y = mid.y - 200;
        }
    }
}

void PlayState::openDeath() {
    // From now on noteMiss returns at once, so late notes cannot change the counts of a run that
    // is over.
    boyfriend->stunned = true;
    persistentUpdate = false;
    persistentDraw = false;
    // Has to be set before openSubState, which then also stops the count-in timer.
    paused = true;
    vocals->stop();
    if (FlxG::sound.music) FlxG::sound.music->stop();
    openSubState(std::make_shared<GameOverSubstate>(boyfriend->x - camGame->scroll.x,
                                                    boyfriend->y - camGame->scroll.y));
    DiscordClient::changePresence("GAME OVER -- " + json::getString(SONG, "song") + " (" +
                                      storyDifficultyText + ") " + letterRank(accuracy),
                                  "\nAcc: " + formatNumber(HelperFunctions::truncateFloat(accuracy, 2)) +
                                      "% | Score: " + formatNumber(songScore) +
                                      " | Misses: " + formatNumber(misses),
                                  iconRPC);
}

void PlayState::removeNote(const NotePtr& note, bool destroy) {
    // Takes a note out of play at once: out of the group, and out of closestNotes so that a second
    // press in the same frame cannot hit it again. The caller has to hold a pointer of its own; a
    // reference to a slot in either list would change while the lists are being edited.
    note->kill();
    notes->remove(note, true);
    closestNotes.erase(std::remove(closestNotes.begin(), closestNotes.end(), note), closestNotes.end());
    if (destroy) destroyLater(note);
}

void PlayState::confirmStrum(const std::shared_ptr<FlxSprite>& strum, const NotePtr& note) {
    if (std::abs(note->noteData) == strum->ID) strum->animation.play("confirm", true);
    // Called for the whole row. Each receptor is centred anew, then the one showing "confirm" is
    // shifted by 13 pixels, as that picture is larger; pixel receptors do without the shift.
    strum->centerOffsets();
    if (strum->animation.name() == "confirm" && !passPixel) {
        strum->offset.x -= 13;
        strum->offset.y -= 13;
    }
}

void PlayState::notePass(const NotePtr& daNote, const std::array<bool, 4>& held) {
    // A note not yet near the screen stays hidden where it is until it comes into the window.
    if (!daNote->active && daNote->strumTime - Conductor::songPosition >= kNoteWindowMs) return;
    // The order matters: the note is placed first, since clipping depends on its y, and hits of
    // the opponent come before the sideways placing, as such a note is gone afterwards. Each step
    // that removes the note has to return at once.
    FlxSprite* refStrum = receptorAt(daNote->mustPress ? *playerStrums : *strumLineNotes, *daNote);
    showNote(*daNote, refStrum);
    // Without a receptor there is nothing to measure from, so only the note's visibility has been
    // settled.
    if (!refStrum) return;
    if (!daNote->modifiedByLua) {
        scrollToReceptor(*daNote, *refStrum, passSpeed);
        if (daNote->isSustainNote) clipHoldPiece(*daNote, held);
    }
    if (!daNote->mustPress && daNote->wasGoodHit) {
        opponentHits(daNote);
        return;
    }
    followReceptor(*daNote, *refStrum);
    // A hold piece that was played stays on screen until its own time has come, so the trail runs
    // into the receptor instead of vanishing early.
    if (daNote->isSustainNote && daNote->wasGoodHit && Conductor::songPosition >= daNote->strumTime) {
        removeNote(daNote, true);
        return;
    }
    if (daNote->mustPress && daNote->tooLate) passUnhit(daNote);
}

FlxSprite* PlayState::receptorAt(const SpriteGroup& row, const Note& note) {
    // A raw pointer: the receptors outlive the pass, and this runs for every near note every frame.
    const size_t lane = Judgement::laneIndex(note.noteData);
    return lane < row.members.size() ? row.members[lane].get() : nullptr;
}

void PlayState::showNote(Note& note, const FlxSprite* strum) {
    note.active = !note.tooLate;
    // A note bound to its receptor is hidden along with it, which is how a script's hidden row
    // hides its notes. Other notes are shown until they are too late.
    note.visible = strum && followsReceptor(note) ? strum->visible : !note.tooLate;
}

bool PlayState::followsReceptor(const Note& note) {
    // Tells whether the receptor decides the note's x and angle. A note taken over by a script is
    // left alone, and so is one the opponent has already played.
    return (note.mustPress || !note.wasGoodHit) && !note.modifiedByLua;
}

void PlayState::scrollToReceptor(Note& note, const FlxSprite& strum, double speed) {
    // 0.45 pixels a millisecond at speed 1, negative while the note is still to come. A note 1000
    // ms ahead at speed 2 gives -900: it stands 900 pixels below its receptor with upscroll and
    // 900 above with downscroll, apart from noteYOff.
    const double travel = 0.45 * (Conductor::songPosition - note.strumTime) * speed;
    if (PlayStateChangeables::useDownscroll) {
        note.y = strum.y + travel - note.noteYOff;
        if (note.isSustainNote) {
            // With downscroll the end piece is placed by the height of the piece before it, so
            // that the two join; the other pieces move by half their own height.
            if (strings::endsWith(note.animation.name(), "end") && note.prevNote)
                note.y += note.prevNote->height;
            else
                note.y += note.height / 2;
        }
    } else {
        note.y = strum.y - travel + note.noteYOff;
        if (note.isSustainNote) note.y -= note.height / 2;
    }
}

void PlayState::clipHoldPiece(Note& note, const std::array<bool, 4>& held) {
    FlxSprite* lineStrum = receptorAt(*strumLineNotes, note);
    const double clipLine = (lineStrum ? lineStrum->y : strumLine->y) + kHalfWidth;
    bool clip = true;
    if (!PlayStateChangeables::botPlay) {
        // A hold that the player is not playing is not cut off at the receptor but runs on past it
        // in full, so the player sees that it was missed.
        const bool leftAlone = note.mustPress && !note.wasGoodHit && !note.prevNote->wasGoodHit &&
                               (!held[Judgement::laneIndex(note.noteData)] || note.tooLate);
        const double line = strumLine->y + kHalfWidth;
        // Scaled pictures are shifted by their offset, so the edge that meets the line has to be
        // worked out with the scale.
        const bool past = PlayStateChangeables::useDownscroll
                              ? note.y - note.offset.y * note.scale.y + note.height >= line
                              : note.y + note.offset.y * note.scale.y <= line;
        clip = !leftAlone && past;
    }
    if (!clip) return;
    FlxRect r;
    if (PlayStateChangeables::useDownscroll) {
        r = FlxRect(0, 0, note.frameWidth * 2, note.frameHeight * 2);
        // The rectangle counts in unscaled picture pixels, hence the division. With upscroll, a
        // line at 106, a note at 86 and a scale of 0.5, the cut is 20 / 0.5 = 40 picture pixels
        // from the top. With downscroll the part below the line goes instead, so the height is set
        // first and y follows from it.
        r.height = (clipLine - note.y) / note.scale.y;
        r.y = note.frameHeight - r.height;
    } else {
        r = FlxRect(0, 0, note.width / note.scale.x, note.height / note.scale.y);
        r.y = (clipLine - note.y) / note.scale.y;
        r.height -= r.y;
    }
    note.clipRect = r;
}

void PlayState::opponentHits(const NotePtr& daNote) {
    // The camera's beat zoom begins with the opponent's first note, except in the tutorial.
    if (!passTutorial) camZooming = true;
    std::string altAnim;
    if (const json::Value* s = sectionAt(curStep / 16); s && json::getBool(*s, "p1AltAnim")) altAnim = "-alt";
    if (daNote->isAlt) {
        altAnim = "-alt";
        TRACE("YOO WTF THIS IS AN ALT NOTE????");
    }
    auto parent = daNote->parent;
    // The last piece of a hold is removed without singing again, so the animation does not restart
    // at the very end. With four children, the piece with spotInLine 3 is the last.
    const bool lastPiece =
        !daNote->isParent && parent && daNote->spotInLine == static_cast<int>(parent->children.size()) - 1;
    if (!lastPiece) {
        dad->playAnim("sing" + dataSuffix[Judgement::laneIndex(daNote->noteData)] + altAnim, true);
        if (Settings::read(Setting::cpuStrums))
            cpuStrums->forEach([&](const std::shared_ptr<FlxSprite>& s) { confirmStrum(s, daNote); });
        if (luaModchart)
            luaModchart->executeState("playerTwoSing", {ScriptValue(std::abs(daNote->noteData)),
                                                        ScriptValue(Conductor::songPosition)});
        dad->holdTimer = 0;
        // A miss silences the voices; the opponent's next note brings them back.
        if (json::getBool(SONG, "needsVoices")) vocals->volume = 1;
    }
    daNote->active = false;
    removeNote(daNote, true);
}

Note* PlayState::scriptNote(int index) const {
    // The index counts in the group's present order. Sorting on a beat or removing a note changes
    // that order, so a script should not keep an index for long. Out of range gives null.
    if (!notes || index < 0 || static_cast<size_t>(index) >= notes->members.size()) return nullptr;
    return notes->members[static_cast<size_t>(index)].get();
}

void PlayState::placeForScript(Note& note) {
    // Only notes the pass skipped are inactive: the dormant ones, those far ahead and those gone by.
    if (note.modifiedByLua || note.active) return;
    const SpriteGroup* row = note.mustPress ? playerStrums.get() : strumLineNotes.get();
    FlxSprite* strum = row ? receptorAt(*row, note) : nullptr;
    if (!strum) return;
    const bool shown = note.visible;
    // Uses the speed of this moment and not passSpeed, which still belongs to the last pass.
    scrollToReceptor(note, *strum, scrollSpeedInUse());
    // Only where the pass would set x from the receptor: otherwise a hold piece's shift would pile up.
    if (followsReceptor(note)) followReceptor(note, *strum);
    note.visible = shown;
}

Note* PlayState::takeOverNote(int index) {
    Note* note = scriptNote(index);
    if (!note) return nullptr;
    // A sleeping note has an old position. It is put where the pass would have put it before the
    // flag below is set, because placeForScript leaves notes alone that a script already owns.
    if (!note->modifiedByLua && !note->active) {
        placeForScript(*note);
        note->visible = !note->tooLate;
    }
    note->active = true;
    note->modifiedByLua = true;
    // The walks begin at the first awake note, so the group has to wake from here on; otherwise a
    // note taken over far ahead would not be reached.
    notes->wakeFrom(static_cast<size_t>(index));
    return note;
}

void PlayState::followReceptor(Note& note, const FlxSprite& strum) {
    if (followsReceptor(note)) {
        note.x = strum.x;
        // Only pieces of a hold still in play take the receptor's alpha, so a dropped hold keeps
        // its faded look.
        if (note.sustainActive && executeModchart) note.alpha = static_cast<double>(strum.alpha);
        note.modAngle = strum.angle;
    }
    if (note.isSustainNote) {
        // Centres the narrow piece under the wider arrow: a width of 50 shifts it by 45, in pixel
        // style by 34. It adds to x, so x must have been set from the receptor just before.
        note.x += note.width / 2 + 20;
        if (passPixel) note.x -= 11;
    }
}

void PlayState::passUnhit(const NotePtr& daNote) {
    // Three cases: a hold piece that was played is only cleared away, a hold piece found in the
    // replay counts as hit, and everything else is a miss that silences the voices and costs
    // health.
    if (daNote->isSustainNote && daNote->wasGoodHit) {
        daNote->kill();
        notes->remove(daNote, true);
    } else if (loadRep && daNote->isSustainNote && findByTime(daNote->strumTime)) {
        totalNotesHit += 1;
    } else {
        vocals->volume = 0;
        if (theFunne && !daNote->isSustainNote) {
            // The automatic player does not miss: a note that slipped past is played now.
            if (PlayStateChangeables::botPlay)
                goodNoteHit(daNote);
            else
                noteMiss(daNote->noteData, daNote);
        }
        takeHoldToll(*daNote);
        if (curSong == "Quenfunk") {
            TRACE("Instakill");
            health = 0;
        }
    }
    daNote->visible = false;
    daNote->kill();
    notes->remove(daNote, true);
    // The note has left the group, so it must not stay among the notes a press can choose.
    closestNotes.erase(std::remove(closestNotes.begin(), closestNotes.end(), daNote), closestNotes.end());
}

void PlayState::takeHoldToll(const Note& note) {
    auto parent = note.parent;
    // A missed head costs 0.15 and drops the whole hold. A piece let go in the middle costs 0.25,
    // or 0.2 in a replay, and drops the rest. Anything else, such as a single note or a piece of a
    // hold already dropped, costs 0.2.
    if (note.isParent) {
        health -= 0.15;
        TRACE("hold fell over at the start");
        dropHold(note);
    } else if (note.isSustainNote && !note.wasGoodHit && note.sustainActive && parent &&
               note.spotInLine != static_cast<int>(parent->children.size())) {
        health -= loadRep ? 0.2 : 0.25;
        TRACE("hold fell over at " + formatNumber(note.spotInLine));
        dropHold(*parent);
        // Counted only if the head was hit; a missed head has already been counted on its own.
        if (parent->wasGoodHit) misses++;
        updateAccuracy();
    } else {
        health -= 0.2;
    }
}

void PlayState::dropHold(const Note& head) {
    // The head holds its pieces weakly, so those already gone are skipped. Fading shows the player
    // that the hold is lost, and with sustainActive off, holding the key no longer plays it.
    for (auto& w : head.children)
        if (auto c = w.lock()) {
            c->alpha = 0.3;
            c->sustainActive = false;
        }
}

// ---------------------------------------------------------------------------------------------------------
// Beats

void PlayState::beatHit() {
    MusicBeatState::beatHit();
    // Sorted on beats and not in every frame; the order changes little between them.
    if (generatedMusic) sortNotesForTheBeat();
    if (executeModchart && luaModchart) luaModchart->executeState("beatHit", {ScriptValue(curBeat)});
    const json::Value* section = sectionAt(curStep / 16);
    opponentDance(section);
    wiggleShit->update(Conductor::crochet);
    if (Settings::read(Setting::camzoom)) beatZoom();
    bounceIcons();
    // The setter for scripts keeps gfSpeed at 1 or more, which this remainder relies on.
    if (curBeat % gfSpeed == 0) gf->dance();
    playerIdle(section);
    songBeatEvents();
    stageProps->beatHit(curBeat);
}

void PlayState::sortNotesForTheBeat() {
    const bool down = PlayStateChangeables::useDownscroll;
    // Only awake notes are sorted. The sleeping ones are far ahead and keep their place.
    notes->sortAwake([down](int, const NotePtr& a, const NotePtr& b) {
        // Upscroll: descending y; downscroll: ascending; so the note nearest its receptor comes last.
        if (a->y == b->y) return 0;
        return down ? (a->y < b->y ? -1 : 1) : (a->y > b->y ? -1 : 1);
    });
}

void PlayState::opponentDance(const json::Value* section) {
    // In the tutorial gf is the opponent. While the player sings she dances normally; on her own
    // turn she leans left on the first two beats of four and right on the other two.
    if (curSong == "Tutorial" && dad->curCharacter == "gf" && section) {
        if (json::getBool(*section, "mustHitSection"))
            dad->dance();
        else if (curBeat == 73 || curBeat % 4 == 0 || curBeat % 4 == 1)
            dad->playAnim("danceLeft", true);
        else
            dad->playAnim("danceRight", true);
    }
    // An opponent who is singing is not interrupted. Without idleToBeat the dance comes on each
    // beat, with it only on beats that divide by idleBeat; "spooky" moves on each beat either way.
    if (section && !strings::startsWith(dad->currentAnim(), "sing") && dad->curCharacter != "gf" &&
        (curBeat % idleBeat == 0 || !idleToBeat || dad->curCharacter == "spooky"))
        dad->dance(idleToBeat, json::getBool(*section, "p1AltAnim"));
}

void PlayState::beatZoom() {
    // This song zooms on every beat from 168 to 199. The general push below still applies, so beat
    // 172 gets both: 0.03 for the game and 0.06 for the HUD, if the limit of 1.35 allows it.
    if (strings::toLower(curSong) == "milf" && curBeat >= 168 && curBeat < 200 && camZooming &&
        camGame->zoom < 1.35) {
        camGame->zoom += 0.015;
        camHUD->zoom += 0.03;
    }
    if (camZooming && camGame->zoom < 1.35 && curBeat % 4 == 0) {
        camGame->zoom += 0.015;
        camHUD->zoom += 0.03;
    }
}

void PlayState::bounceIcons() {
    for (auto* icon : {iconP1.get(), iconP2.get()})
        icon->setGraphicSize(toInt32Safe(icon->width + 30));
    iconP1->updateHitbox();
    iconP2->updateHitbox();
}

void PlayState::playerIdle(const json::Value* section) {
    if (strings::startsWith(boyfriend->currentAnim(), "sing") || (curBeat % idleBeat != 0 && idleToBeat))
        return;
    // The other idle needs both the section's wish and a character that has it; otherwise the
    // plain one is played.
    const bool alt =
        section && json::getBool(*section, "p2AltAnim") && boyfriend->animation.exists("idle-alt");
    boyfriend->playAnim(alt ? "idle-alt" : "idle", idleToBeat);
}

void PlayState::songBeatEvents() {
    if (curSong == "Bopeebo" && curBeat % 8 == 7) boyfriend->playAnim("hey", true);
    // Fires on beats 31 and 47, the last beats of two groups of 16.
    if (passTutorial && dad->curCharacter == "gf" && curBeat % 16 == 15 && curBeat > 16 && curBeat < 48) {
        boyfriend->playAnim("hey", true);
        dad->playAnim("cheer", true);
    }
    if (curSong == "Pharaoh-Fury" && curBeat == 448) camGame->shake(0.03, 2);
    if (curSong == "Midlife-Tantrum" && curBeat == 290) {
        quenlorVanish();
        camGame->shake(0.03, 1.3);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Overlays

void PlayState::openSubState(std::shared_ptr<FlxSubState> sub) {
    // paused tells the overlays that stop the song from others, so callers set it before opening.
    // The count-in timer has to stop too, or the song would begin behind the menu.
    if (paused) {
        if (FlxG::sound.music) {
            FlxG::sound.music->pause();
            vocals->pause();
        }
        DiscordClient::changePresence("PAUSED on " + json::getString(SONG, "song") + " (" +
                                          storyDifficultyText + ") " + letterRank(accuracy),
                                      "Acc: " + formatNumber(HelperFunctions::truncateFloat(accuracy, 2)) +
                                          "% | Score: " + formatNumber(songScore) +
                                          " | Misses: " + formatNumber(misses),
                                      iconRPC);
        if (startTimer && !startTimer->finished) startTimer->active = false;
    }
    MusicBeatState::openSubState(std::move(sub));
}

void PlayState::closeSubState() {
    if (paused) {
        // During the count-in there is no music to bring back into step, so only the timer goes
        // on.
        if (FlxG::sound.music && !startingSong) resyncVocals();
        if (startTimer && !startTimer->finished) startTimer->active = true;
        paused = false;
        const std::string state = "\nAcc: " + formatNumber(HelperFunctions::truncateFloat(accuracy, 2)) +
                                  "% | Score: " + formatNumber(songScore) +
                                  " | Misses: " + formatNumber(misses);
        if (startTimer && startTimer->finished)
            DiscordClient::changePresence(detailsText + " " + json::getString(SONG, "song") + " (" +
                                              storyDifficultyText + ") " + letterRank(accuracy),
                                          state, iconRPC, true, songLength - Conductor::songPosition);
        else
            DiscordClient::changePresence(detailsText,
                                          json::getString(SONG, "song") + " (" + storyDifficultyText + ") " +
                                              letterRank(accuracy),
                                          iconRPC);
    }
    MusicBeatState::closeSubState();
}

void PlayState::addObject(std::shared_ptr<FlxBasic> object) { add(std::move(object)); }

void PlayState::backgroundVideo(const std::string& source) {
    useVideo = true;

    auto& window = lime::Application::current().window;
    // A second video in the same song would otherwise leave the old handler in place, and losing
    // the window would be handled twice.
    removeFocusHandlers();
    std::weak_ptr<PlayState> self = weakSelf();
    focusOutHandle = window.onFocusOut.add([self] {
        if (auto s = self.lock()) s->focusOut();
    });
    focusInHandle = window.onFocusIn.add([] {});

    // A video already playing goes first; stopping libVLC waits for its threads, so the worker does that.
    auto earlier = GlobalVideo::get();
    if (earlier) earlier->retirePlayer();
    if (webmHandler && webmHandler != earlier) webmHandler->retirePlayer();

    auto handler = std::make_shared<WebmHandler>();
    handler->source("assets/videos/daWeirdVid/dontDelete.webm");
    webmHandler = handler;
    // Made the current video before the opening starts, because stillHere compares the global one
    // with this handler.
    GlobalVideo::setWebm(handler);
    handler->clearPause();

    if (videoSprite) remove(videoSprite);
    videoSprite = std::make_shared<FlxSprite>(-470, -30);
    // The new sprite is on screen: its video's end takes it off again, even after an earlier video ended.
    removedVideo = false;

    // The video goes into the earliest of the characters' places, so all three draw over it.
    const std::array<std::shared_ptr<FlxBasic>, 3> characters{gf, boyfriend, dad};
    for (const auto& c : characters)
        if (c) remove(c);
    add(videoSprite);
    // Put back in the order gf, boyfriend, dad, so dad draws in front of the others from now on.
    for (const auto& c : characters)
        if (c) add(c);

    // Opening the media is the worker's; the picture arrives a frame or so later. Until then (and without a
    // readable video) the sprite stays empty and draws nothing, and the pause state waits in the handler.
    std::weak_ptr<FlxSprite> sprite = videoSprite;
    std::weak_ptr<WebmHandler> wanted = handler;
    auto stillHere = [self, sprite, wanted] {
        // Neither a destroyed screen nor a replaced video takes it.
        auto s = self.lock();
        auto shown = sprite.lock();
        return s && instance == s.get() && shown && s->videoSprite == shown && GlobalVideo::get() &&
               GlobalVideo::get() == wanted.lock();
    };
    // Runs once the media is open. h.paused holds whatever was asked for in the meantime, so it is
    // applied after restart; otherwise a video opened during the count-in would run ahead of the
    // song.
    handler->makePlayerInBackground(source, stillHere, [sprite](WebmHandler& h) {
        auto shown = sprite.lock();
        h.show();
        h.restart();
        if (h.paused)
            h.pause();
        else
            h.resume();
        if (auto picture = h.bitmapData(); picture && shown) {
            shown->loadGraphic(picture);
            shown->setGraphicSize(toInt32Safe(shown->width * 1.2));
        }
    });

    TRACE("poggers");

    // The video follows the song: it runs at once if the song is playing, else it waits for
    // startSong to resume it.
    if (songStarted)
        handler->resume();
    else
        handler->pause();
}

void PlayState::focusOut() {
    // The window can lose focus while the pause menu is open; a second menu must not be put over
    // the first.
    if (paused) return;
    persistentUpdate = false;
    persistentDraw = true;
    paused = true;
    if (FlxG::sound.music) {
        FlxG::sound.music->pause();
        vocals->pause();
    }
    const double bx = boyfriend ? boyfriend->x - camGame->scroll.x : 0;
    const double by = boyfriend ? boyfriend->y - camGame->scroll.y : 0;
    openSubState(std::make_shared<PauseSubState>(bx, by));
}

void PlayState::removeFocusHandlers() {
    auto& window = lime::Application::current().window;
    if (focusOutHandle) window.onFocusOut.remove(focusOutHandle);
    if (focusInHandle) window.onFocusIn.remove(focusInHandle);
    // 0 stands for no handler, so a second call does nothing. That matters because several ways
    // out of the song call this.
    focusOutHandle = focusInHandle = 0;
}

void PlayState::removeVideo(bool stopVideo) {
    // A video that ended by itself needs no stop, which is why update passes false.
    if (stopVideo)
        if (auto g = GlobalVideo::get()) g->stop();
    if (videoSprite) remove(videoSprite);
    // Leaving the window pauses the song for as long as the song lasts, with or without its video.
    removedVideo = true;
}

void PlayState::removeObject(std::shared_ptr<FlxBasic> object) { remove(object); }

// ---------------------------------------------------------------------------------------------------------
// Stage events

void PlayState::resetFastCar() { stageProps->resetFastCar(); }
// The stage's events belong to stageProps; they are passed on here so that scripts can call them
// on the screen by name.
void PlayState::fastCarDrive() { stageProps->fastCarDrive(); }
void PlayState::trainStart() { stageProps->trainStart(); }
void PlayState::updateTrainPos() { stageProps->updateTrainPos(); }
void PlayState::trainReset() { stageProps->trainReset(); }
void PlayState::lightningStrikeShit() { stageProps->lightningStrikeShit(); }

void PlayState::quenlorVanish() {
    TRACE("Bye bye quenlor!");
    drevmaw_gone->setPosition(dad->x - 250, dad->y - 250);
    // The opponent only leaves the display. The object stays in dad, because the beat and singing
    // code goes on using it.
    remove(dad);
    add(drevmaw_gone);
    drevmaw_gone->animation.play("vanish");
}

void PlayState::tweenCamIn() {
    TweenOptions o;
    o.ease = FlxEase::elasticInOut;
    // Lasts four beats: 2.4 seconds at 600 ms a beat.
    FlxTween::tween(camGame, {{"zoom", 1.3}}, Conductor::crochet * 4 / 1000, o);
}

// ---------------------------------------------------------------------------------------------------------
// Intros

void PlayState::schoolIntro(std::shared_ptr<DialogueBox> box) {
    // A cover larger than the screen that fades in steps. For "roses" and "thorns" it is taken off
    // below at once, but its alpha still goes on counting the wait.
    auto black = std::make_shared<FlxSprite>(-100, -100);
    black->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFF000000);
    black->scrollFactor.set(0, 0);
    add(black);
    auto red = std::make_shared<FlxSprite>(-100, -100);
    red->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFFFF1B31);
    red->scrollFactor.set(0, 0);
    auto senpaiEvil = std::make_shared<FlxSprite>();
    senpaiEvil->setFrames(Paths::getSparrowAtlas("weeb/senpaiCrazy"));
    senpaiEvil->animation.addByPrefix("idle", "Senpai Pre Explosion", 24, false);
    senpaiEvil->setGraphicSize(toInt32Safe(senpaiEvil->width * 6));
    senpaiEvil->scrollFactor.set(0, 0);
    senpaiEvil->updateHitbox();
    senpaiEvil->screenCenter();

    const std::string song = lowerDashed(json::getString(SONG, "song"));
    if (song == "roses" || song == "thorns") {
        remove(black);
        if (song == "thorns") add(red);
    }

    // Each run takes 0.15 off and asks for another in 0.3 seconds. From 1 it needs seven runs,
    // about 2.1 seconds, before the dialogue or the count-in follows.
    startOwnTimer(0.3, [black, red, senpaiEvil, box, song](PlayState& s, FlxTimer& tmr) {
        black->alpha -= 0.15;
        if (black->alpha > 0) {
            tmr.reset(0.3);
            return;
        }
        if (box) {
            s.inCutscene = true;
            if (song == "thorns") {
                s.add(senpaiEvil);
                senpaiEvil->alpha = 0;
                // The figure appears by the same kind of steps, upwards: seven runs bring alpha
                // from 0 past 1, and only then do the sound and the animation start.
                s.startOwnTimer(0.3, [red, senpaiEvil, box](PlayState& s2, FlxTimer& swag) {
                    senpaiEvil->alpha += 0.15;
                    if (senpaiEvil->alpha < 1) {
                        swag.reset();
                        return;
                    }
                    senpaiEvil->animation.play("idle");
                    auto self = s2.weakSelf();
                    // The end of the sound moves the scene on: figure and red cover go, the camera
                    // comes back from white and the dialogue appears. Both callbacks can come
                    // after the screen has been left, so each locks its own weak pointer.
                    FlxG::sound.play(Paths::sound("Senpai_Dies"), 1, false, true,
                                     [self, red, senpaiEvil, box] {
                                         auto screen = self.lock();
                                         if (!screen || screen->isDestroyed()) return;
                                         screen->remove(senpaiEvil);
                                         screen->remove(red);
                                         auto inner = screen->weakSelf();
                                         screen->camGame->fade(
                                             0xFFFFFFFF, 0.01, true,
                                             [inner, box] {
                                                 if (auto sc = inner.lock(); sc && !sc->isDestroyed())
                                                     sc->add(box);
                                             },
                                             true);
                                     });
                    // Runs beside the sound: after 3.2 seconds the picture fades to white, which
                    // hides the change made when the sound ends.
                    s2.startOwnTimer(
                        3.2, [](PlayState& s3, FlxTimer&) { s3.camGame->fade(0xFFFFFFFF, 1.6, false); });
                });
            } else {
                // The box's finishThing, set in create, starts the count-in when the last line is
                // done.
                s.add(box);
            }
        } else {
            s.startCountdown();
        }
        s.remove(black);
    });
}

void PlayState::lightsIntro(std::shared_ptr<FlxSprite> blackScreen) {
    remove(blackScreen);
    FlxG::sound.play(Paths::sound("Lights_Turn_On"));
    // The camera is put far above the stage and zoomed in, and focusOn jumps there so that the
    // slow follow does not show the way.
    camFollow->y = -2050;
    camFollow->x += 200;
    camGame->focusOn({camFollow->x, camFollow->y});
    camGame->zoom = 1.5;
    startOwnTimer(0.8, [blackScreen](PlayState& s, FlxTimer&) {
        s.camHUD->visible = true;
        s.remove(blackScreen);
        TweenOptions o;
        o.ease = FlxEase::quadInOut;
        auto self = s.weakSelf();
        // The count-in waits for the zoom to end, so the notes do not start while the camera is
        // still moving.
        o.onComplete = [self](FlxTween&) {
            if (auto sc = self.lock(); sc && !sc->isDestroyed()) sc->startCountdown();
        };
        FlxTween::tween(s.camGame, {{"zoom", s.defaultCamZoom}}, 2.5, o);
    });
}

// ---------------------------------------------------------------------------------------------------------
// End and tear-down

std::string PlayState::highscoreName(const std::string& song) {
    // "Dad Battle" becomes "Dad-Battle" and then "Dadbattle", the name its scores are kept under.
    // endSong uses the same rule for the next chart's name, so changing it affects both saved
    // scores and story mode.
    std::string name = strings::replace(song, " ", "-");
    if (name == "Dad-Battle") return "Dadbattle";
    if (name == "Philly-Nice") return "Philly";
    return name;
}

const std::vector<double>* PlayState::findByTime(double time) const {
    // The result points to a single buffer for each thread, so it is good only until the next
    // call; copy it if two entries are needed. Entries that are no numbers become 0, which keeps
    // the others at their places.
    static thread_local std::vector<double> found;
    const int index = findByTimeIndex(time);
    if (index < 0) return nullptr;
    const json::Value& entry = json::get(rep->replay, "songNotes")[static_cast<size_t>(index)];
    found.clear();
    for (const json::Value& v : entry)
        found.push_back(v.is_number() ? v.get<double>() : 0);
    return &found;
}

int PlayState::findByTimeIndex(double time) const {
    if (!rep) return -1;
    const json::Value& list = json::get(rep->replay, "songNotes");
    if (!list.is_array()) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const json::Value& e = list[i];
        // Compares times exactly, which works because the replay stored the note's own strum time.
        // Two notes at the same time both get the first entry. -1 means not recorded, or no replay
        // at all.
        if (e.is_array() && !e.empty() && e[0].is_number() && e[0].get<double>() == time)
            return static_cast<int>(i);
    }
    return -1;
}

void PlayState::endSong() {
    // Both the end of the music and a script can get here; the second call must not save the score
    // or take a song off the list again.
    if (endingSong) return;
    endingSong = true;
    for (auto h : stageListeners)
        openfl::Lib::stage().removeEventListener(h);
    stageListeners.clear();
    if (useVideo) {
        removeVideo(true);
        removeFocusHandlers();
    }

    // A watched replay changed the song's settings and is not recorded again; a run of the
    // player's own is saved.
    if (loadRep) {
        PlayStateChangeables::scrollSpeed = 1;
        PlayStateChangeables::botPlay = false;
        PlayStateChangeables::useDownscroll = false;
    } else if (rep) {
        rep->SaveReplay(saveNotes, saveJudge, *replayAna, storyDifficulty, pathToSm);
    }
    if (auto cap = Settings::read(Setting::fpsCap); cap && *cap > 290)
        if (Main* m = Main::get()) m->setFPSCap(290);
    if (luaModchart) {
        luaModchart->die();
        luaModchart = nullptr;
    }
    canPause = false;
    if (FlxG::sound.music) {
        FlxG::sound.music->volume = 0;
        // Cleared so that stopping the music below cannot call endSong through it.
        FlxG::sound.music->onComplete = nullptr;
        FlxG::sound.music->pause();
    }
    vocals->volume = 0;
    vocals->pause();

    const std::string scoreName = highscoreName(json::getString(SONG, "song"));
    // The chart decides whether its result counts; without the flag nothing is written to the high
    // scores.
    if (json::getBool(SONG, "validScore")) {
        Highscore::saveScore(scoreName, toInt32Safe(std::floor(songScore + 0.5)), storyDifficulty, loadRep);
        Highscore::saveCombo(scoreName, letterRank(accuracy), storyDifficulty, loadRep);
    }

    // The run was only meant to measure the player's timing: the result becomes the general offset
    // and the options screen returns. The return matters, as no campaign or results step may
    // follow.
    if (offsetTesting) {
        FlxG::sound.playMusic(Paths::music("freakyMenu"));
        offsetTesting = false;
        Settings::writeFloat(Setting::offset, offsetTest);
        LoadingState::loadAndSwitchState(std::make_shared<OptionsMenu>());
        clean();
        return;
    }

    auto openResults = [this] {
        openSubState(std::make_shared<ResultsScreen>());
        startOwnTimer(1, [](PlayState&, FlxTimer&) { inResults = true; });
    };

    if (isStoryMode) {
        campaignScore += toInt32Safe(std::floor(songScore + 0.5));
        campaignMisses += misses;
        campaignSicks += sicks;
        campaignGoods += goods;
        campaignBads += bads;
        campaignShits += shits;
        // The first entry is the song just played. When the list is empty after this, the week is
        // over.
        if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());
        if (storyPlaylist.empty()) {
            // Set before the results open, since openSubState stops things only while paused is
            // true.
            paused = true;
            if (FlxG::sound.music) FlxG::sound.music->stop();
            vocals->stop();
            if (Settings::read(Setting::scoreScreen)) {
                openResults();
            } else {
                FlxG::sound.playMusic(Paths::music("freakyMenu"));
                Conductor::changeBPM(102);
                FlxG::switchState(std::make_shared<StoryMenuState>());
                clean();
            }
            if (luaModchart) {
                luaModchart->die();
                luaModchart = nullptr;
            }
            if (json::getBool(SONG, "validScore")) {
                NGio::unlockMedal(60961);
                Highscore::saveWeekScore(storyWeek, campaignScore, storyDifficulty, loadRep);
            }
            StoryMenuState::unlockNextWeek(storyWeek);
            // Ends here so that the code for the next song does not read an empty playlist.
            return;
        }
        const std::string next = highscoreName(storyPlaylist.front());
        const std::string chart = Highscore::formatSong(next, storyDifficulty);
        TRACE("LOADING NEXT SONG");
        TRACE(chart);
        if (strings::toLower(strings::replace(storyPlaylist.front(), " ", "-")) == "eggnog") {
            // The lights go out before the next song.
            const double zoom = FlxG::camera ? FlxG::camera->zoom : 1;
            auto blackShit = std::make_shared<FlxSprite>(-FlxG::width * zoom, -FlxG::height * zoom);
            blackShit->makeGraphic(FlxG::width * 3, FlxG::height * 3, 0xFF000000);
            blackShit->scrollFactor.set(0, 0);
            add(blackShit);
            camHUD->visible = false;
            FlxG::sound.play(Paths::sound("Lights_Shut_off"));
        }
        // The next song follows without the usual screen change, so it looks like one continuous
        // show.
        FlxTransitionableState::skipNextTransIn = true;
        FlxTransitionableState::skipNextTransOut = true;
        // Handed to the next PlayState, whose buildHud takes it over.
        prevCamFollow = camFollow;
        try {
            SONG = Song::loadFromJson(chart, storyPlaylist.front());
        } catch (const Song::LoadError& e) {
            // A missing or broken next chart goes back to the menu instead of ending the program.
            TRACE(std::string("Could not load the next song: ") + e.what());
            lime::Application::current().window.alert("Failed to load the song! Does the JSON exist?",
                                                      storyPlaylist.front() + " Chart");
            // No next song takes the camera point now, and a song chosen later must not start from
            // it.
            prevCamFollow = nullptr;
            if (FlxG::sound.music) FlxG::sound.music->stop();
            FlxG::switchState(std::make_shared<StoryMenuState>());
            clean();
            return;
        }
        if (FlxG::sound.music) FlxG::sound.music->stop();
        LoadingState::loadAndSwitchState(std::make_shared<PlayState>());
        clean();
        return;
    }

    TRACE("WENT BACK TO FREEPLAY??");
    paused = true;
    if (FlxG::sound.music) FlxG::sound.music->stop();
    vocals->stop();
    if (Settings::read(Setting::scoreScreen)) {
        openResults();
        return;
    }
    FlxG::switchState(std::make_shared<FreeplayState>());
    clean();
}

void PlayState::destroy() {
    // Script sprites belong to this screen; no id may reach them once it is gone.
    ModchartState::luaSprites.clear();
    for (auto h : stageListeners)
        openfl::Lib::stage().removeEventListener(h);
    stageListeners.clear();
    removeFocusHandlers();
    if (FlxG::sound.music) FlxG::sound.music->onComplete = nullptr;
    // The box may still finish after the screen has gone; with an empty function it then starts
    // nothing.
    if (dialogueBox) dialogueBox->finishThing = [] {};
    // No further update will come, so notes queued in the last frame are destroyed here.
    flushDestroyed();
    if (instance == this) instance = nullptr;
    MusicBeatState::destroy();
}

// ---------------------------------------------------------------------------------------------------------
// Input and judging

namespace {

const char* const kDirections[4] = {"left", "down", "up", "right"};

bool anyOf(const std::array<bool, 4>& lanes) {
    return std::find(lanes.begin(), lanes.end(), true) != lanes.end();
}

} // namespace

JudgementSettings PlayState::judgementSettings() const { return JudgementSettings::current(curSong); }

void PlayState::handleInput(const openfl::Event& event) {
    // The automatic player and replays make their own hits, and during a pause the keys belong to
    // the menu.
    if (PlayStateChangeables::botPlay || loadRep || paused) return;
    const int lane = laneOfKey(event.keyCode);
    const std::string keyName = FlxKey::toString(event.keyCode);
    if (lane == -1) {
        TRACE("couldn't find a keybind with the code " + keyName);
        return;
    }
    // The system repeats the key-down event while a key is held, and only the first may count as a
    // press. releaseInput clears the mark.
    if (keys[static_cast<size_t>(lane)]) {
        TRACE("ur already holding " + keyName);
        return;
    }
    // Marked before the test below, so a key pressed early is known as held when the notes arrive.
    keys[static_cast<size_t>(lane)] = true;
    if (!generatedMusic) return;
    // The press is judged at its own time, not at the frame that delivers it.
    pressLane(lane, songPositionAt(event.timestamp));
}

void PlayState::pressLane(int lane, double pressPosition) {
    // Begins as a miss and is corrected by bookHit when a note is found.
    Ana record(pressPosition, std::nullopt, false, "miss", lane);
    // Which notes the press can hit is decided at its own time too, not at the last frame's.
    const PressChoice choice = Judgement::choose(hittableAt(pressPosition), lane);
    if (choice.note) {
        // Stacked copies go first and without a score. bookHit has to come after hitAt, which sets
        // the rating it reads.
        dropStackedNotes(*choice.note, lane);
        hitAt(choice.note, pressPosition);
        bookHit(record, *choice.note);
    } else if (choice.laneHasNotes) {
        return; // only hold pieces under the lane: the held-key pass plays them
    } else {
        // With this setting on, a press that meets nothing is free; before the song starts it is
        // free in any case. Neither is recorded.
        if (Settings::read(Setting::ghost) || !songStarted) return;
        noteMiss(lane, nullptr);
        record.hit = false;
        record.hitJudge = "shit";
        takeEmptyPressToll();
    }
    replayAna->anaArray.push_back(record);
}

void PlayState::dropStackedNotes(const Note& chosen, int lane) {
    std::vector<NotePtr> stacked;
    for (const NotePtr& n : closestNotes) {
        if (n->noteData != lane || n.get() == &chosen || n->isSustainNote) continue;
        const double diff = n->strumTime - chosen.strumTime;
        // Notes less than 2 ms behind the chosen one in its lane count as copies of it: for a note
        // at 1000, one at 1001.5 goes and one at 1002 stays.
        if (diff >= 0 && diff < 2) {
            TRACE("found a stacked/really close note " + formatNumber(diff));
            stacked.push_back(n);
        }
    }
    // In a second loop, because removeNote edits closestNotes, which the first one walks.
    for (const NotePtr& n : stacked)
        removeNote(n, true);
}

void PlayState::bookHit(Ana& record, const Note& note) {
    // Call it after the note has been judged, since it copies the note's rating. The triple is the
    // strum time, the lane and the hold's length.
    record.hit = true;
    record.hitJudge = note.rating;
    record.nearestNote =
        std::vector<double>{note.strumTime, static_cast<double>(note.noteData), note.sustainLength};
}

void PlayState::takeEmptyPressToll() {
    // No value means that such a press ends the run, so health goes to 0 and update opens the
    // death screen.
    if (const std::optional<double> toll = Judgement::emptyPressToll(judgementSettings())) {
        health += *toll;
    } else {
        TRACE("Instakill");
        health = 0;
    }
}

void PlayState::releaseInput(const openfl::Event& event) {
    const int lane = laneOfKey(event.keyCode);
    if (lane == -1) return;
    // Not held back by a pause, so a key let go in the menu does not stay marked as held.
    keys[static_cast<size_t>(lane)] = false;
}

void PlayState::keyShit() {
    LaneInput input = readLaneInput();
    // Scripts hear the player's real keys. After that the automatic player works with empty input,
    // so the keys cannot help it along.
    callKeyHooks(input);
    if (PlayStateChangeables::botPlay) input = LaneInput{};
    hitHeldSustains(input.hold);
    // Pad presses are taken from the actions here. When a key went down in this frame the step is
    // left out, because key presses already come through handleInput and would count twice.
    if (KeyBinds::gamepad && !FlxG::keys.justPressed(FlxKey::ANY)) gamepadPresses(input.press);
    if (PlayStateChangeables::botPlay) botPresses();
    returnToIdle(anyOf(input.hold));
    if (!PlayStateChangeables::botPlay) animatePlayerStrums();
}

PlayState::LaneInput PlayState::readLaneInput() {
    LaneInput input;
    if (std::shared_ptr<Controls> controls = playerControls()) {
        input.hold = {controls->LEFT(), controls->DOWN(), controls->UP(), controls->RIGHT()};
        input.press = {controls->LEFT_P(), controls->DOWN_P(), controls->UP_P(), controls->RIGHT_P()};
        input.release = {controls->LEFT_R(), controls->DOWN_R(), controls->UP_R(), controls->RIGHT_R()};
    }
    return input;
}

void PlayState::callKeyHooks(const LaneInput& input) {
    if (!luaModchart) return;
    // All presses are told before any release, each with the lane's name.
    for (size_t i = 0; i < 4; ++i)
        if (input.press[i]) luaModchart->executeState("keyPressed", {ScriptValue(kDirections[i])});
    for (size_t i = 0; i < 4; ++i)
        if (input.release[i]) luaModchart->executeState("keyReleased", {ScriptValue(kDirections[i])});
}

void PlayState::hitHeldSustains(const std::array<bool, 4>& held) {
    // Hold pieces need no press of their own: while the key is down, each piece that comes into
    // its window is hit. A dropped hold is left out through sustainActive. A piece stays in the
    // group after its hit, and hitAt ignores it from then on.
    if (!anyOf(held) || !generatedMusic) return;
    eachLivingNote([this, &held](const NotePtr& n) {
        if (n->isSustainNote && n->canBeHit && n->mustPress && held[Judgement::laneIndex(n->noteData)] &&
            n->sustainActive)
            goodNoteHit(n);
    });
}

void PlayState::gamepadPresses(const std::array<bool, 4>& pressed) {
    std::array<std::optional<Ana>, 4> records;
    for (size_t i = 0; i < 4; ++i)
        if (pressed[i])
            records[i] = Ana(Conductor::songPosition, std::nullopt, false, "miss", static_cast<int>(i));
    if (anyOf(pressed) && generatedMusic) {
        boyfriend->holdTimer = 0;
        // A pad's buttons are read once a frame: its presses are judged at the frame's position.
        std::vector<NotePtr> chosen;
        std::array<bool, 4> laneHasNotes{};
        for (size_t i = 0; i < 4; ++i) {
            if (!pressed[i]) continue;
            // One note at most for each pressed lane, chosen before any is hit, because a hit
            // edits closestNotes.
            const PressChoice choice = Judgement::choose(closestNotes, static_cast<int>(i));
            laneHasNotes[i] = choice.laneHasNotes;
            if (choice.note) chosen.push_back(choice.note);
        }
        // A lane with nothing to hit is a miss; a hit is never also booked as one.
        if (!Settings::read(Setting::ghost))
            for (size_t i = 0; i < 4; ++i)
                if (pressed[i] && !laneHasNotes[i]) noteMiss(static_cast<int>(i), nullptr);
        // Hits are booked in the order of the song, whatever the order of the lanes.
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const NotePtr& a, const NotePtr& b) { return a->strumTime < b->strumTime; });
        for (const NotePtr& n : chosen) {
            scoreTxt->color = 0xFFFFFFFF;
            goodNoteHit(n);
            if (auto& r = records[static_cast<size_t>(n->noteData)]) bookHit(*r, *n);
        }
    }
    // A replay being watched is not recorded once more.
    if (!loadRep)
        for (auto& r : records)
            if (r) replayAna->anaArray.push_back(*r);
}

void PlayState::botPresses() {
    // Read once for the whole walk and not for every note.
    const JudgementSettings settings = judgementSettings();
    eachLivingNote([this, &settings](const NotePtr& n) {
        // Notes outside the visible window are neither near nor late enough to press.
        if (!n->active) return;
        const double offset = Conductor::songPosition - n->strumTime;
        n->rating = Judgement::botRating(offset, settings);
        if (!n->mustPress || !Judgement::botPresses(n->rating, offset)) return;
        // Playback hits only the notes the replay recorded.
        if (loadRep && !findByTime(n->strumTime)) return;
        goodNoteHit(n);
        // Keeps the singing pose for the length of the hold.
        boyfriend->holdTimer = n->sustainLength;
        if (!loadRep && Settings::read(Setting::cpuStrums))
            playerStrums->forEach([&](const std::shared_ptr<FlxSprite>& s) { confirmStrum(s, n); });
    });
}

void PlayState::returnToIdle(bool anyHeld) {
    // The pose is kept for at least four steps, 0.6 seconds at 150 ms a step, and for as long as a
    // key is held. The automatic player has no keys, so for it only the time counts.
    if (!(boyfriend->holdTimer > Conductor::stepCrochet * 4 * 0.001 &&
          (!anyHeld || PlayStateChangeables::botPlay)))
        return;
    const std::string anim = boyfriend->currentAnim();
    // Only a singing pose goes back to idle, and only after ten frames or at its end; a miss plays
    // out by itself.
    if (strings::startsWith(anim, "sing") && !strings::endsWith(anim, "miss") &&
        ((boyfriend->animation.curAnim && boyfriend->animation.curAnim->curFrame >= 10) ||
         boyfriend->animation.finished()))
        boyfriend->playAnim("idle");
}

void PlayState::animatePlayerStrums() {
    playerStrums->forEach([this](const std::shared_ptr<FlxSprite>& spr) {
        const bool held = keys[static_cast<size_t>(std::clamp(spr->ID, 0, 3))];
        const std::string cur = spr->animation.name();
        // "confirm" stays for as long as the key is down, so a hit is not replaced by the plain
        // pressed picture. Letting go brings "static" from either.
        if (held && cur != "confirm" && cur != "pressed") spr->animation.play("pressed");
        if (!held) spr->animation.play("static");
        spr->centerOffsets();
        if (spr->animation.name() == "confirm" && !passPixel) {
            spr->offset.x -= 13;
            spr->offset.y -= 13;
        }
    });
}

void PlayState::goodNoteHit(const NotePtr& note, bool resetMashViolation) {
    // For hits without a time stamp of their own: held pieces, pads, the automatic player and
    // scripts are judged at the frame's position.
    hitAt(note, Conductor::songPosition, resetMashViolation);
}

std::optional<RecordedHit> PlayState::recordedHit(double strumTime) const {
    RecordedHit recorded;
    const std::vector<double>* entry = findByTime(strumTime);
    // The timing is the fourth value of an entry, so shorter entries leave it unset. The rating
    // comes from a second list at the same index; either part can be missing without losing the
    // other.
    if (entry && entry->size() > 3) recorded.timing = (*entry)[3];
    const int index = findByTimeIndex(strumTime);
    const json::Value& judged = rep ? json::get(rep->replay, "songJudgements") : json::Value();
    if (index >= 0 && judged.is_array() && static_cast<size_t>(index) < judged.size() &&
        judged[static_cast<size_t>(index)].is_string())
        recorded.rating = judged[static_cast<size_t>(index)].get<std::string>();
    return recorded;
}

void PlayState::hitAt(const NotePtr& note, double pressPosition, bool resetMashViolation) {
    const HitOutcome hit = Judgement::hit(NoteTiming::of(*note), pressPosition, judgementSettings(),
                                          loadRep ? recordedHit(note->strumTime) : std::nullopt);
    note->rating = hit.rating;
    // Too far off to count. Nothing has been changed apart from the note's rating, so the note can
    // still be hit or pass by.
    if (note->rating == "miss") return;

    // Newest in front, as the count of hits a second in update expects. Hold pieces are left out.
    if (!note->isSustainNote) notesHitArray.insert(notesHitArray.begin(), FlxG::game ? FlxG::game->ticks : 0);
    if (!resetMashViolation && mashViolations >= 1) mashViolations--;
    // A held key offers the same piece again in every frame until it is cleared away; it must
    // count only once.
    if (note->wasGoodHit) return;

    if (note->isSustainNote) {
        // Hold pieces add to the accuracy but give no rating picture and no combo.
        totalNotesHit += hit.accuracy;
    } else {
        popUpScore(note, hit);
        combo += 1;
    }
    singHit(*note, pressPosition);
    // The two lists belong together entry by entry, since playback finds the rating by the note's
    // index. noteMiss adds to both in the same way.
    if (!loadRep && note->mustPress) {
        saveNotes.emplace_back(hit.replayNote.begin(), hit.replayNote.end());
        saveJudge.push_back(note->rating);
    }
    if (!PlayStateChangeables::botPlay)
        playerStrums->forEach([&](const std::shared_ptr<FlxSprite>& s) {
            if (std::abs(note->noteData) == s->ID) s->animation.play("confirm", true);
        });

    // A hold piece stays visible until notePass clears it at its own time; any other note goes at
    // once.
    if (note->isSustainNote)
        note->wasGoodHit = true;
    else
        removeNote(note, true);
    updateAccuracy();
}

void PlayState::singHit(const Note& note, double pressPosition) {
    std::string suffix;
    if (note.isAlt) {
        suffix = "-alt";
        TRACE("Alt note on BF");
    }
    const size_t lane = Judgement::laneIndex(note.noteData);
    boyfriend->playAnim("sing" + dataSuffix[lane] + suffix, true);
    if (luaModchart)
        luaModchart->executeState("playerOneSing",
                                  {ScriptValue(static_cast<int>(lane)), ScriptValue(pressPosition)});
}

void PlayState::noteMiss(int direction, const NotePtr& note) {
    // Set when the death screen opens, after which misses no longer count.
    if (boyfriend->stunned) return;
    // gf reacts only if a real run was broken, and only if her sprite has the pose. The combo is
    // looked at before it is cleared below.
    if (combo > 5 && gf->animOffsets.count("sad")) gf->playAnim("sad");
    combo = 0;
    misses++;
    // Without a note the miss comes from a press that met nothing, and it is judged by the lane
    // alone.
    const MissOutcome miss =
        Judgement::miss(direction, note ? std::optional(NoteTiming::of(*note)) : std::nullopt,
                        Conductor::songPosition, judgementSettings());
    if (!loadRep) {
        saveNotes.emplace_back(miss.replayNote.begin(), miss.replayNote.end());
        saveJudge.push_back("miss");
    }
    totalNotesHit += miss.accuracy;
    songScore += miss.score;
    if (Settings::read(Setting::missSounds))
        FlxG::sound.play(Paths::soundRandom("missnote", 1, 3), FlxG::random.float_(0.1, 0.2));
    // A script may pass any number as direction, so it is limited to the four lanes before it
    // picks a name.
    boyfriend->playAnim("sing" + dataSuffix[static_cast<size_t>(std::clamp(direction, 0, 3))] + "miss", true);
    if (luaModchart)
        luaModchart->executeState("playerOneMiss",
                                  {ScriptValue(direction), ScriptValue(Conductor::songPosition)});
    updateAccuracy();
}

void PlayState::updateAccuracy() {
    // Each call counts one more judged event, so call it exactly once for each. With 9.5 points in
    // 10 events the accuracy is 95 percent; it is kept from going below 0.
    totalPlayed += 1;
    accuracy = std::max(0.0, totalNotesHit / totalPlayed * 100);
    accuracyDefault = std::max(0.0, totalNotesHitDefault / totalPlayed * 100);
}

void PlayState::bookScore(const HitOutcome& hit) {
    const std::string& rating = hit.rating;
    // The lowest rating still takes the note, but it counts as a miss and breaks the combo.
    if (rating == "shit") {
        combo = 0;
        misses++;
        ss = false;
        shits++;
    } else if (rating == "bad") {
        ss = false;
        bads++;
    } else if (rating == "good") {
        ss = false;
        goods++;
    } else if (rating == "sick") {
        sicks++;
    }
    if (hit.kills) {
        TRACE("Instakill");
        health = 0;
    } else {
        // Health may go above 2 here; update cuts it down in the next frame.
        health += hit.health;
    }
    totalNotesHit += hit.accuracy;
    songScore += hit.score;
    songScoreDef += hit.scoreDef;
}

void PlayState::popUpScore(const NotePtr& note) {
    // For a script that wants a note's rating shown: it uses the rating the note already has and
    // the present position as its timing.
    popUpScore(note, Judgement::scored(note->rating, Conductor::songPosition - note->strumTime,
                                       judgementSettings()));
}

void PlayState::popUpScore(const NotePtr& note, const HitOutcome& hit) {
    vocals->volume = 1;
    // First, because the pop-up and the highest combo below need the combo as this rating leaves
    // it.
    bookScore(hit);
    const double shown = shownTiming(*note, hit);
    offsetTestHit(shown);
    highestCombo = std::max(highestCombo, combo);
    if (!ratingPopup) ratingPopup = makeRatingPopup();
    ratingPopup->show({hit.rating, shown, combo, !(PlayStateChangeables::botPlay && !loadRep)}, camHUD,
                      daPixelZoom);
    curSection += 1;
}

double PlayState::shownTiming(const Note& note, const HitOutcome& hit) const {
    // A replay shows the time it recorded, or 0 if it holds none, and the automatic player shows
    // 0. Only a live hit shows its own time, cut to three decimals.
    if (loadRep) {
        if (hit.recordedTiming) return HelperFunctions::truncateFloat(hit.timing, 3);
        const std::vector<double>* entry = findByTime(note.strumTime);
        return entry && entry->size() > 3 ? HelperFunctions::truncateFloat((*entry)[3], 3) : 0;
    }
    if (PlayStateChangeables::botPlay) return 0;
    return HelperFunctions::truncateFloat(hit.liveTiming, 3);
}

void PlayState::offsetTestHit(double shown) {
    if (!(shown >= 0.03 && offsetTesting)) return;
    for (int i = 0; i < 3 && !hits.empty(); ++i)
        hits.erase(hits.begin());
    for (int i = 0; i < 3 && !hits.empty(); ++i)
        hits.pop_back();
    hits.push_back(shown);
    double total = 0;
    for (double h : hits)
        total += h;
    offsetTest = hits.empty() ? 0 : HelperFunctions::truncateFloat(total / hits.size(), 2);
}

std::shared_ptr<RatingPopup> PlayState::makeRatingPopup() {
    RatingPopup::Screen screen;
    // The pop-up lives as long as this screen and no longer; its fades end with the screen's.
    screen.add = [this](const std::shared_ptr<FlxBasic>& o) { add(o); };
    screen.remove = [this](const std::shared_ptr<FlxBasic>& o, bool splice) { remove(o, splice); };
    screen.destroyLater = [this](const std::shared_ptr<FlxBasic>& o) { destroyLater(o); };
    return std::make_shared<RatingPopup>(chartStyleIsPixel(), std::move(screen),
                                         RatingPopup::Slots{visibleCombos, currentTimingShown, timeShown});
}

// ---------------------------------------------------------------------------------------------------------
// By-name access

namespace {

template <class T>
ScriptValue objectValue(const std::shared_ptr<T>& p) {
    // A null pointer becomes the empty value, so a script can ask whether an object is there.
    return p ? ScriptValue(std::static_pointer_cast<PropertyHolder>(p)) : ScriptValue();
}

ScriptValue textList(const std::vector<std::string>& v) {
    ScriptValue::List l;
    for (auto& s : v)
        l.emplace_back(s);
    return ScriptValue(std::move(l));
}

template <class Seq>
ScriptValue numberList(const Seq& v) {
    ScriptValue::List l;
    for (auto d : v)
        l.emplace_back(static_cast<double>(d));
    return ScriptValue(std::move(l));
}

ScriptValue boolList(const std::array<bool, 4>& v) {
    ScriptValue::List l;
    for (bool b : v)
        l.emplace_back(b);
    return ScriptValue(std::move(l));
}

// Chart data (events, the song record) as values: objects as records, arrays as lists.
ScriptValue jsonValue(const json::Value& v, int depth = 0) {
    // Stops at 32 levels, where the rest becomes the empty value, so deeply nested data cannot
    // exhaust the stack.
    if (depth > 32) return {};
    if (v.is_boolean()) return ScriptValue(v.get<bool>());
    if (v.is_number_integer() || v.is_number_unsigned()) return ScriptValue(v.get<double>());
    if (v.is_number()) return ScriptValue(v.get<double>());
    if (v.is_string()) return ScriptValue(v.get<std::string>());
    if (v.is_array()) {
        ScriptValue::List l;
        for (const auto& e : v)
            l.push_back(jsonValue(e, depth + 1));
        return ScriptValue(std::move(l));
    }
    if (v.is_object()) {
        ScriptValue::Record r;
        for (auto it = v.begin(); it != v.end(); ++it)
            r.emplace_back(it.key(), jsonValue(it.value(), depth + 1));
        return ScriptValue(std::move(r));
    }
    return {};
}

std::optional<json::Value> toJson(const ScriptValue& v, int depth = 0) {
    // No result means that the value cannot be chart data, for example an object of the game. One
    // such entry refuses the whole value, so half a chart is not built. An empty value is a
    // different thing and becomes a JSON null.
    if (depth > 32) return std::nullopt;
    if (v.isNone()) return json::Value();
    if (auto n = v.number()) return json::Value(*n);
    if (auto b = v.boolean()) return json::Value(*b);
    if (auto* s = v.string()) return json::Value(*s);
    if (auto* l = v.list()) {
        json::Value out = json::Value::array();
        for (const auto& e : *l) {
            auto j = toJson(e, depth + 1);
            if (!j) return std::nullopt;
            out.push_back(std::move(*j));
        }
        return out;
    }
    if (auto* r = v.record()) {
        json::Value out = json::Value::object();
        for (const auto& [k, e] : *r) {
            auto j = toJson(e, depth + 1);
            if (!j) return std::nullopt;
            out[k] = std::move(*j);
        }
        return out;
    }
    return std::nullopt;
}

// An argument of an operation called by name, of the kind it takes, or null.
template <class T>
std::shared_ptr<T> objectArg(const std::vector<ScriptValue>& args, size_t i) {
    // Null both for a missing argument and for an object of another kind, so the caller needs only
    // one test.
    return i < args.size() ? std::dynamic_pointer_cast<T>(args[i].object()) : nullptr;
}
double numberArg(const std::vector<ScriptValue>& args, size_t i, double fallback = 0) {
    return i < args.size() ? args[i].number().value_or(fallback) : fallback;
}

} // namespace

const PropertyTable& PlayState::propertyTable() const { return playStateTable(); }

const PropertyTable& PlayState::playStateTable() {
    // Built once, at the first use, and shared by every PlayState. Names not found here are looked
    // up in the table of FlxBasic, given as its base.
    static const PropertyTable table = [] {
        PropertyTable t(&FlxBasic::basicTable());
        using P = PlayState;
// The script's name for a field is the field's own name, made from the macro argument. Renaming a
// field therefore breaks scripts that use the old name.
#define PS_BOOL(f) t.boolean<P>(#f, &P::f)
#define PS_INT(f) t.integer<P>(#f, &P::f)
#define PS_NUM(f) t.number<P>(#f, &P::f)
#define PS_TEXT(f)                                                                                           \
    t.text<P>(                                                                                               \
        #f, [](P& o) { return o.f; }, [](P& o, std::string v) { o.f = std::move(v); })
// Objects get a reader only, so a script can change what an object holds but cannot put another in
// its place.
#define PS_OBJ(f) t.define(#f, {[](PropertyHolder& h) { return objectValue(static_cast<P&>(h).f); }, {}, {}})
        t.define("visibleCombos", {[](PropertyHolder& h) {
                                       // Lists are handed out as new lists: a script that changes
                                       // one does not change the game's own.
                                       ScriptValue::List l;
                                       for (auto& s : static_cast<P&>(h).visibleCombos)
                                           l.push_back(objectValue(s));
                                       return ScriptValue(std::move(l));
                                   },
                                   {},
                                   {}});
        PS_BOOL(halloweenLevel);
        PS_NUM(songLength);
        PS_OBJ(brylEngineWatermark);
        PS_TEXT(storyDifficultyText);
        PS_TEXT(iconRPC);
        PS_TEXT(detailsText);
        PS_TEXT(detailsPausedText);
        PS_OBJ(vocals);
        PS_NUM(originalX);
        PS_OBJ(notes);
        t.define("unspawnNotes", {[](PropertyHolder& h) {
                                      ScriptValue::List l;
                                      for (auto& n : static_cast<P&>(h).unspawnNotes)
                                          l.push_back(objectValue(n));
                                      return ScriptValue(std::move(l));
                                  },
                                  {},
                                  {}});
        PS_OBJ(strumLine);
        PS_INT(curSection);
        PS_OBJ(camFollow);
        PS_BOOL(camZooming);
        PS_TEXT(curSong);
        // Divisors of the beat reactions: never below 1.
        t.integer<P>(
            "gfSpeed", [](P& o) { return o.gfSpeed; }, [](P& o, int v) { o.gfSpeed = std::max(1, v); });
        PS_NUM(health);
        PS_INT(combo);
        PS_NUM(accuracy);
        PS_NUM(accuracyDefault);
        PS_NUM(totalNotesHit);
        PS_NUM(totalNotesHitDefault);
        PS_INT(totalPlayed);
        PS_BOOL(ss);
        PS_OBJ(healthBarBG);
        PS_OBJ(healthBar);
        PS_NUM(songPositionBar);
        PS_BOOL(generatedMusic);
        PS_BOOL(startingSong);
        PS_OBJ(iconP1);
        PS_OBJ(iconP2);
        PS_OBJ(crumbleEffect);
        PS_OBJ(camHUD);
        PS_OBJ(camSustains);
        PS_OBJ(camNotes);
        PS_OBJ(camGame);
        PS_BOOL(cannotDie);
        PS_BOOL(isSMFile);
        t.define("notesHitArray",
                 {[](PropertyHolder& h) { return numberList(static_cast<P&>(h).notesHitArray); }, {}, {}});
        PS_INT(currentFrames);
        PS_BOOL(idleToBeat);
        t.integer<P>(
            "idleBeat", [](P& o) { return o.idleBeat; }, [](P& o, int v) { o.idleBeat = std::max(1, v); });
        t.define("dialogue",
                 {[](PropertyHolder& h) { return textList(static_cast<P&>(h).dialogue); }, {}, {}});
        PS_OBJ(halloweenBG);
        PS_BOOL(isHalloween);
        PS_OBJ(phillyCityLights);
        PS_OBJ(phillyTrain);
        PS_OBJ(trainSound);
        PS_OBJ(limo);
        PS_OBJ(grpLimoDancers);
        PS_OBJ(fastCar);
        PS_OBJ(songName);
        PS_OBJ(upperBoppers);
        PS_OBJ(torch_1);
        PS_OBJ(torch_2);
        PS_OBJ(torch_3);
        PS_OBJ(torch_4);
        PS_OBJ(bottomBoppers);
        PS_OBJ(santa);
        PS_BOOL(fc);
        PS_OBJ(bgGirls);
        PS_OBJ(wiggleShit);
        PS_BOOL(talking);
        PS_INT(songScore);
        PS_INT(songScoreDef);
        PS_OBJ(scoreTxt);
        PS_OBJ(replayTxt);
        PS_NUM(defaultCamZoom);
        PS_OBJ(funneEffect);
        PS_BOOL(inCutscene);
        PS_BOOL(usedTimeTravel);
        PS_OBJ(drevmaw_gone);
        PS_BOOL(IconOffsetApplied);
        PS_BOOL(triggeredAlready);
        PS_BOOL(allowedToHeadbang);
        PS_OBJ(botPlayState);
        t.define("saveNotes", {[](PropertyHolder& h) {
                                   ScriptValue::List l;
                                   for (auto& e : static_cast<P&>(h).saveNotes)
                                       l.push_back(numberList(e));
                                   return ScriptValue(std::move(l));
                               },
                               {},
                               {}});
        t.define("saveJudge",
                 {[](PropertyHolder& h) { return textList(static_cast<P&>(h).saveJudge); }, {}, {}});
        PS_OBJ(replayAna);
        PS_BOOL(executeModchart);
        t.define("dataSuffix",
                 {[](PropertyHolder& h) { return textList(static_cast<P&>(h).dataSuffix); }, {}, {}});
        t.define("dataColor",
                 {[](PropertyHolder& h) { return textList(static_cast<P&>(h).dataColor); }, {}, {}});
        PS_OBJ(startTimer);
        PS_BOOL(perfectMode);
        t.define("luaWiggles", {[](PropertyHolder&) { return ScriptValue(ScriptValue::List{}); }, {}, {}});
        PS_INT(previousFrameTime);
        PS_INT(lastReportedPlayheadPosition);
        PS_NUM(songTime);
        t.define("keys", {[](PropertyHolder& h) { return boolList(static_cast<P&>(h).keys); }, {}, {}});
        t.define("closestNotes", {[](PropertyHolder& h) {
                                      ScriptValue::List l;
                                      for (auto& n : static_cast<P&>(h).closestNotes)
                                          l.push_back(objectValue(n));
                                      return ScriptValue(std::move(l));
                                  },
                                  {},
                                  {}});
        PS_BOOL(songStarted);
        PS_INT(debugNum);
        PS_BOOL(paused);
        PS_BOOL(startedCountdown);
        PS_BOOL(canPause);
        PS_INT(nps);
        PS_INT(maxNPS);
        PS_BOOL(stopUpdate);
        PS_BOOL(removedVideo);
        PS_INT(currentBPM);
        PS_INT(updateFrame);
        t.define("pastScrollChanges", {[](PropertyHolder& h) {
                                           ScriptValue::List l;
                                           for (const auto& e : static_cast<P&>(h).pastScrollChanges)
                                               l.push_back(jsonValue(e));
                                           return ScriptValue(std::move(l));
                                       },
                                       {},
                                       {}});
        PS_BOOL(endingSong);
        t.define("hits", {[](PropertyHolder& h) { return numberList(static_cast<P&>(h).hits); }, {}, {}});
        PS_NUM(offsetTest);
        PS_INT(timeShown);
        PS_OBJ(currentTimingShown);
        PS_BOOL(upHold);
        PS_BOOL(downHold);
        PS_BOOL(rightHold);
        PS_BOOL(leftHold);
        PS_NUM(fuckingVolume);
        PS_BOOL(useVideo);
        PS_BOOL(playingDathing);
        PS_OBJ(videoSprite);
        PS_INT(mashing);
        PS_INT(mashViolations);
        PS_INT(etternaModeScore);
        PS_BOOL(fastCarCanDrive);
        PS_BOOL(trainMoving);
        PS_NUM(trainFrameTiming);
        PS_INT(trainCars);
        PS_BOOL(trainFinishing);
        PS_INT(trainCooldown);
        PS_BOOL(startedMoving);
        PS_BOOL(danced);
        PS_INT(lightningStrikeBeat);
        PS_INT(lightningOffset);
        PS_INT(curLight);
#undef PS_BOOL
#undef PS_INT
#undef PS_NUM
#undef PS_TEXT
#undef PS_OBJ
        // For operations without arguments: whatever a script passes is ignored and the empty
        // value comes back.
        auto op = [&t](const char* name, std::function<void(P&)> fn) {
            t.method<P>(name, [fn](P& o, const std::vector<ScriptValue>&) {
                fn(o);
                return ScriptValue();
            });
        };
        op("appearStaticArrows", [](P& o) { o.appearStaticArrows(); });
        op("endSong", [](P& o) { o.endSong(); });
        op("fastCarDrive", [](P& o) { o.fastCarDrive(); });
        op("focusIn", [](P&) {});
        op("focusOut", [](P& o) { o.focusOut(); });
        op("keyShit", [](P& o) { o.keyShit(); });
        op("lightningStrikeShit", [](P& o) { o.lightningStrikeShit(); });
        op("quenlorVanish", [](P& o) { o.quenlorVanish(); });
        op("resetFastCar", [](P& o) { o.resetFastCar(); });
        op("resyncVocals", [](P& o) { o.resyncVocals(); });
        op("startCountdown", [](P& o) { o.startCountdown(); });
        op("startSong", [](P& o) { o.startSong(); });
        op("trainReset", [](P& o) { o.trainReset(); });
        op("trainStart", [](P& o) { o.trainStart(); });
        op("tweenCamIn", [](P& o) { o.tweenCamIn(); });
        op("updateAccuracy", [](P& o) { o.updateAccuracy(); });
        op("updateTrainPos", [](P& o) { o.updateTrainPos(); });
        op("beatHit", [](P& o) { o.beatHit(); });
        op("stepHit", [](P& o) { o.stepHit(); });
        t.method<P>("getKeyPresses", [](P& o, const std::vector<ScriptValue>&) {
            int count = 0;
            o.notes->forEachAlive([&count](const NotePtr& n) {
                if (n->canBeHit && n->mustPress && !n->tooLate) ++count;
            });
            return ScriptValue(count == 1 ? 2 : count);
        });
        t.method<P>("noteMiss", [](P& o, const std::vector<ScriptValue>& args) {
            // A missing direction, or one that is no number, counts as lane 1.
            const int dir = args.empty() ? 1 : toInt32Safe(args[0].number().value_or(1));
            o.noteMiss(dir, nullptr);
            return ScriptValue();
        });
        t.method<P>("backgroundVideo", [](P& o, const std::vector<ScriptValue>& args) {
            const std::string* path = args.empty() ? nullptr : args[0].string();
            if (path) o.backgroundVideo(*path);
            return ScriptValue();
        });
        // The operations taking objects check each argument's kind; a wrong one does nothing.
        auto refused = [](const char* name) {
            TRACE(std::string(name) + ": an argument of the wrong kind; nothing done");
            return ScriptValue();
        };
        t.method<P>("addObject", [refused](P& o, const std::vector<ScriptValue>& args) {
            auto object = objectArg<FlxBasic>(args, 0);
            if (!object) return refused("addObject");
            o.addObject(std::move(object));
            return ScriptValue();
        });
        t.method<P>("removeObject", [refused](P& o, const std::vector<ScriptValue>& args) {
            auto object = objectArg<FlxBasic>(args, 0);
            if (!object) return refused("removeObject");
            o.removeObject(std::move(object));
            return ScriptValue();
        });
        t.method<P>("findByTime", [](P& o, const std::vector<ScriptValue>& args) {
            const std::vector<double>* entry = o.findByTime(numberArg(args, 0));
            return entry ? numberList(*entry) : ScriptValue();
        });
        t.method<P>("findByTimeIndex", [](P& o, const std::vector<ScriptValue>& args) {
            return ScriptValue(o.findByTimeIndex(numberArg(args, 0)));
        });
        t.method<P>("generateSong", [](P& o, const std::vector<ScriptValue>& args) {
            const std::string* path = args.empty() ? nullptr : args[0].string();
            o.generateSong(path ? *path : std::string());
            return ScriptValue();
        });
        t.method<P>("generateStaticArrows", [](P& o, const std::vector<ScriptValue>& args) {
            o.generateStaticArrows(toInt32Safe(numberArg(args, 0)));
            return ScriptValue();
        });
        t.method<P>("getKey", [](P&, const std::vector<ScriptValue>& args) {
            return ScriptValue(P::laneOfKey(toInt32Safe(numberArg(args, 0, -1))));
        });
        t.method<P>("goodNoteHit", [refused](P& o, const std::vector<ScriptValue>& args) {
            auto note = objectArg<Note>(args, 0);
            if (!note) return refused("goodNoteHit");
            // Counts as true unless the script passes a second argument that is false.
            const bool reset = args.size() < 2 || args[1].boolean().value_or(true);
            o.goodNoteHit(note, reset);
            return ScriptValue();
        });
        // Key events do not travel by name.
        t.method<P>("handleInput",
                    [refused](P&, const std::vector<ScriptValue>&) { return refused("handleInput"); });
        t.method<P>("releaseInput",
                    [refused](P&, const std::vector<ScriptValue>&) { return refused("releaseInput"); });
        t.method<P>("popUpScore", [refused](P& o, const std::vector<ScriptValue>& args) {
            auto note = objectArg<Note>(args, 0);
            if (!note) return refused("popUpScore");
            o.popUpScore(note);
            return ScriptValue();
        });
        t.method<P>("schoolIntro", [refused](P& o, const std::vector<ScriptValue>& args) {
            auto box = objectArg<DialogueBox>(args, 0);
            if (!box) return refused("schoolIntro");
            o.schoolIntro(std::move(box));
            return ScriptValue();
        });
        t.method<P>("sortByShit", [refused](P&, const std::vector<ScriptValue>& args) {
            auto a = objectArg<Note>(args, 0), b = objectArg<Note>(args, 1);
            if (!a || !b) return refused("sortByShit");
            return ScriptValue(P::sortByShit(a, b));
        });
        op("create", [](P& o) { o.create(); });
        t.method<P>("update", [](P& o, const std::vector<ScriptValue>& args) {
            o.update(numberArg(args, 0));
            return ScriptValue();
        });
        t.method<P>("openSubState", [refused](P& o, const std::vector<ScriptValue>& args) {
            auto sub = objectArg<FlxSubState>(args, 0);
            if (!sub) return refused("openSubState");
            o.openSubState(std::move(sub));
            return ScriptValue();
        });
        op("closeSubState", [](P& o) { o.closeSubState(); });
        return t;
    }();
    return table;
}

namespace {

// Access to one static by name. set gives false and writes nothing when the value is of the wrong
// kind; a field without a set is read-only.
struct StaticField {
    std::function<ScriptValue()> get;
    std::function<bool(const ScriptValue&)> set;
};

template <class T>
StaticField staticNumber(T* field) {
    return {[field] {
                return ScriptValue(
                    static_cast<std::conditional_t<std::is_same_v<T, int>, int, double>>(*field));
            },
            [field](const ScriptValue& v) {
                auto n = v.number();
                if (!n) return false;
                // Whole-number fields go through the checked conversion, since a script's numbers
                // are floating point and may not fit.
                if constexpr (std::is_same_v<T, int>)
                    *field = toInt32Safe(*n);
                else
                    *field = *n;
                return true;
            }};
}

StaticField staticBool(bool* field) {
    return {[field] { return ScriptValue(*field); },
            [field](const ScriptValue& v) {
                auto b = v.boolean();
                if (!b) return false;
                *field = *b;
                return true;
            }};
}

StaticField staticText(std::string* field) {
    return {[field] { return ScriptValue(*field); },
            [field](const ScriptValue& v) {
                auto* s = v.string();
                if (!s) return false;
                *field = *s;
                return true;
            }};
}

// An object static: read as the object, written only with an object of its own kind.
template <class T>
StaticField staticObject(std::shared_ptr<T>* field) {
    return {[field] { return objectValue(*field); },
            [field](const ScriptValue& v) {
                auto typed = std::dynamic_pointer_cast<T>(v.object());
                if (!typed) return false;
                *field = std::move(typed);
                return true;
            }};
}

// An object static a script may read but never replace: the game alone makes and drops it.
template <class T>
StaticField staticReadOnly(std::shared_ptr<T>* field) {
    return {[field] { return objectValue(*field); }, {}};
}

// The comparator accepts a string_view as it is, so a lookup needs no copy of the name. The map
// holds pointers to the statics and not their values, so reads are always current.
const std::map<std::string, StaticField, std::less<>>& staticFields() {
    using P = PlayState;
    static const std::map<std::string, StaticField, std::less<>> fields = {
        {"instance",
         {[] {
              return P::instance ? ScriptValue(std::static_pointer_cast<PropertyHolder>(
                                       P::instance->shared_from_this()))
                                 : ScriptValue();
          },
          {}}},
        {"SONG",
         {[] { return jsonValue(P::SONG); },
          [](const ScriptValue& v) {
              // The value is converted completely before SONG is replaced; one that does not fit
              // leaves the old chart as it was. Values taken from the chart at the start, like the
              // cached texts, do not follow.
              if (!v.record()) return false;
              auto j = toJson(v);
              if (!j) return false;
              P::SONG = std::move(*j);
              return true;
          }}},
        {"storyPlaylist",
         {[] { return textList(P::storyPlaylist); },
          [](const ScriptValue& v) {
              const auto* l = v.list();
              if (!l) return false;
              // Filled on the side, so a list with one wrong entry does not leave a half-written
              // playlist.
              std::vector<std::string> songs;
              for (const auto& e : *l) {
                  if (!e.string()) return false;
                  songs.push_back(*e.string());
              }
              P::storyPlaylist = std::move(songs);
              return true;
          }}},
        {"noteBools",
         {[] { return boolList(P::noteBools); },
          [](const ScriptValue& v) {
              const auto* l = v.list();
              // Takes exactly four true or false values, one for each element; anything else is
              // refused as a whole.
              if (!l || l->size() != P::noteBools.size()) return false;
              std::array<bool, 4> bools{};
              for (size_t i = 0; i < bools.size(); ++i) {
                  auto b = (*l)[i].boolean();
                  if (!b) return false;
                  bools[i] = *b;
              }
              P::noteBools = bools;
              return true;
          }}},
        {"rep", staticObject(&P::rep)},
        {"strumLineNotes", staticObject(&P::strumLineNotes)},
        {"playerStrums", staticObject(&P::playerStrums)},
        {"cpuStrums", staticObject(&P::cpuStrums)},
        {"boyfriend", staticObject(&P::boyfriend)},
        {"dad", staticObject(&P::dad)},
        {"gf", staticObject(&P::gf)},
        {"prevCamFollow", staticObject(&P::prevCamFollow)},
        {"songPosBG", staticObject(&P::songPosBG)},
        {"songPosBar", staticObject(&P::songPosBar)},
        {"luaModchart", staticReadOnly(&P::luaModchart)},
        {"webmHandler", staticReadOnly(&P::webmHandler)},
        {"curStage", staticText(&P::curStage)},
        {"isStoryMode", staticBool(&P::isStoryMode)},
        {"storyWeek", staticNumber(&P::storyWeek)},
        {"storyDifficulty", staticNumber(&P::storyDifficulty)},
        {"campaignScore", staticNumber(&P::campaignScore)},
        {"campaignMisses", staticNumber(&P::campaignMisses)},
        {"campaignSicks", staticNumber(&P::campaignSicks)},
        {"campaignGoods", staticNumber(&P::campaignGoods)},
        {"campaignBads", staticNumber(&P::campaignBads)},
        {"campaignShits", staticNumber(&P::campaignShits)},
        {"misses", staticNumber(&P::misses)},
        {"sicks", staticNumber(&P::sicks)},
        {"goods", staticNumber(&P::goods)},
        {"bads", staticNumber(&P::bads)},
        {"shits", staticNumber(&P::shits)},
        {"highestCombo", staticNumber(&P::highestCombo)},
        {"loadRep", staticBool(&P::loadRep)},
        {"inResults", staticBool(&P::inResults)},
        {"isSM", staticBool(&P::isSM)},
        {"pathToSm", staticText(&P::pathToSm)},
        {"offsetTesting", staticBool(&P::offsetTesting)},
        {"startTime", staticNumber(&P::startTime)},
        {"songOffset", staticNumber(&P::songOffset)},
        {"daPixelZoom", staticNumber(&P::daPixelZoom)},
        {"theFunne", staticBool(&P::theFunne)},
        {"repPresses", staticNumber(&P::repPresses)},
        {"repReleases", staticNumber(&P::repReleases)},
        {"songRate", staticNumber(&P::songRate)},
        {"weekSong", staticNumber(&P::weekSong)},
        {"weekScore", staticNumber(&P::weekScore)},
        {"timeCurrently", staticNumber(&P::timeCurrently)},
        {"timeCurrentlyR", staticNumber(&P::timeCurrentlyR)},
    };
    return fields;
}

} // namespace

ScriptValue PlayState::getStatic(std::string_view name) {
    auto it = staticFields().find(name);
    // An unknown name gives the same empty value as an object that is not there.
    return it == staticFields().end() ? ScriptValue() : it->second.get();
}

bool PlayState::setStatic(std::string_view name, const ScriptValue& value) {
    auto it = staticFields().find(name);
    if (it == staticFields().end()) {
        TRACE("PlayState has no static " + std::string(name) + "; nothing written");
        return false;
    }
    // The three refusals are told apart only in the log; the caller sees false for each.
    if (!it->second.set) {
        TRACE("PlayState." + std::string(name) + " is read-only; nothing written");
        return false;
    }
    if (!it->second.set(value)) {
        TRACE("PlayState." + std::string(name) + " takes no value of that kind; nothing written");
        return false;
    }
    return true;
}
