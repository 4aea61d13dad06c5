#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Judgement.h"
#include "MusicBeatState.h"
#include "SongClock.h"
#include "core/Json.h"
#include "flixel/group/FlxGroup.h"
#include "openfl/display/DisplayObject.h"

class Boyfriend;
class Character;
class DialogueBox;
class FlxBar;
class FlxCamera;
class FlxObject;
class FlxSound;
class FlxSprite;
class FlxText;
class FlxTimer;
class FlxTween;
class HealthIcon;
class ModchartState;
class RatingPopup;
class Replay;
class Analysis;
class Ana;
class Note;
class NoteGroup;
class WiggleEffect;
class WebmHandler;
class BackgroundDancer;
class BackgroundGirls;
class StageProps;

// The song-playing screen: builds a chart into notes on a stage, counts in, keeps the song clock and the
// voices in step, moves the notes, lets the opponent sing, and judges the player's presses.
class PlayState : public MusicBeatState {
public:
    using NotePtr = std::shared_ptr<Note>;
    using SpriteGroup = FlxTypedGroup<FlxSprite>;

    PlayState();
    ~PlayState() override;

    // ---- Shared between screens ----
    static PlayState* instance;
    // The chart being played (the record under a chart file's "song" key); null until one is chosen.
    static json::Value SONG;
    static std::string curStage;
    static bool isStoryMode;
    static int storyWeek;
    static std::vector<std::string> storyPlaylist;
    static int storyDifficulty;
    static int campaignScore;
    static int campaignMisses, campaignSicks, campaignGoods, campaignBads, campaignShits;
    static int misses, sicks, goods, bads, shits;
    static int highestCombo;
    static bool loadRep;
    // The replay being watched, or the fresh record of this play (path "na").
    static std::shared_ptr<Replay> rep;
    static bool inResults;
    static bool isSM;
    static std::string pathToSm;
    // The StepMania song's music file, one plain name in pathToSm, as its .sm file gives it; set with
    // pathToSm and empty for every other song.
    static std::string smMusic;
    // The StepMania song's music from its own folder, or null when the file is refused, missing or no sound.
    static std::shared_ptr<FlxSound> loadStepManiaMusic();
    static bool offsetTesting;
    static double startTime;
    static double songOffset;
    static double daPixelZoom;
    static bool theFunne;
    static std::shared_ptr<ModchartState> luaModchart;
    // The background video's player, made by backgroundVideo.
    static std::shared_ptr<WebmHandler> webmHandler;
    static std::shared_ptr<SpriteGroup> strumLineNotes;
    static std::shared_ptr<SpriteGroup> playerStrums;
    static std::shared_ptr<SpriteGroup> cpuStrums;
    static std::shared_ptr<Boyfriend> boyfriend;
    static std::shared_ptr<Character> dad;
    static std::shared_ptr<Character> gf;
    static std::shared_ptr<FlxObject> prevCamFollow;
    static std::shared_ptr<FlxSprite> songPosBG;
    static std::shared_ptr<FlxBar> songPosBar;
    static int repPresses, repReleases;
    static std::array<bool, 4> noteBools;
    static double songRate;
    static int weekSong, weekScore;
    static double timeCurrently, timeCurrentlyR;

    // By-name access to the statics: an unknown name gives none; a wrong type or unknown name is refused.
    static ScriptValue getStatic(std::string_view name);
    static bool setStatic(std::string_view name, const ScriptValue& value);

    // ---- One running screen ----
    std::vector<std::shared_ptr<FlxSprite>> visibleCombos;
    bool halloweenLevel = false;
    double songLength = 0;
    std::shared_ptr<FlxText> brylEngineWatermark;
    std::string storyDifficultyText, iconRPC, detailsText, detailsPausedText;
    std::shared_ptr<FlxSound> vocals;
    double originalX = 0;
    std::shared_ptr<NoteGroup> notes;
    std::vector<NotePtr> unspawnNotes;
    std::shared_ptr<FlxSprite> strumLine;
    int curSection = 0;
    std::shared_ptr<FlxObject> camFollow;
    bool camZooming = false;
    std::string curSong;
    int gfSpeed = 1;
    double health = 2;
    int combo = 0;
    double accuracy = 0, accuracyDefault = 0, totalNotesHit = 0, totalNotesHitDefault = 0;
    int totalPlayed = 0;
    bool ss = false;
    std::shared_ptr<FlxSprite> healthBarBG;
    std::shared_ptr<FlxBar> healthBar;
    double songPositionBar = 0;
    bool generatedMusic = false;
    bool startingSong = false;
    std::shared_ptr<HealthIcon> iconP1, iconP2;
    std::shared_ptr<FlxSprite> crumbleEffect;
    std::shared_ptr<FlxCamera> camHUD, camSustains, camNotes, camGame;
    bool cannotDie = false;
    bool isSMFile = false;
    // Times of the recent non-sustain hits, newest first.
    std::vector<double> notesHitArray;
    int currentFrames = 0;
    bool idleToBeat = true;
    int idleBeat = 2;
    std::vector<std::string> dialogue{"dad:blah blah blah", "bf:coolswag"};
    std::shared_ptr<FlxSprite> halloweenBG;
    bool isHalloween = false;
    std::shared_ptr<SpriteGroup> phillyCityLights;
    std::shared_ptr<FlxSprite> phillyTrain;
    std::shared_ptr<FlxSound> trainSound;
    std::shared_ptr<FlxSprite> limo;
    std::shared_ptr<FlxTypedGroup<BackgroundDancer>> grpLimoDancers;
    std::shared_ptr<FlxSprite> fastCar;
    std::shared_ptr<FlxText> songName;
    std::shared_ptr<FlxSprite> upperBoppers, torch_1, torch_2, torch_3, torch_4, bottomBoppers, santa;
    bool fc = true;
    std::shared_ptr<BackgroundGirls> bgGirls;
    std::shared_ptr<WiggleEffect> wiggleShit;
    bool talking = true;
    int songScore = 0, songScoreDef = 0;
    std::shared_ptr<FlxText> scoreTxt, replayTxt;
    double defaultCamZoom = 1.05;
    std::shared_ptr<FlxObject> funneEffect;
    bool inCutscene = false;
    bool usedTimeTravel = false;
    std::shared_ptr<FlxSprite> drevmaw_gone;
    bool IconOffsetApplied = false;
    bool triggeredAlready = false;
    bool allowedToHeadbang = false;
    std::shared_ptr<FlxText> botPlayState;
    std::vector<std::vector<double>> saveNotes;
    std::vector<std::string> saveJudge;
    std::shared_ptr<Analysis> replayAna;
    bool executeModchart = false;
    std::vector<std::string> dataSuffix{"LEFT", "DOWN", "UP", "RIGHT"};
    std::vector<std::string> dataColor{"purple", "blue", "green", "red"};
    std::shared_ptr<FlxTimer> startTimer;
    bool perfectMode = false;
    std::vector<std::shared_ptr<WiggleEffect>> luaWiggles;
    int previousFrameTime = 0;
    int lastReportedPlayheadPosition = 0;
    double songTime = 0;
    std::array<bool, 4> keys{false, false, false, false};
    std::vector<NotePtr> closestNotes;
    bool songStarted = false;
    int debugNum = 0;
    bool paused = false;
    bool startedCountdown = false;
    bool canPause = true;
    int nps = 0, maxNPS = 0;
    bool stopUpdate = false;
    bool removedVideo = false;
    int currentBPM = 0;
    int updateFrame = 0;
    std::vector<json::Value> pastScrollChanges;
    bool endingSong = false;
    std::vector<double> hits;
    double offsetTest = 0;
    int timeShown = 0;
    std::shared_ptr<FlxText> currentTimingShown;
    bool upHold = false, downHold = false, rightHold = false, leftHold = false;
    double fuckingVolume = 1.0;
    bool useVideo = false;
    bool playingDathing = false;
    std::shared_ptr<FlxSprite> videoSprite;
    int mashing = 0, mashViolations = 0, etternaModeScore = 0;
    bool fastCarCanDrive = true;
    bool trainMoving = false;
    double trainFrameTiming = 0;
    int trainCars = 8;
    bool trainFinishing = false;
    int trainCooldown = 0;
    bool startedMoving = false;
    bool danced = false;
    int lightningStrikeBeat = 0;
    int lightningOffset = 8;
    int curLight = 0;

    std::shared_ptr<DialogueBox> dialogueBox;

    // ---- Screen life ----
    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void beatHit() override;
    void stepHit() override;
    void openSubState(std::shared_ptr<FlxSubState> sub) override;
    void closeSubState() override;
    std::shared_ptr<FlxState> freshInstance() const override;

    // ---- Song ----
    void generateSong(const std::string& dataPath);
    void generateStaticArrows(int player);
    void appearStaticArrows();
    void startCountdown();
    void startSong();
    void resyncVocals();
    void endSong();
    static int sortByShit(const NotePtr& a, const NotePtr& b);

    // ---- Input and judging ----
    void handleInput(const openfl::Event& event);
    void releaseInput(const openfl::Event& event);
    void keyShit();
    void goodNoteHit(const NotePtr& note, bool resetMashViolation = true);
    void noteMiss(int direction = 1, const NotePtr& note = nullptr);
    void updateAccuracy();
    void popUpScore(const NotePtr& note);
    // The lane of a key: the arrows, unless a saved binding names the key; -1 for none.
    static int laneOfKey(int keyCode);

    // ---- Stage ----
    void fastCarDrive();
    void resetFastCar();
    void trainStart();
    void trainReset();
    void updateTrainPos();
    void lightningStrikeShit();
    void quenlorVanish();
    void tweenCamIn();
    void schoolIntro(std::shared_ptr<DialogueBox> box);
    void addObject(std::shared_ptr<FlxBasic> object);
    void removeObject(std::shared_ptr<FlxBasic> object);
    // Starts a WebM video behind the characters; losing the window's focus then pauses the song.
    void backgroundVideo(const std::string& source);
    // Pauses the song and opens the pause overlay, unless it is paused already.
    void focusOut();
    // Takes the video sprite off the screen and lets go of the window's focus signals; stops the video
    // first when asked.
    void removeVideo(bool stopVideo);

    // The stage key for a chart: its "stage", else by week and song folder.
    static std::string stageKeyFor(const json::Value& song, int week);
    // The girlfriend version for a chart.
    static std::string gfVersionFor(const json::Value& song, int week);
    // The song's name for the score tables: blanks to "-", and the two old names.
    static std::string highscoreName(const std::string& song);
    // The first replay note entry at exactly this strum time, and its index (-1 for none).
    const std::vector<double>* findByTime(double time) const;
    int findByTimeIndex(double time) const;
    // The receptors' style: the chart's "noteStyle", else "pixel" in week 6, else "normal".
    static std::string receptorStyle();
    // The chart's own "noteStyle" is "pixel" (no week rule): the confirm offset, the hold pieces' offset,
    // the count-in and the pop-up go by it.
    static bool chartStyleIsPixel();
    // The scroll speed in use: the setting, or the chart's when the setting is exactly 1; two decimals.
    static double scrollSpeedInUse();
    // The camera follow lerp: 0.04 × 30 / fps, with the frame cap while the counter has not counted yet.
    static double followLerp();

    const PropertyTable& propertyTable() const override;
    static const PropertyTable& playStateTable();

    // The song as heard: framed at the start of each update, read at each press's own stamp.
    SongClock songClock;
    // The game-clock ms at which the current frame's song position holds.
    double lastFrameClock = 0;
    // The song position heard at a game-clock time of this frame or the one before (a press's stamp);
    // before the song starts and while paused, the frame's position.
    double songPositionAt(double clockMs) const;
    // The player's notes in the hit window at a song time, by strum time: a press can hit these.
    std::vector<NotePtr> hittableAt(double songTime) const;

    // A script's note i is notes.members[i], the dormant notes included; null out of range or empty.
    Note* scriptNote(int index) const;
    // A note the note pass has not placed this frame (dormant or far ahead) gets the place the pass would
    // give it now, so a script reads where it would be. A placed note, or one a script took over, keeps its
    // own.
    void placeForScript(Note& note);
    // A script takes note i over: placed first if the pass has not, then walked, updated, drawn and shown
    // wherever it goes; the pass leaves its placement to the script from now on.
    Note* takeOverNote(int index);

private:
    // The stage's props live in the members above; it builds and moves them.
    friend class StageProps;
    std::unique_ptr<StageProps> stageProps;
    std::string songFolder;
    std::vector<openfl::DisplayObject::ListenerHandle> stageListeners;
    // Each signal numbers its own handlers.
    uint64_t focusOutHandle = 0, focusInHandle = 0;
    void removeFocusHandlers();
    // Notes and pop-up pieces to destroy at the end of the frame, once no list refers to them.
    std::vector<std::shared_ptr<FlxBasic>> pendingDestroy;
    int countdownTick = 0;
    // Read once a frame for the note pass.
    double passSpeed = 1;
    // The chart's texts, read once when the screen is made.
    bool passPixel = false;
    bool passTutorial = false;
    bool passDrevmaw = false;
    // The chart's scroll-speed changes, by position (ties in chart order), and the next to come.
    struct ScrollChange {
        double position;
        size_t order;
        json::Value event;
    };
    std::vector<ScrollChange> scrollChanges;
    size_t nextScrollChange = 0;
    void readChartTexts();
    // Steps of create.
    void findModchart();
    void preparePresence();
    void readDialogue();
    std::vector<std::string> imageFilesToDecode() const;
    void takeReplaySettings();
    // The song's name, tempo and audio (paused), and its length.
    void loadSong();
    // The chart's notes, after the song's offset file.
    void makeNotes();
    // The notes join their group, all dormant, each with its cameras.
    void joinNotes();
    // A song started part way through drops the notes before the start and places the rest.
    void skipToStartTime();
    void startIntro();
    void listenToKeys();

    std::weak_ptr<PlayState> weakSelf();
    // Timers and tweens started while the screen runs are its own and die with it. This one also does
    // nothing once the screen is gone, for the end of the song starts one from the music's callback,
    // which runs as no screen.
    std::shared_ptr<FlxTimer> startOwnTimer(double seconds, std::function<void(PlayState&, FlxTimer&)> fn,
                                            int loops = 1);
    void destroyLater(std::shared_ptr<FlxBasic> object);
    void flushDestroyed();

    void buildCameras();
    void buildStage(const std::string& key);
    void buildCharacters();
    void buildStrumLine();
    void buildHud();
    void buildTimings();
    void countdownStep();
    // The frame's first steps: the song as heard at the frame's clock, the notes near enough to move, the
    // tempo in force, the scroll changes due.
    void frameSongClock();
    void wakeNearNotes();
    void followTempoSegment();
    void takeScrollChanges();
    // The beat's steps, in their order.
    void sortNotesForTheBeat();
    void opponentDance(const json::Value* section);
    void beatZoom();
    void bounceIcons();
    void playerIdle(const json::Value* section);
    void songBeatEvents();
    // The frame's note steps after the beat: which notes are hittable at the frame, and the pass.
    void collectClosestNotes();
    void passNotes();
    void notePass(const NotePtr& note, const std::array<bool, 4>& held);
    // The steps of the note pass.
    static FlxSprite* receptorAt(const SpriteGroup& row, const Note& note);
    // Once a frame: a note shows unless it is late, or as its receptor does while it follows it.
    static void showNote(Note& note, const FlxSprite* strum);
    static bool followsReceptor(const Note& note);
    void scrollToReceptor(Note& note, const FlxSprite& strum, double speed);
    // A hold piece is cut at the receptor line once it is played or left to be.
    void clipHoldPiece(Note& note, const std::array<bool, 4>& held);
    void opponentHits(const NotePtr& note);
    void followReceptor(Note& note, const FlxSprite& strum);
    // A player note that went by unhit: a miss, and what a dropped hold costs.
    void passUnhit(const NotePtr& note);
    void takeHoldToll(const Note& note);
    static void dropHold(const Note& head);
    // Runs fn over the living notes in group order; fn may remove the note it is given.
    template <class Fn>
    void eachLivingNote(Fn&& fn);
    void followSinger();
    // The script's per-frame results after its "update": wiggles, camera angles, HUD and strum visibility.
    void applyScriptFrame(double elapsed);
    void lightsIntro(std::shared_ptr<FlxSprite> blackScreen);
    void openDeath();
    void applyStageOffsets();
    void readOffsetFile();
    // The song position bar and the song's name over it (setting "songPosition").
    void buildSongPositionBar();
    void removeNote(const NotePtr& note, bool destroy);
    void confirmStrum(const std::shared_ptr<FlxSprite>& strum, const NotePtr& note);

    // Input and judging, in the order the press and the frame's input pass take them.
    struct LaneInput {
        std::array<bool, 4> hold{}, press{}, release{};
    };
    JudgementSettings judgementSettings() const;
    // A key press in a lane at a song position: a hit of the note it takes, or a miss.
    void pressLane(int lane, double pressPosition);
    // Other notes of the lane less than 2 ms after the chosen one go with it, unjudged.
    void dropStackedNotes(const Note& chosen, int lane);
    void bookHit(Ana& record, const Note& note);
    void takeEmptyPressToll();
    LaneInput readLaneInput();
    void callKeyHooks(const LaneInput& input);
    void hitHeldSustains(const std::array<bool, 4>& held);
    void gamepadPresses(const std::array<bool, 4>& pressed);
    void botPresses();
    void returnToIdle(bool anyHeld);
    void animatePlayerStrums();
    // A watched replay's record of the hit at a strum time.
    std::optional<RecordedHit> recordedHit(double strumTime) const;
    // goodNoteHit at a given song position: a press's own.
    void hitAt(const NotePtr& note, double pressPosition, bool resetMashViolation = true);
    void singHit(const Note& note, double pressPosition);
    // The score, health, counters and accuracy points of a judged hit.
    void bookScore(const HitOutcome& hit);
    void popUpScore(const NotePtr& note, const HitOutcome& hit);
    // The timing the pop-up writes: the replay's in playback, none in bot play.
    double shownTiming(const Note& note, const HitOutcome& hit) const;
    // The offset test keeps the mean of its middle timings.
    void offsetTestHit(double shown);
    // The pop-up finds its pictures once per song, for the chart's note style.
    std::shared_ptr<RatingPopup> makeRatingPopup();
    std::shared_ptr<RatingPopup> ratingPopup;
};
