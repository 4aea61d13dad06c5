#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Event.h"
#include "MusicBeatState.h"
#include "Note.h"
#include "NoteEntryRef.h"
#include "PlayState.h"
#include "core/Json.h"
#include "flixel/group/FlxGroup.h"

class ChartingBox;
class FlxButton;
class FlxObject;
class FlxSound;
class FlxSprite;
class FlxText;
class FlxUI;
class FlxUICheckBox;
class FlxUIDropDownMenu;
class FlxUIInputText;
class FlxUINumericStepper;
class FlxUITabMenu;
class HealthIcon;
class SectionRender;
namespace openfl {
class FileReference;
}

// The chart editor: the playing chart (PlayState::SONG, edited in place) on a grid of sections, with
// two tab menus, playback with hit sounds, an autosave and saving to a chart file.
//
// The chart is a JSON tree whose arrays move when they grow, so nothing here keeps a pointer into it:
// sections are kept by index and note entries by NoteEntryRef.
class ChartingState : public MusicBeatState {
public:
    static constexpr int GRID_SIZE = 40;
    static constexpr int SNAPS[7] = {4, 8, 12, 16, 24, 32, 64};
    static constexpr double ZOOM_STEP = 0.02;
    static constexpr double ZOOM_MIN = 0.1;
    static constexpr double ZOOM_MAX = 2;

    // The record being edited: the play screen's chart itself.
    static inline json::Value& _song = PlayState::SONG;
    static ChartingState* instance;
    static std::shared_ptr<HealthIcon> leftIcon;
    static std::shared_ptr<HealthIcon> rightIcon;
    static int lastSection;
    static double lengthInSteps;
    static double lengthInBeats;
    static std::string latestChartVersion;

    ChartingState();
    ~ChartingState() override;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void getEvent(const std::string& name, PropertyHolder* sender, const ScriptValue& data,
                  const std::vector<ScriptValue>& params = {}) override;

    // ---- members, in the order the editor's design lists them ----
    std::shared_ptr<openfl::FileReference> _file;
    bool playClaps = false;
    int snap = 16;
    std::map<int, int> deezNuts;
    std::shared_ptr<FlxUITabMenu> UI_box;
    std::shared_ptr<FlxUITabMenu> UI_options;
    double zoomFactor = 0.4;
    int curSection = 0;
    std::shared_ptr<FlxText> bpmTxt;
    std::shared_ptr<FlxSprite> strumLine;
    bool defaultSnap = true;
    std::shared_ptr<FlxSprite> dummyArrow;
    std::shared_ptr<FlxTypedGroup<Note>> curRenderedNotes;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> curRenderedSustains;
    std::shared_ptr<FlxSprite> gridBG;
    std::shared_ptr<FlxTypedGroup<SectionRender>> sectionRenderes;
    std::shared_ptr<FlxUIInputText> typingShit;
    NoteEntryRef curSelectedNote;
    double tempBpm = 0;
    std::shared_ptr<FlxSprite> gridBlackLine;
    std::shared_ptr<FlxSound> vocals;
    int height = 0;
    std::shared_ptr<Note> lastNote;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> lines;
    // Notes that have sounded: a set, so the frame's test stays cheap however long the song plays.
    std::unordered_set<std::shared_ptr<Note>> claps;
    std::shared_ptr<FlxText> snapText;
    std::shared_ptr<FlxObject> camFollow;
    std::shared_ptr<FlxTypedGroup<FlxText>> texts;
    std::shared_ptr<FlxUICheckBox> check_snap;
    std::shared_ptr<FlxUIDropDownMenu> listOfEvents;
    std::string currentSelectedEventName;
    std::string savedType;
    std::string savedValue;
    double currentEventPosition = 0;
    // The events the Events tab shows; after addEventsUI the chart's "eventObjects" holds the same.
    std::vector<Event> chartEvents;
    std::vector<std::shared_ptr<FlxUIInputText>> Typeables;
    std::shared_ptr<FlxUICheckBox> check_mustHitSection;
    std::shared_ptr<FlxUICheckBox> check_p1AltAnim;
    std::shared_ptr<FlxUICheckBox> check_p2AltAnim;
    std::shared_ptr<FlxUINumericStepper> stepperSusLength;
    std::shared_ptr<FlxUI> tab_group_note;
    std::shared_ptr<FlxUICheckBox> check_naltAnim;
    bool doSnapShit = false;
    double currentBPM = 0;
    int updateFrame = 0;
    // Index of the section the Section tab's boxes last showed; -1 for none.
    int lastUpdatedSection = -1;
    std::vector<std::shared_ptr<Note>> shownNotes;
    int snapSelection = 3;
    std::shared_ptr<FlxTypedGroup<ChartingBox>> selectedBoxes;
    bool waitingForRelease = false;
    std::shared_ptr<FlxSprite> selectBox;
    std::vector<json::Value> copiedNotes;
    std::vector<std::shared_ptr<Note>> pastedNotes;
    std::vector<json::Value> deletedNotes;
    double selectInitialX = 0;
    double selectInitialY = 0;
    std::string lastAction;
    std::shared_ptr<Note> curSelectedNoteObject;
    // Set once the section times were recalculated.
    bool once = false;

    // ---- grid and notes ----
    double getYfromStrum(double strumTime) const;
    double getStrumTime(double y) const;
    void addGrid(double divisions = 1);
    void updateGrid();
    void regenerateLines();
    void resizeEverything();
    void updateHeads();
    void addNote(std::shared_ptr<Note> note = nullptr);
    void selectNote(const std::shared_ptr<Note>& note, bool deleteAllBoxes = true);
    void deleteNote(const std::shared_ptr<Note>& note);
    void changeNoteSustain(double amount);
    // Index of the first section holding an entry at exactly ms; -1 when none.
    int getNoteByTime(double ms);
    // Every section's "sectionNotes" list, valid until the chart changes.
    std::vector<json::Value*> getNotes();

    // ---- sections and timing ----
    // Index of the first section with startTime <= ms < endTime; -1 when none.
    int getSectionByTime(double ms, bool changeCurSectionIndex = false);
    // Index of the first event named name; -1 when none.
    static int containsName(const std::string& name, const json::Value& events);
    void addSection(int lengthInSteps = 16);
    json::Value newSection(int lengthInSteps = 16, bool mustHitSection = false, bool p1AltAnim = true,
                           bool p2AltAnim = true);
    void recalculateAllSectionTimes();
    double sectionStartTime(int section = -1);
    void goToSection(int section);
    void changeSection(int section = 0, bool updateMusic = true);
    void copySection(int sectionsBack = 1);
    void pasteNotesFromArray(const std::vector<json::Value>& entries, bool fromStrum = true);
    void shiftNotes(int measures, int steps, int ms);
    void clearSection();
    void clearSong();
    void resetSection(bool songBeginning = false);

    // ---- saving, loading and autosave ----
    void saveLevel();
    void onSaveComplete();
    void onSaveCancel();
    void onSaveError();
    void autosaveSong();
    void loadAutosave();
    void loadJson(const std::string& song);
    void loadSong(const std::string& daSong);
    void loadLevel();

    // ---- tab pages (built in their own region of ChartingState.cpp) ----
    void addSongUI();
    void addSectionUI();
    void addNoteUI();
    void addOptionsUI();
    void addEventsUI();
    void updateSectionUI();
    void updateNoteUI();

    // ---- shared by the keys and the tabs ----
    // The tempo segments again from the chart's "BPM Change" events.
    void rebuildTimings();
    // The entry the selection points at, or null; valid until the chart changes.
    json::Value* selectedEntry();
    // The chart's section at index, or null; valid until the chart changes.
    json::Value* sectionAt(int index);
    // Swaps the two halves of a section's notes and moves their drawn notes (V, and "Swap Section").
    void swapSection(int index);
    // Gives a section's tile the head of its side (C, and the camera box).
    void refreshSectionIcon(int renderIndex);
    // Text fields of the tabs that gate the editor's keys while they have focus.
    bool typingInField() const;

    // The solid rectangles of the editor (divider, bars, lines, selection box): one shared 1 × 1 white
    // graphic, scaled and tinted, so no rectangle asks for a texture of its own size.
    static void makeSolid(FlxSprite& sprite, double width, double height, uint32_t argb);

    // The chart file's text ({"song": record}, one space a level), its autosave text (compact), and the
    // name the save dialog proposes.
    static std::string chartText(bool indented);
    static std::string defaultFileName();

private:
    static constexpr uint32_t kSelectColor = 0x66ADD8E6;

    void computeSongLength();
    void makeTabMenus();
    bool mustHitBoxChecked() const;
    void setSnapBox(bool checked);
    std::string songNameField() const;
    void showSectionFlags(const json::Value& section);
    void cycleTab(int by);
    void openSaveDialog(const std::string& text, const std::string& name);
    void releaseSaveDialog();
    void changeSnap(int by);
    void toggleMustHit();
    void selectionInput();
    void deleteSelection();
    void laneKeys();
    void mouseInput();
    void buildSectionRenderers();
    void placeNote(Note& note);
    void placeSustain(Note& note);
    std::shared_ptr<Note> renderEntry(const json::Value& entry);
    std::shared_ptr<FlxSprite> makeSustainBar(const Note& note, double sustain);
    void clearSelectionBoxes();
    void showIfNear(Note& note) const;
    void trackNote(const std::shared_ptr<Note>& note);
    void untrackNote(const std::shared_ptr<Note>& note);
    void addBoxFor(const std::shared_ptr<Note>& note, const NoteEntryRef& ref);
    bool hitTestable(const Note& note) const;
    void scrollWheel(double wheel);
    void leaveToPlay();
    void cullAndPlace();

    double musicTime() const;
    void setMusicTime(double ms);
    double musicLength() const;
    bool musicPlaying() const;
    void pauseAll();
    // Autosave once at the end of the frame, however many notes the frame placed.
    bool autosavePending = false;
    // Tile tops, kept for the per-frame culling.
    std::vector<double> renderTileY;
    // Event lines and labels also added straight to the screen, taken off again at the next rebuild.
    std::vector<std::shared_ptr<FlxBasic>> eventExtras;
    // Where the section lines start in `lines` (the event lines come first).
    int sectionLineStart = 0;
    // Inside update: note placements wait for the frame's one autosave.
    bool inFrame = false;
    Note::SongSettings noteSettings;
    std::string snapSound;
    std::vector<uint64_t> saveListeners;
    std::shared_ptr<openfl::FileReference> retiredFile;
    // Every drawn note by time, for the frame's culling.
    std::vector<std::shared_ptr<Note>> timeOrder;
};
