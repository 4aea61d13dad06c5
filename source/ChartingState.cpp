/*
 * Runs the chart editor: it draws the chart held in _song as a scrolling grid and writes edits
 * back into that record. create loads the music, then builds tempo segments, section times, tiles
 * and tab pages, as later steps read earlier ones. In a frame, update culls the notes, takes keys
 * and mouse, and moves the play line to the music's time. curRenderedNotes, timeOrder and
 * shownNotes are three views of the drawn notes and must be changed together. A selection is kept
 * as a NoteEntryRef and looked up in _song again when it is used.
 */
#include "ChartingState.h"

#include <algorithm>
#include <cmath>

#include "ChartingBox.h"
#include "Conductor.h"
#include "CoolUtil.h"
#include "HealthIcon.h"
#include "HelperFunctions.h"
#include "LoadingState.h"
#include "Note.h"
#include "Paths.h"
#include "SectionRender.h"
#include "Song.h"
#include "TimingStruct.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxSprite.h"
#include "flixel/addons/display/FlxGridOverlay.h"
#include "flixel/addons/ui/FlxUI.h"
#include "flixel/addons/ui/FlxUICheckBox.h"
#include "flixel/addons/ui/FlxUIDropDownMenu.h"
#include "flixel/addons/ui/FlxUIInputText.h"
#include "flixel/addons/ui/FlxUIInteraction.h"
#include "flixel/addons/ui/FlxUINumericStepper.h"
#include "flixel/addons/ui/FlxUITabMenu.h"
#include "flixel/input/FlxKey.h"
#include "flixel/math/FlxMath.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/ui/FlxButton.h"
#include "lime/app/Application.h"
#include "openfl/net/FileReference.h"

// Set by create. destroy and the destructor clear it only while it still points at their own
// screen, so an old editor going away does not unset a newer one.
ChartingState* ChartingState::instance = nullptr;
std::shared_ptr<HealthIcon> ChartingState::leftIcon;
std::shared_ptr<HealthIcon> ChartingState::rightIcon;
// Outlives the screen: leaveToPlay stores the current section here and the next create starts from
// it.
int ChartingState::lastSection = 0;
double ChartingState::lengthInSteps = 0;
double ChartingState::lengthInBeats = 0;
std::string ChartingState::latestChartVersion = "2";

namespace {

// Stands for the open end of the last section, so that any time from its start onward falls inside
// it.
constexpr double kInfinity = TimingStruct::infinity;
// Half the width of the time window in which notes are drawn, updated and open to hit tests, on
// each side of the play position.
constexpr double kNoteWindowMs = 8000;
constexpr double kTileWindowPx = 4000;
// Cache key of the one white pixel that makeSolid stretches into its rectangles.
constexpr const char* kSolidKey = "chart-editor-solid";

// The chart's tempo, or 100 when it is not a positive number.
double chartBpm() {
    // Callers divide by this value, so 0, a negative tempo, infinity and NaN must not get through;
    // NaN fails the bpm > 0 test.
    const double bpm = json::getNumber(ChartingState::_song, "bpm", 0);
    return bpm > 0 && std::isfinite(bpm) ? bpm : 100;
}

// What create uses when no chart is loaded. The event list is empty on purpose of the later step
// in create that puts an opening tempo event into an empty list.
json::Value defaultSong() {
    return json::Value::object({{"song", "Test"},
                                {"notes", json::Value::array()},
                                {"eventObjects", json::Value::array()},
                                {"bpm", 150},
                                {"needsVoices", true},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"gfVersion", "gf"},
                                {"noteStyle", "normal"},
                                {"stage", "stage"},
                                {"speed", 1},
                                {"validScore", false},
                                {"chartVersion", ChartingState::latestChartVersion}});
}

// Segment times are in seconds and the result is in milliseconds. For a 120 bpm segment that
// starts at beat 8 and 4 s, beat 12 gives 4 + 4 / 2 = 6 s, so 6000.
double timeOfBeat(const TimingStruct& seg, double beat) {
    return (seg.startTime + (beat - seg.startBeat) / (seg.bpm / 60)) * 1000;
}

// Missing items and non-numbers give the fallback. Code that looks for a matching entry passes
// NAN, which equals nothing, so a damaged entry cannot match by accident.
double entryNumber(const json::Value& entry, size_t i, double fallback = 0) {
    if (!entry.is_array() || i >= entry.size()) return fallback;
    return json::asNumber(entry[i]).value_or(fallback);
}

// Only a real boolean true counts here; entryTruthy below is the looser reading used for the check
// box.
bool entryFlag(const json::Value& entry, size_t i) {
    return entry.is_array() && i < entry.size() && entry[i].is_boolean() && entry[i].get<bool>();
}

// Repairs the record as it goes: a song that is no object or "notes" that is no array is replaced
// by an empty one. Appending to the list may move its sections, so pointers and references to a
// section must be fetched again afterwards.
json::Value& sectionList() {
    json::Value& song = ChartingState::_song;
    if (!song.is_object()) song = json::Value::object();
    json::Value& notes = song["notes"];
    if (!notes.is_array()) notes = json::Value::array();
    return notes;
}

// The section must be an object. Callers get that from an is_object test, from sectionAt, or from
// sectionHolds, which finds no times in anything else.
json::Value& notesOfSection(json::Value& section) {
    json::Value& list = section["sectionNotes"];
    if (!list.is_array()) list = json::Value::array();
    return list;
}

// The start belongs to the section and the end does not, so a note at exactly 2000 ms falls in the
// section that starts there and not in the one that ends there. A section without two numeric
// times holds nothing.
bool sectionHolds(const json::Value& section, double ms) {
    const json::Value& start = json::get(section, "startTime");
    const json::Value& end = json::get(section, "endTime");
    const auto s = json::asNumber(start);
    const auto e = json::asNumber(end);
    return s && e && *s <= ms && ms < *e;
}

// Boxes that only touch along an edge do not overlap, because the comparisons are strict.
bool boxesOverlap(const FlxObject& a, const FlxObject& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The note and bar groups hold every note of the chart, but only the notes near the play position are
// ever active or visible (the frame's culling): update and draw visit just those, in the group's order.
template <class T>
class ShownOnlyGroup : public FlxTypedGroup<T> {
public:
    // The list is kept by reference, so changes made by cullAndPlace show at once; the vector has
    // to outlive the group.
    ShownOnlyGroup(const std::vector<std::shared_ptr<Note>>& shown, bool bars) : shown(shown), bars(bars) {}

    // Members outside the shown list are not visited at all, so the cost follows the notes near
    // the play line and not the length of the chart.
    void update(double elapsed) override {
        visit([elapsed](T& m) {
            if (m.active) m.update(elapsed);
        });
    }
    void draw() override {
        visit([](T& m) {
            if (m.visible) m.draw();
        });
    }

private:
    const std::vector<std::shared_ptr<Note>>& shown;
    bool bars;

    template <class Fn>
    void visit(Fn&& fn) {
        if (!this->exists) return;
        // By index: an update may change the list (the editor keeps it to notes of the group).
        for (size_t i = 0; i < shown.size(); ++i) {
            Note* note = shown[i].get();
            T* m;
            // A group of notes visits the listed notes themselves. A group of sprites visits the
            // hold bar that hangs on each listed note, which is null for a note without a hold.
            if constexpr (std::is_same_v<T, Note>)
                m = note;
            else
                m = bars ? note->noteCharterObject.get() : nullptr;
            if (m && m->exists) fn(*m);
        }
    }
};

// The index is the raw lane: keys 1 to 4 are lanes 0 to 3 on the left half of the grid, keys 5 to
// 8 are lanes 4 to 7 on the right.
constexpr int kLaneKeys[8] = {FlxKey::ONE,  FlxKey::TWO, FlxKey::THREE, FlxKey::FOUR,
                              FlxKey::FIVE, FlxKey::SIX, FlxKey::SEVEN, FlxKey::EIGHT};

} // namespace

ChartingState::ChartingState() = default;

ChartingState::~ChartingState() {
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Screen

void ChartingState::create() {
    curSection = lastSection;
    FlxG::mouse.visible = true;
    instance = this;

    // Maps a snap to its rows per beat, which is also the rows per grid cell for the hover square:
    // a snap of 16 gives 4 rows, so steps of a quarter beat. Users of the map fall back to 4 rows
    // for a snap that is not in it.
    deezNuts = {{4, 1}, {8, 2}, {12, 3}, {16, 4}, {24, 6}, {32, 8}, {64, 16}};
    snapSound = Paths::sound("SNAP");

    sectionRenderes = std::make_shared<FlxTypedGroup<SectionRender>>();
    lines = std::make_shared<FlxTypedGroup<FlxSprite>>();
    texts = std::make_shared<FlxTypedGroup<FlxText>>();
    // The segments are static and may still describe another song, so they go before anything
    // measures time by them.
    TimingStruct::clearTimings();

    if (!_song.is_object()) _song = defaultSong();
    // Called for its side effect: from here on "notes" is an array.
    sectionList();

    // The grid comes early because the divider, the right icon and the mouse checks all take their
    // width from it.
    addGrid(1);

    if (!json::has(_song, "chartVersion")) _song["chartVersion"] = latestChartVersion;

    snapText = std::make_shared<FlxText>(60, 10, 0, "", 14);
    snapText->scrollFactor.set(0, 0);

    // Both groups read shownNotes; the second argument tells the sprite group to visit the hold
    // bars.
    curRenderedNotes = std::make_shared<ShownOnlyGroup<Note>>(shownNotes, false);
    curRenderedSustains = std::make_shared<ShownOnlyGroup<FlxSprite>>(shownNotes, true);
    FlxG::mouse.visible = true;

    tempBpm = json::getNumber(_song, "bpm", 0);

    // Makes sure that there is at least one section. Its start of 0 is provisional and is set by
    // recalculateAllSectionTimes below.
    addSection();

    // The music has to be loaded before computeSongLength and buildSectionRenderers, as both work
    // from its length.
    loadSong(json::getString(_song, "song"));
    Conductor::changeBPM(json::getNumber(_song, "bpm", 0));
    Conductor::mapBPMChanges(_song);

    leftIcon = std::make_shared<HealthIcon>(json::getString(_song, "player1"));
    rightIcon = std::make_shared<HealthIcon>(json::getString(_song, "player2"));

    // Section times are measured by tempo segments and those are built from events, so a chart
    // without events gets its own tempo as an event at beat 0.
    const json::Value& events = json::get(_song, "eventObjects");
    if (!events.is_array() || events.empty())
        _song["eventObjects"] = json::Value::array(
            {Event("Init BPM", 0, json::getNumber(_song, "bpm", 0), "BPM Change").toJson()});

    // Segments first, section times next: recalculateAllSectionTimes stops at once when no segment
    // covers beat 0.
    rebuildTimings();

    // A saved chart writes the last section's open end as null.
    for (json::Value& section : sectionList())
        if (section.is_object() && section.contains("endTime") && section["endTime"].is_null())
            section["endTime"] = kInfinity;
    recalculateAllSectionTimes();

    // Sets lengthInSteps, which getYfromStrum reads while the tiles are being placed.
    computeSongLength();
    buildSectionRenderers();

    // buildSectionRenderers has just set height, so the divider between the two sides can now be
    // given its full length.
    gridBlackLine = std::make_shared<FlxSprite>(gridBG->width / 2, 0);
    makeSolid(*gridBlackLine, 2, height, 0xFF000000);

    leftIcon->setGraphicSize(0, 45);
    rightIcon->setGraphicSize(0, 45);
    add(leftIcon);
    add(rightIcon);
    leftIcon->setPosition(0, -100);
    rightIcon->setPosition(gridBG->width / 2, -100);
    leftIcon->scrollFactor.set(0, 0);
    rightIcon->scrollFactor.set(0, 0);

    bpmTxt = std::make_shared<FlxText>(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor.set(0, 0);
    add(bpmTxt);

    strumLine = std::make_shared<FlxSprite>(0, 0);
    makeSolid(*strumLine, GRID_SIZE * 8, 4, 0xFFFFFFFF);
    dummyArrow = std::make_shared<FlxSprite>();
    makeSolid(*dummyArrow, GRID_SIZE, GRID_SIZE, 0xFFFFFFFF);

    // The two menus must exist before the page builders below, which hand their pages to them.
    makeTabMenus();

    addSongUI();
    addSectionUI();
    addNoteUI();
    addOptionsUI();
    addEventsUI();
    if (!camFollow) {
        // The Song page makes and follows the camera target; until it does, the grid still scrolls.
        camFollow = std::make_shared<FlxObject>(280, 0, 1, 1);
        add(camFollow);
        FlxG::camera->follow(camFollow);
    }
    // Lines are made from the events as addEventsUI left them. They also set sectionLineStart,
    // which the culling needs.
    regenerateLines();
    updateGrid();

    // Members are drawn in the order in which they are added: tiles at the back, then the play
    // line and section lines, then notes and bars, with the selection boxes over them.
    add(sectionRenderes);
    add(dummyArrow);
    add(strumLine);
    add(lines);
    add(texts);
    add(gridBlackLine);
    add(curRenderedNotes);
    add(curRenderedSustains);
    selectedBoxes = std::make_shared<FlxTypedGroup<ChartingBox>>();
    add(selectedBoxes);
    add(snapText);

    // addEventsUI has written the event list anew from parsed events, so the segments are built
    // again from the list that will be edited.
    rebuildTimings();

    MusicBeatState::create();
}

void ChartingState::destroy() {
    // The music outlives the editor; its completion must not reach a freed screen.
    if (FlxG::sound.music) FlxG::sound.music->onComplete = nullptr;
    // The dialog's listeners capture this screen, so they are taken off before it goes.
    releaseSaveDialog();
    if (instance == this) instance = nullptr;
    leftIcon = nullptr;
    rightIcon = nullptr;
    claps.clear();
    MusicBeatState::destroy();
}

// Needed after a change to a tempo event. Section times and event lines are worked out from the
// segments, so they are refreshed after this call and not before it.
void ChartingState::rebuildTimings() {
    // In position order, as the chart loader builds them, so an event edited out of order cannot put a
    // later beat before an earlier one.
    TimingStruct::buildFromEvents(json::get(_song, "eventObjects"));
}

// Walks beat by beat until a beat starts after the music ends. With 120 bpm and 10 s of music,
// beat 20 falls at 10000 ms and still counts, beat 21 at 10500 ms does not, so the song has 20
// beats and 80 steps. Without music the length is 0.
void ChartingState::computeSongLength() {
    const double length = musicLength();
    TRACE("Song length in MS: " + formatNumber(length));
    lengthInBeats = 0;
    for (int i = 0; i < 9000000; ++i) {
        const TimingStruct* seg = TimingStruct::getTimingAtBeat(i);
        // No tempo here: the song ends at the last beat that had one.
        if (!seg) break;
        if (timeOfBeat(*seg, i) > length) break;
        lengthInBeats = i;
    }
    lengthInSteps = lengthInBeats * 4;
    TRACE("LENGTH IN STEPS " + formatNumber(lengthInSteps) + " | LENGTH IN BEATS " +
          formatNumber(lengthInBeats) +
          " | SECTIONS: " + formatNumber(std::floor((lengthInSteps + 16) / 16)));
}

// Lays one 640 px tile per section, well past the end of the song, and appends sections to the
// chart until each tile has one. For 120000 ms the count is floor(187.5 + 0.5) + 1920 = 2108
// tiles.
void ChartingState::buildSectionRenderers() {
    const double target = getYfromStrum(musicLength());
    TRACE("TARGET " + formatNumber(target));
    const int count = toInt32Safe(std::floor(target / 640 + 0.5)) + 1920;
    const std::string p1 = json::getString(_song, "player1");
    const std::string p2 = json::getString(_song, "player2");
    // One head per side, copied for each tile: the same graphic and animations.
    const auto head1 = std::make_shared<HealthIcon>(p1);
    const auto head2 = std::make_shared<HealthIcon>(p2);
    renderTileY.clear();
    renderTileY.reserve(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t) {
        auto render = std::make_shared<SectionRender>(0, 640.0 * t, GRID_SIZE);
        // Fetched again on each pass, since the push_back below may move the sections.
        json::Value& sections = sectionList();
        if (static_cast<int>(sections.size()) <= t) sections.push_back(newSection(16, true, false, false));
        const json::Value& section = sections[static_cast<size_t>(t)];
        render->section = t;
        sectionRenderes->add(render);
        // The icon beside a tile shows whose turn the section is: player1 when mustHitSection is
        // set, otherwise player2.
        const bool mustHit = json::getBool(section, "mustHitSection");
        auto icon = (mustHit ? head1 : head2)->clone();
        icon->x = -95;
        icon->y = getYfromStrum(json::getNumber(section, "startTime", 0)) * zoomFactor - 75;
        icon->setGraphicSize(0, 45);
        render->icon = icon;
        render->lastUpdated = mustHit;
        add(icon);
        // Ends as the top of the last tile. mouseInput takes it as the lower edge of the area
        // where notes can be placed.
        height = toInt32Safe(std::floor(render->y));
        renderTileY.push_back(render->y);
    }
    TRACE(formatNumber(height));
}

// Both tracks are stopped before the switch, since the music would otherwise outlive this screen
// and play on under the next one.
void ChartingState::leaveToPlay() {
    lastSection = curSection;
    // _song is PlayState::SONG itself: the play screen gets the edited record.
    if (FlxG::sound.music) FlxG::sound.music->stop();
    if (!PlayState::isSM && vocals) vocals->stop();
    FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
}

// ---------------------------------------------------------------------------------------------------------
// Music

double ChartingState::musicTime() const { return FlxG::sound.music ? FlxG::sound.music->time() : 0; }

// Does nothing without music, so callers can seek without a test of their own; musicTime then
// keeps reading 0.
void ChartingState::setMusicTime(double ms) {
    if (FlxG::sound.music) FlxG::sound.music->setTime(ms);
}

// An unknown, infinite or negative length is reported as 0, so code that clamps to it gets a
// usable number.
double ChartingState::musicLength() const {
    if (!FlxG::sound.music) return 0;
    const double length = FlxG::sound.music->length();
    return std::isfinite(length) && length > 0 ? length : 0;
}

bool ChartingState::musicPlaying() const { return FlxG::sound.music && FlxG::sound.music->playing(); }

// With isSM set, loadSong leaves vocals null and the music is the only track. The same pair of
// tests guards the other calls on vocals.
void ChartingState::pauseAll() {
    if (FlxG::sound.music) FlxG::sound.music->pause();
    if (!PlayState::isSM && vocals) vocals->pause();
}

// ---------------------------------------------------------------------------------------------------------
// Solid rectangles

void ChartingState::makeSolid(FlxSprite& sprite, double width, double height, uint32_t argb) {
    // The sprite is one shared white pixel, scaled and tinted, so resizing a bar on each frame
    // needs no new bitmap. The graphic is set only when the sprite does not have it yet.
    if (!sprite.graphic || sprite.graphic->key() != kSolidKey)
        sprite.makeGraphic(1, 1, 0xFFFFFFFF, false, kSolidKey);
    // Negative sizes become 0, which callers rely on when a computed bar length drops below
    // nothing.
    sprite.scale.set(std::max(0.0, width), std::max(0.0, height));
    // Must follow the scale: it brings width and height, which the overlap tests read, to the
    // stretched size.
    sprite.updateHitbox();
    sprite.color = argb | 0xFF000000u;
    // Opacity comes from the top byte: 0x66 is 102, so 0.4. Because alpha is overwritten here, a
    // caller that wants another value sets it after this call.
    sprite.alpha = ((argb >> 24) & 0xFF) / 255.0;
}

// ---------------------------------------------------------------------------------------------------------
// Grid and notes

double ChartingState::getYfromStrum(double strumTime) const {
    // The remap of [0, lengthInSteps] onto itself: the identity, also for a song shorter than a beat.
    if (lengthInSteps == 0) return strumTime;
    return FlxMath::remapToRange(strumTime, 0, lengthInSteps, 0, lengthInSteps);
}

// The way back from getYfromStrum, for a y without zoom; addNote divides by zoomFactor itself.
double ChartingState::getStrumTime(double y) const {
    if (lengthInSteps == 0) return y;
    return FlxMath::remapToRange(y, 0, lengthInSteps, 0, lengthInSteps);
}

// Rows must be whole pixels: with a 40 px cell, 4 divisions give rows of 10, while 3 would give
// 13.33 and fall back to 40. The grid sprite is not added to the screen here; its width is what
// other code reads. The old divider is removed before a new one is added, so they do not pile up.
void ChartingState::addGrid(double divisions) {
    double h = GRID_SIZE / divisions;
    if (std::floor(h) != h) h = GRID_SIZE;
    if (gridBG) remove(gridBG, true);
    gridBG = FlxGridOverlay::create(GRID_SIZE, toInt32Safe(h), GRID_SIZE * 8, GRID_SIZE * 16);
    TRACE(formatNumber(gridBG->height));
    TRACE("height of " + formatNumber(std::floor(lengthInSteps)));
    if (gridBlackLine) remove(gridBlackLine, true);
    gridBlackLine = std::make_shared<FlxSprite>(gridBG->width / 2, 0);
    makeSolid(*gridBlackLine, 2, std::floor(lengthInSteps), 0xFF000000);
    add(gridBlackLine);
}

// The note's x and y must be set already, as the bar hangs one cell below its top and half a cell
// in. At zoom 1 a note at 1000 ms with a 300 ms hold gets a bar 300 px long. Visibility and the
// group are left to the caller.
std::shared_ptr<FlxSprite> ChartingState::makeSustainBar(const Note& note, double sustain) {
    auto bar = std::make_shared<FlxSprite>(note.x + GRID_SIZE / 2.0, note.y + GRID_SIZE);
    makeSolid(*bar, 8, std::floor((note.strumTime + sustain) * zoomFactor - note.y), 0xFFFFFFFF);
    return bar;
}

// Makes the drawn note for an entry but neither adds it to a group nor tracks it. Callers read
// noteSettings first, so that a batch of notes shares one look at the settings.
std::shared_ptr<Note> ChartingState::renderEntry(const json::Value& entry) {
    const double time = entryNumber(entry, 0);
    const int lane = toInt32Safe(entryNumber(entry, 1));
    const double sustain = entryNumber(entry, 2);
    const bool alt = entryFlag(entry, 3);
    // Folds a lane into 0 to 3 for the arrow's picture: 6 becomes 2, and the + 4 makes -1 come out
    // as 3 instead of a negative index. The full lane stays in rawNoteData, which gives the
    // column.
    auto note = std::make_shared<Note>(noteSettings, time, ((lane % 4) + 4) % 4, nullptr, false, true, alt);
    note->rawNoteData = lane;
    note->sustainLength = sustain;
    // Size, then hitbox, then position: hit tests and selection compare the hitbox, which has to
    // be one grid cell.
    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    note->x = std::floor(lane * GRID_SIZE);
    note->y = std::floor(getYfromStrum(time) * zoomFactor);
    return note;
}

// Puts a drawn note where its lane, time and the present zoom say. The bar comes last because it
// is placed from the note's new position.
void ChartingState::placeNote(Note& note) {
    note.x = std::floor(note.rawNoteData * GRID_SIZE);
    note.y = std::floor(getYfromStrum(note.strumTime) * zoomFactor);
    placeSustain(note);
}

// Follows the same geometry as makeSustainBar but reuses the bar that is there, so its group needs
// no change.
void ChartingState::placeSustain(Note& note) {
    if (!note.noteCharterObject) return;
    FlxSprite& bar = *note.noteCharterObject;
    bar.x = note.x + GRID_SIZE / 2.0;
    bar.y = note.y + GRID_SIZE;
    makeSolid(bar, 8, std::floor((getYfromStrum(note.strumTime + note.sustainLength)) * zoomFactor - note.y),
              0xFFFFFFFF);
}

// Throws the drawn notes away and makes them anew from the chart, the simplest way to follow a
// larger edit. The Note objects are new afterwards, so pointers kept from before no longer belong
// to the groups; the entries in _song are untouched.
void ChartingState::updateGrid() {
    curRenderedNotes->clear();
    curRenderedSustains->clear();
    shownNotes.clear();
    timeOrder.clear();
    noteSettings = Note::SongSettings::read();
    // Looked up once before the loop. A drawn note at the selected entry's time becomes lastNote.
    const json::Value* selected = selectedEntry();
    const double selectedTime = selected ? entryNumber(*selected, 0) : 0;
    for (const json::Value& section : sectionList()) {
        const json::Value& list = json::get(section, "sectionNotes");
        if (!list.is_array()) continue;
        for (const json::Value& entry : list) {
            // An entry without a time and a lane cannot be placed. It is not drawn, but it stays
            // in the chart.
            if (!entry.is_array() || entry.size() < 2) continue;
            auto note = renderEntry(entry);
            if (selected && selectedTime == note->strumTime) lastNote = note;
            curRenderedNotes->add(note);
            if (note->sustainLength > 0) {
                note->noteCharterObject = makeSustainBar(*note, note->sustainLength);
                curRenderedSustains->add(note->noteCharterObject);
            }
            timeOrder.push_back(note);
        }
    }
    // trackNote, untrackNote and cullAndPlace use binary search on this list, so it must stay
    // sorted by time. The stable sort leaves notes of equal time in chart order.
    std::stable_sort(timeOrder.begin(), timeOrder.end(),
                     [](const auto& a, const auto& b) { return a->strumTime < b->strumTime; });
    // Sets the flags at once, so hit tests are right straight away. shownNotes stays empty until
    // the next cullAndPlace fills it.
    for (const auto& note : timeOrder)
        showIfNear(*note);
}

// The window runs from 8000 ms before the position, included, to 8000 ms after it, excluded.
// cullAndPlace cuts timeOrder at the same bounds, and the two have to agree.
void ChartingState::showIfNear(Note& note) const {
    const double d = note.strumTime - Conductor::songPosition;
    const bool near = d >= -kNoteWindowMs && d < kNoteWindowMs;
    note.active = note.visible = near;
    if (note.noteCharterObject) note.noteCharterObject->visible = near;
}

// Inserts after notes of the same time, which keeps the list sorted without sorting it again. A
// note's strumTime must not change while it is tracked, or the searches will miss it.
void ChartingState::trackNote(const std::shared_ptr<Note>& note) {
    const auto at = std::upper_bound(timeOrder.begin(), timeOrder.end(), note->strumTime,
                                     [](double t, const auto& n) { return t < n->strumTime; });
    timeOrder.insert(at, note);
    showIfNear(*note);
    // Drawn from this frame on, as the culling would.
    if (note->visible) shownNotes.push_back(note);
}

// Jumps to the first note of that time, then compares pointers, since several lanes can hold a
// note at the same moment. A note that is not tracked leaves the list as it was.
void ChartingState::untrackNote(const std::shared_ptr<Note>& note) {
    auto it = std::lower_bound(timeOrder.begin(), timeOrder.end(), note->strumTime,
                               [](const auto& n, double t) { return n->strumTime < t; });
    for (; it != timeOrder.end() && (*it)->strumTime == note->strumTime; ++it)
        if (*it == note) {
            timeOrder.erase(it);
            return;
        }
}

void ChartingState::regenerateLines() {
    const auto empty = [](auto& group) {
        for (const auto& member : group.members)
            if (member) member->destroy();
        group.clear();
    };
    // The old sprites are destroyed before the groups let go of them. Event lines and labels were
    // also added to the screen itself, so the loop after this takes them off there too.
    empty(*lines);
    empty(*texts);
    for (const auto& extra : eventExtras)
        remove(extra, true);
    eventExtras.clear();
    TRACE("removed lines and texts");

    const json::Value& events = json::get(_song, "eventObjects");
    if (events.is_array()) {
        for (const json::Value& object : events) {
            const Event event = Event::fromJson(object);
            // An event whose beat no segment covers is drawn at the top, at y 0, rather than left
            // out.
            const TimingStruct* seg = TimingStruct::getTimingAtBeat(event.position);
            const double seconds =
                seg ? seg->startTime + (event.position - seg->startBeat) / (seg->bpm / 60) : 0;
            const double y = std::max(0.0, getYfromStrum(seconds * 1000) * zoomFactor);
            auto label = std::make_shared<FlxText>(-190, y, 0,
                                                   event.name.value_or("") + "\n" + event.type.value_or("") +
                                                       "\n" + formatNumber(event.value),
                                                   12);
            auto line = std::make_shared<FlxSprite>(0, y);
            makeSolid(*line, GRID_SIZE * 8, 4, 0xFF0000FF);
            // After makeSolid, which sets alpha from the colour's top byte.
            line->alpha = 0.2;
            lines->add(line);
            texts->add(label);
            add(line);
            add(label);
            eventExtras.push_back(line);
            eventExtras.push_back(label);
        }
    }

    // Event lines fill the group up to here and section lines follow. cullAndPlace starts at this
    // index, so it hides only section lines.
    sectionLineStart = lines->length();
    for (const auto& render : sectionRenderes->members) {
        if (!render) continue;
        const json::Value* section = sectionAt(render->section);
        // A tile whose section is missing gets its line at 0. The side icon is moved along with
        // the line, 75 px above it, so both follow a change of tempo or zoom.
        const double y = getYfromStrum(section ? json::getNumber(*section, "startTime", 0) : 0) * zoomFactor;
        if (render->icon) render->icon->y = y - 75;
        auto line = std::make_shared<FlxSprite>(0, y);
        makeSolid(*line, GRID_SIZE * 8, 4, 0xFF000000);
        line->alpha = 0.4;
        lines->add(line);
    }
}

void ChartingState::resizeEverything() {
    regenerateLines();
    // Every drawn note and bar at the new zoom, so no hit test meets a note where it was drawn before.
    for (const auto& note : curRenderedNotes->members)
        if (note) placeNote(*note);
}

// Runs on each frame, so an icon is changed only when its character differs. With the box ticked
// player1 is on the left, otherwise the two trade places.
void ChartingState::updateHeads() {
    const bool mustHit = mustHitBoxChecked();
    const std::string p1 = json::getString(_song, "player1");
    const std::string p2 = json::getString(_song, "player2");
    const std::string& left = mustHit ? p1 : p2;
    const std::string& right = mustHit ? p2 : p1;
    if (leftIcon && leftIcon->character != left) leftIcon->changeIcon(left);
    if (rightIcon && rightIcon->character != right) rightIcon->changeIcon(right);
}

// Takes the mark off the notes as well as removing the boxes; a note left marked would be passed
// over by the next drag selection. curSelectedNote keeps pointing at its entry.
void ChartingState::clearSelectionBoxes() {
    for (const auto& box : selectedBoxes->members) {
        if (!box) continue;
        if (box->connectedNote) box->connectedNote->charterSelected = false;
        box->destroy();
    }
    selectedBoxes->clear();
}

// charterSelected is set together with the box, and selectNote tests it, so a note does not
// collect a second box.
void ChartingState::addBoxFor(const std::shared_ptr<Note>& note, const NoteEntryRef& ref) {
    auto box = std::make_shared<ChartingBox>(note->x, note->y, note);
    box->connectedNoteData = ref;
    selectedBoxes->add(box);
    note->charterSelected = true;
}

// Called with a note for a lane key and without one for a mouse click. The new entry goes into the
// chart first, then a fresh Note is made for the screen; the given note only carries time, lane
// and hold and is not drawn itself.
void ChartingState::addNote(std::shared_ptr<Note> note) {
    // The hover square's y is in zoomed pixels: 1500 at a zoom of 1.5 means 1000 ms.
    const double t = getStrumTime(dummyArrow->y) / zoomFactor;
    TRACE(formatNumber(t) + " from " + formatNumber(dummyArrow->y));
    TRACE("adding note with " + formatNumber(t) + " from dummyArrow");

    // A given note goes to the section that holds its own time; a click to the hover cell's.
    const int index = getSectionByTime(note ? note->strumTime : t);
    // No section covers the time, so there is nowhere to store the note and nothing is added.
    if (index < 0) return;
    json::Value& list = notesOfSection(sectionList()[static_cast<size_t>(index)]);

    // The mouse's column is the lane: with 40 px cells an x of 95 gives lane 2.
    const int lane = note ? note->rawNoteData : toInt32Safe(std::floor(FlxG::mouse.x / double(GRID_SIZE)));
    const double time = note ? note->strumTime : t;
    if (note)
        list.push_back(json::Value::array({note->strumTime, lane, note->sustainLength, false}));
    else
        list.push_back(json::Value::array({t, lane, 0, false}));
    // The entry was just appended, so its index is the size less one. This must be set before
    // updateNoteUI, which shows the selected entry.
    curSelectedNote = NoteEntryRef::to(_song, index, static_cast<int>(list.size()) - 1);

    noteSettings = Note::SongSettings::read();
    auto rendered = std::make_shared<Note>(noteSettings, time, ((lane % 4) + 4) % 4, nullptr, false, true,
                                           note ? note->isAlt : false);
    rendered->rawNoteData = lane;
    rendered->sustainLength = 0;
    rendered->setGraphicSize(GRID_SIZE, GRID_SIZE);
    rendered->updateHitbox();
    rendered->x = std::floor(lane * GRID_SIZE);

    if (curSelectedNoteObject) curSelectedNoteObject->charterSelected = false;
    curSelectedNoteObject = rendered;
    // The old boxes go first, so the new note ends up as the only one selected.
    clearSelectionBoxes();
    addBoxFor(rendered, curSelectedNote);

    rendered->y = std::floor(getYfromStrum(time) * zoomFactor);
    // Group and time list are filled together: a note missing from timeOrder would vanish at the
    // next culling.
    curRenderedNotes->add(rendered);
    trackNote(rendered);

    updateNoteUI();
    // Within update the save waits for the end of the frame, so several lane keys pressed at once
    // cost one write of the whole chart instead of one each.
    if (inFrame)
        autosavePending = true;
    else
        autosaveSong();
}

void ChartingState::selectNote(const std::shared_ptr<Note>& note, bool deleteAllBoxes) {
    if (!note) return;
    // With false the existing boxes stay, which is how a drag or a Ctrl click builds up a
    // selection.
    if (deleteAllBoxes) clearSelectionBoxes();
    json::Value& sections = sectionList();
    for (size_t s = 0; s < sections.size(); ++s) {
        const json::Value& list = json::get(sections[s], "sectionNotes");
        if (!list.is_array()) continue;
        for (size_t i = 0; i < list.size(); ++i) {
            const json::Value& entry = list[i];
            if (!entry.is_array() || entry.size() < 2) continue;
            // A drawn note has no link back to its entry, so time and raw lane together identify
            // it. NAN for a missing value never equals the note's.
            if (entryNumber(entry, 0, NAN) != note->strumTime ||
                entryNumber(entry, 1, NAN) != note->rawNoteData)
                continue;
            // If several entries match, the last one found stays as the current selection, while
            // the box is made just once.
            curSelectedNote = NoteEntryRef::to(_song, static_cast<int>(s), static_cast<int>(i));
            if (curSelectedNoteObject) curSelectedNoteObject->charterSelected = false;
            curSelectedNoteObject = note;
            if (!note->charterSelected) addBoxFor(note, curSelectedNote);
        }
    }
    updateNoteUI();
}

void ChartingState::deleteNote(const std::shared_ptr<Note>& note) {
    if (!note) return;
    lastNote = note;
    // Tests time and raw lane, as selectNote does, so duplicates of a note in the same section go
    // together with it.
    const auto matches = [&](const json::Value& entry) {
        return entryNumber(entry, 0, NAN) == note->strumTime &&
               entryNumber(entry, 1, NAN) == note->rawNoteData;
    };
    const auto removeFrom = [&](json::Value& section) {
        if (!section.is_object() || !section.contains("sectionNotes") || !section["sectionNotes"].is_array())
            return false;
        json::Value& list = section["sectionNotes"];
        // The entries to keep are moved into a new list that replaces the old one. Indexes behind
        // a removed entry shift down by one, which matters to anything that remembers a position
        // in the list.
        json::Value kept = json::Value::array();
        bool removed = false;
        for (json::Value& entry : list) {
            if (matches(entry))
                removed = true;
            else
                kept.push_back(std::move(entry));
        }
        list = std::move(kept);
        return removed;
    };
    json::Value& sections = sectionList();
    // Tries the section that covers the note's time first. Only when nothing matched there are all
    // sections searched, since an entry may be stored in a section whose times do not cover it.
    const int index = getSectionByTime(note->strumTime);
    bool removed = index >= 0 && removeFrom(sections[static_cast<size_t>(index)]);
    if (!removed)
        for (json::Value& section : sections)
            removeFrom(section);

    // Without the splice flag the group keeps an empty slot, which is why loops over members test
    // for null.
    curRenderedNotes->remove(note);
    // Needs the same strumTime with which the note was tracked. The note also leaves shownNotes at
    // once, so it is neither drawn nor hit again in this frame.
    untrackNote(note);
    std::erase(shownNotes, note);
    if (note->sustainLength > 0 && note->noteCharterObject)
        curRenderedSustains->remove(note->noteCharterObject);
    for (const auto& member : selectedBoxes->members) {
        if (member && member->connectedNote == note) {
            const auto box = member; // the slot goes with the splice
            selectedBoxes->remove(box, true);
            box->destroy();
            break;
        }
    }
    // The clap set holds shared pointers and would otherwise keep the deleted note alive.
    claps.erase(note);
}

// The amount is in milliseconds and may be negative. The result stops at 0: a hold of 150 with
// -200 becomes 0. An entry whose third item is not a number is left alone.
void ChartingState::changeNoteSustain(double amount) {
    json::Value* entry = selectedEntry();
    if (entry && entry->size() > 2 && json::asNumber((*entry)[2])) {
        const double sustain = std::max(json::asNumber((*entry)[2]).value_or(0) + amount, 0.0);
        (*entry)[2] = sustain;
        if (curSelectedNoteObject) {
            Note& note = *curSelectedNoteObject;
            // The bar is replaced, not resized. The old one leaves its group first, and the new
            // one takes over the note's visibility because the culling for this frame has already
            // run.
            if (note.noteCharterObject) curRenderedSustains->remove(note.noteCharterObject);
            note.noteCharterObject = makeSustainBar(note, sustain);
            note.noteCharterObject->visible = note.visible;
            note.sustainLength = sustain;
            TRACE("new sustain " + formatNumber(sustain));
            curRenderedSustains->add(note.noteCharterObject);
        }
    }
    updateNoteUI();
}

// Returns the index of the section that holds an entry at exactly this time, not the index of the
// entry; -1 when there is none.
int ChartingState::getNoteByTime(double ms) {
    const json::Value& sections = sectionList();
    for (size_t s = 0; s < sections.size(); ++s) {
        const json::Value& list = json::get(sections[s], "sectionNotes");
        if (!list.is_array()) continue;
        for (const json::Value& entry : list)
            if (entryNumber(entry, 0, NAN) == ms) return static_cast<int>(s);
    }
    return -1;
}

// The pointers lead into _song and may go stale as soon as sections are added or the list is
// replaced. Sections without a note list get an empty one on the way.
std::vector<json::Value*> ChartingState::getNotes() {
    std::vector<json::Value*> all;
    for (json::Value& section : sectionList())
        if (section.is_object()) all.push_back(&notesOfSection(section));
    return all;
}

// Looked up anew on each call, because edits move entries about in memory. It can be null, so
// callers test it.
json::Value* ChartingState::selectedEntry() { return curSelectedNote.resolve(_song); }

// Null for an index outside the list and for a section that is no object. The pointer is for
// immediate use: appending a section may move the others.
json::Value* ChartingState::sectionAt(int index) {
    json::Value& sections = sectionList();
    if (index < 0 || index >= static_cast<int>(sections.size())) return nullptr;
    json::Value& section = sections[static_cast<size_t>(index)];
    return section.is_object() ? &section : nullptr;
}

bool ChartingState::hitTestable(const Note& note) const { return note.exists && note.visible; }

// Moves the section's notes to the other side of the grid by shifting lanes by 4: lane 1 becomes 5
// and lane 6 becomes 2.
void ChartingState::swapSection(int index) {
    json::Value* section = sectionAt(index);
    if (!section) return;
    TRACE(json::write(*section));
    json::Value& list = notesOfSection(*section);
    json::Value swapped = json::Value::array();
    for (json::Value& entry : list) {
        if (entry.is_array() && entry.size() >= 2) {
            const double lane = entryNumber(entry, 1);
            entry[1] = lane < 4 ? lane + 4 : lane - 4;
            // The sum is a floating number, so a whole lane is turned back into an integer: 5.0 is
            // stored as 5, while a lane such as 5.5 stays as it is.
            if (entry[1].is_number_float() && std::floor(lane) == lane)
                entry[1] = toInt32Safe(entry[1].get<double>());
        }
        swapped.push_back(std::move(entry));
    }
    list = std::move(swapped);
    // The selection follows its entry to the other half.
    const auto follow = [&](NoteEntryRef& ref) {
        // A NoteEntryRef carries the lane, so references into this section have to change with the
        // entries.
        if (ref.section == index) ref.lane = ref.lane < 4 ? ref.lane + 4 : ref.lane - 4;
    };
    follow(curSelectedNote);
    for (const auto& box : selectedBoxes->members)
        if (box) follow(box->connectedNoteData);
    for (const auto& note : shownNotes) {
        if (!note) continue;
        for (const json::Value& entry : list) {
            if (entryNumber(entry, 0, NAN) != note->strumTime) continue;
            const int lane = toInt32Safe(entryNumber(entry, 1));
            // A shift by 4 does not alter the lane modulo 4, so that value and the time still tie
            // a drawn note to its swapped entry.
            if (((lane % 4) + 4) % 4 != note->noteData) continue;
            note->x = std::floor(GRID_SIZE * entryNumber(entry, 1));
            note->y = std::floor(getYfromStrum(entryNumber(entry, 0)) * zoomFactor);
            if (note->sustainLength > 0 && note->noteCharterObject)
                note->noteCharterObject->x = note->x + 0.5 * GRID_SIZE;
        }
    }
}

// Takes the index of a tile, not of a section. The icon is replaced by a new one at the same
// height; the old one is removed from the screen first, or both would show.
void ChartingState::refreshSectionIcon(int renderIndex) {
    const auto render = (*sectionRenderes)[renderIndex];
    const json::Value* section = render ? sectionAt(render->section) : nullptr;
    if (!render || !section) return;
    const bool mustHit = json::getBool(*section, "mustHitSection");
    double y = render->icon ? render->icon->y : 0;
    if (render->icon) remove(render->icon, true);
    auto icon =
        std::make_shared<HealthIcon>(json::getString(_song, mustHit ? "player1" : "player2"))->clone();
    icon->x = -95;
    icon->y = y;
    icon->setGraphicSize(0, 45);
    render->icon = icon;
    render->lastUpdated = mustHit;
    add(icon);
}

// ---------------------------------------------------------------------------------------------------------
// Sections and timing

int ChartingState::getSectionByTime(double ms, bool changeCurSectionIndex) {
    // Returns the first section that holds the time, or -1. With changeCurSectionIndex it also
    // moves curSection, but a miss leaves curSection where it was.
    const json::Value& sections = sectionList();
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!sectionHolds(sections[i], ms)) continue;
        if (changeCurSectionIndex) curSection = static_cast<int>(i);
        return static_cast<int>(i);
    }
    return -1;
}

// Names act as the key of an event throughout the Events page. The first match wins, and -1 means
// no such name or no list at all.
int ChartingState::containsName(const std::string& name, const json::Value& events) {
    if (!events.is_array()) return -1;
    for (size_t i = 0; i < events.size(); ++i) {
        const json::Value& n = json::get(events[i], "name");
        if (n.is_string() ? n.get<std::string>() == name : false) return static_cast<int>(i);
    }
    return -1;
}

// Appends a section that starts at 0 with an open end; recalculateAllSectionTimes gives it its
// real times. The parameter hides the static lengthInSteps, which is the length of the song and a
// different thing.
void ChartingState::addSection(int lengthInSteps) {
    sectionList().push_back(json::Value::object(
        {{"lengthInSteps", lengthInSteps},
         {"bpm", _song.is_object() && _song.contains("bpm") ? _song["bpm"] : json::Value(nullptr)},
         {"changeBPM", false},
         {"mustHitSection", true},
         {"sectionNotes", json::Value::array()},
         {"typeOfSection", 0},
         {"altAnim", false},
         {"p1AltAnim", false},
         {"p2AltAnim", false},
         {"startTime", 0},
         {"endTime", kInfinity}}));
}

// Only builds the section; the caller appends it. The list's present size decides the start time,
// so when several are made each must be appended before the next is built.
// recalculateAllSectionTimes later sets the start by the section's index.
json::Value ChartingState::newSection(int lengthInSteps, bool mustHitSection, bool p1AltAnim,
                                      bool p2AltAnim) {
    const double n = static_cast<double>(sectionList().size());
    const double beat = 4 * (n + 1);
    double start;
    if (!TimingStruct::AllTimings.empty()) {
        start = timeOfBeat(TimingStruct::AllTimings.back(), beat);
    } else {
        // No tempo change to measure by: the chart's own tempo from time 0.
        start = beat / (chartBpm() / 60) * 1000;
    }
    return json::Value::object(
        {{"lengthInSteps", lengthInSteps},
         {"bpm", _song.is_object() && _song.contains("bpm") ? _song["bpm"] : json::Value(nullptr)},
         {"changeBPM", false},
         {"mustHitSection", mustHitSection},
         {"sectionNotes", json::Value::array()},
         {"typeOfSection", 0},
         {"altAnim", false},
         {"p1AltAnim", p1AltAnim},
         {"p2AltAnim", p2AltAnim},
         {"startTime", start},
         {"endTime", kInfinity}});
}

// Section i starts at beat 4 * i, and its start closes the section before it. At 120 bpm section 3
// starts at beat 12, so 6000 ms, and section 2 ends there. The last one stays open, so the
// sections follow each other without gaps. At the first beat without a tempo the rest keep the
// times they had.
void ChartingState::recalculateAllSectionTimes() {
    TRACE("RECALCULATING SECTION TIMES");
    json::Value& sections = sectionList();
    for (size_t i = 0; i < sections.size(); ++i) {
        const double beat = 4.0 * static_cast<double>(i);
        const TimingStruct* seg = TimingStruct::getTimingAtBeat(beat);
        if (!seg) return;
        json::Value& section = sections[i];
        if (!section.is_object()) section = json::Value::object();
        const double start = timeOfBeat(*seg, beat);
        section["startTime"] = start;
        if (i > 0 && sections[i - 1].is_object()) sections[i - 1]["endTime"] = start;
        section["endTime"] = kInfinity;
    }
    once = true;
}

// Adds up four beats a section at the conductor's present tempo: at 120 bpm that is 2000 ms each,
// so section 3 starts at 6000. -1 stands for the current section. goToSection measures by the
// tempo segments instead.
double ChartingState::sectionStartTime(int section) {
    if (section == -1) section = curSection;
    double pos = 0;
    for (int i = 0; i < section; ++i)
        pos += 4 * (60000 / Conductor::bpm);
    return pos;
}

// Section 5 is beat 20, which is 10000 ms in a song at 120 bpm throughout. A beat that no segment
// covers leaves everything as it was, and the music's time is brought back into the song at the
// end.
void ChartingState::goToSection(int section) {
    const double beat = section * 4.0;
    const TimingStruct* seg = TimingStruct::getTimingAtBeat(beat);
    if (!seg) return;
    setMusicTime(timeOfBeat(*seg, beat));
    if (!PlayState::isSM && vocals) vocals->setTime(musicTime());
    curSection = section;
    TRACE("Going too " + formatNumber(musicTime()) + " | " + formatNumber(section) + " | Which is at " +
          formatNumber(beat));
    if (musicTime() < 0)
        setMusicTime(0);
    else if (musicTime() > musicLength())
        setMusicTime(musicLength());
}

void ChartingState::changeSection(int section, bool updateMusic) {
    TRACE("changing section" + formatNumber(section));
    // An index without a section changes nothing, neither the music nor curSection.
    if (!sectionAt(section)) {
        TRACE("bro wtf I AM NULL");
        return;
    }
    TRACE("naw im not null");
    curSection = section;
    updateGrid();
    if (updateMusic) {
        // Paused before the seek, so the two tracks stay together at the new time.
        pauseAll();
        setMusicTime(sectionStartTime());
        if (!PlayState::isSM && vocals) vocals->setTime(musicTime());
        updateCurStep();
    }
    updateGrid();
    updateSectionUI();
}

void ChartingState::copySection(int sectionsBack) {
    json::Value* target = sectionAt(lastUpdatedSection);
    if (!target) return;
    // Keeps the source index from going negative: from section 1 with 3 back, daSec becomes 3 and
    // the source is section 0.
    const int daSec = std::max(curSection, sectionsBack);
    const json::Value* source = sectionAt(daSec - sectionsBack);
    const json::Value* at = sectionAt(daSec);
    if (!source) return;
    // How far the copies move in time: 2 sections of 16 steps at 125 ms a step give 4000 ms.
    const double offset = Conductor::stepCrochet *
                          (json::getNumber(at ? *at : json::Value(), "lengthInSteps", 0) * sectionsBack);
    // A copy, not a reference: source and target can be the same section, and appending to a list
    // while walking it would break the loop.
    const json::Value entries = json::get(*source, "sectionNotes");
    target = sectionAt(lastUpdatedSection);
    json::Value& list = notesOfSection(*target);
    if (entries.is_array())
        for (const json::Value& entry : entries)
            list.push_back(json::Value::array({entryNumber(entry, 0) + offset,
                                               entry.size() > 1 ? entry[1] : json::Value(nullptr),
                                               entry.size() > 2 ? entry[2] : json::Value(nullptr),
                                               entry.size() > 3 ? entry[3] : json::Value(nullptr)}));
    updateGrid();
}

// With fromStrum the times are relative and start at the play position, as for copied notes;
// without it they are absolute, as for the undo of a delete. An entry whose time falls in no
// section is dropped.
void ChartingState::pasteNotesFromArray(const std::vector<json::Value>& entries, bool fromStrum) {
    noteSettings = Note::SongSettings::read();
    for (const json::Value& e : entries) {
        const double strum = entryNumber(e, 0) + (fromStrum ? Conductor::songPosition : 0);
        json::Value& sections = sectionList();
        int skipped = 0;
        for (size_t s = 0; s < sections.size(); ++s) {
            if (!sectionHolds(sections[s], strum)) {
                ++skipped;
                continue;
            }
            TRACE("new strum " + formatNumber(strum) + " - at section " + formatNumber(skipped));
            json::Value& list = notesOfSection(sections[s]);
            list.push_back(json::Value::array(
                {strum, e.size() > 1 ? e[1] : json::Value(0), e.size() > 2 ? e[2] : json::Value(0)}));
            auto note = renderEntry(list.back());
            // The entry is the last of its list at this point, hence size - 1. Each pasted note is
            // selected, so it can be moved on or deleted at once.
            addBoxFor(note, NoteEntryRef::to(_song, static_cast<int>(s), static_cast<int>(list.size()) - 1));
            curRenderedNotes->add(note);
            // Remembered for Ctrl+Z, which deletes these notes again.
            pastedNotes.push_back(note);
            if (note->sustainLength > 0) {
                note->noteCharterObject = makeSustainBar(*note, note->sustainLength);
                curRenderedSustains->add(note->noteCharterObject);
            }
            // The bar is made before this call, because trackNote sets its visibility along with
            // the note's.
            trackNote(note);
            TRACE("section new length: " + formatNumber(static_cast<int>(list.size())));
        }
    }
}

void ChartingState::shiftNotes(int measures, int steps, int ms) {
    // A tempo not yet known (or not positive) would make every shift infinite.
    const double bpm = currentBPM > 0 ? currentBPM : chartBpm();
    // At 120 bpm a beat is 500 ms. Shifting by 1 measure and 2 steps gives (4 + 0.5) * 500 = 2250
    // ms, and 2250 / 500 / 4 = 1.125 is cut to 1 added section.
    const double beatMs = 60000 / bpm;
    const double shift = (measures * 4 + steps / 4.0) * beatMs + ms;
    const int sectionsAdded = toInt32Safe(shift / beatMs / 4);
    TRACE(formatNumber(shift) + " | " + formatNumber(sectionsAdded));

    // The old sections are moved out and a new list is put into _song at once, because newSection
    // takes its start time from the size of that list.
    json::Value old = std::move(sectionList());
    _song["notes"] = json::Value::array();
    json::Value& fresh = _song["notes"];
    // Only a forward shift needs empty sections in front; a shift back leaves sectionsAdded at 0
    // or below.
    if (shift > 0)
        for (int i = 0; i < sectionsAdded; ++i)
            fresh.push_back(newSection());
    const auto flag = [](const json::Value& section, const char* key, bool fallback) {
        const json::Value& v = json::get(section, key);
        return v.is_boolean() ? v.get<bool>() : fallback;
    };
    for (const json::Value& section : old)
        fresh.push_back(newSection(16, flag(section, "mustHitSection", false),
                                   flag(section, "p1AltAnim", true), flag(section, "p2AltAnim", true)));
    for (size_t d = 0; d < old.size(); ++d) {
        json::Value& section = old[d];
        // The side and animation flags travel with their section. For a shift back by 2 sections,
        // old section 3 lands on 1, and those that would fall below 0 land on 0.
        const size_t a = static_cast<size_t>(std::max(0, static_cast<int>(d) + sectionsAdded));
        while (fresh.size() <= a)
            fresh.push_back(newSection());
        for (const char* key : {"mustHitSection", "p1AltAnim", "p2AltAnim"})
            if (section.is_object() && section.contains(key)) fresh[a][key] = section[key];
        const json::Value& list = json::get(section, "sectionNotes");
        if (!list.is_array()) continue;
        for (json::Value entry : list) {
            if (!entry.is_array() || entry.empty()) continue;
            // Times are cut to whole milliseconds, and a note pushed before the start is kept at
            // 0.
            const int time = std::max(0, toInt32Safe(entryNumber(entry, 0) + shift));
            entry[0] = time;
            // A note is filed by its new time: at 500 ms a beat, 4250 ms is 4250 / 4 / 500 =
            // 2.125, so section 2.
            const size_t target =
                static_cast<size_t>(std::max(0, toInt32Safe(std::floor(time / 4.0 / beatMs))));
            // A note past the rebuilt list gets sections up to it rather than being lost.
            while (fresh.size() <= target)
                fresh.push_back(newSection());
            notesOfSection(fresh[target]).push_back(std::move(entry));
        }
    }
    // The times come first, as the section widgets find their section by time.
    recalculateAllSectionTimes();
    updateGrid();
    updateSectionUI();
    updateNoteUI();
}

// Clears the section under the play position, which is looked up by time and not taken from
// curSection.
void ChartingState::clearSection() {
    const int index = getSectionByTime(Conductor::songPosition);
    if (index < 0) return;
    sectionList()[static_cast<size_t>(index)]["sectionNotes"] = json::Value::array();
    updateGrid();
}

void ChartingState::clearSong() {
    for (json::Value& section : sectionList())
        if (section.is_object()) section["sectionNotes"] = json::Value::array();
    updateGrid();
}

// Goes back to time 0 with both tracks paused. The section's check boxes are left alone when
// songBeginning is set.
void ChartingState::resetSection(bool songBeginning) {
    pauseAll();
    setMusicTime(0);
    if (!PlayState::isSM && vocals) vocals->setTime(musicTime());
    updateGrid();
    if (!songBeginning) updateSectionUI();
}

// ---------------------------------------------------------------------------------------------------------
// Saving, loading and autosave

std::string ChartingState::chartText(bool indented) {
    // Written around the record rather than from a copy of it: the record can hold tens of thousands of
    // notes.
    if (!indented) return "{\"song\":" + json::write(_song) + "}";
    // The body is indented as if it stood alone. The loop below adds one space after each line
    // break, which moves it one level deeper inside the "song" wrapper.
    std::string body = json::write(_song, json::Indent::text(" "));
    std::string text = "{\n \"song\": ";
    // Room for the added spaces up front, so a long chart is not copied again and again while the
    // text grows.
    text.reserve(body.size() + body.size() / 8 + 16);
    for (char c : body) {
        text += c;
        if (c == '\n') text += ' ';
    }
    text += "\n}";
    return text;
}

// Difficulty 0 adds "-easy", 1 adds nothing and 2 adds "-hard"; a value outside that range adds
// nothing either. A song "Test" on 2 is offered as "test-hard.json".
std::string ChartingState::defaultFileName() {
    static const char* const suffixes[3] = {"-easy", "", "-hard"};
    const int difficulty = PlayState::storyDifficulty;
    const std::string suffix = difficulty >= 0 && difficulty < 3 ? suffixes[difficulty] : "";
    return strings::toLower(json::getString(_song, "song")) + suffix + ".json";
}

void ChartingState::saveLevel() {
    const std::string text = chartText(true);
    if (text.empty()) return;
    openSaveDialog(std::string(strings::trim(text)), defaultFileName());
}

// Saved, cancelled or failed, the dialog is finished and its listeners have to go.
void ChartingState::onSaveComplete() { releaseSaveDialog(); }
void ChartingState::onSaveCancel() { releaseSaveDialog(); }
void ChartingState::onSaveError() { releaseSaveDialog(); }

void ChartingState::autosaveSong() {
    // Cleared first, so a save made for any reason also settles a pending one.
    autosavePending = false;
    // The chart is stored as text in the same wrapper as a chart file, and loadAutosave parses it
    // back from that.
    FlxG::save.set("autosave", chartText(false));
    // The slot is written on the save's worker: placing a note must not wait for the disk.
    FlxG::save.flushLater();
}

void ChartingState::loadAutosave() {
    const json::Value& stored = FlxG::save.get("autosave");
    // With no autosave in the slot there is no string, and the editor stays as it is.
    if (!stored.is_string()) return;
    try {
        // The assignment happens only after the parse has succeeded, so a text that throws leaves
        // the chart in memory untouched.
        PlayState::SONG = Song::parseJSONshit(stored.get<std::string>());
    } catch (const std::exception& e) {
        TRACE(std::string("Could not read the autosave, nothing loaded: ") + e.what());
        return;
    }
    // A fresh editor is opened instead of patching this one: its create builds times, tiles and
    // widgets from the new record.
    LoadingState::loadAndSwitchState(std::make_shared<ChartingState>());
}

// The file is found from the song name in PlayState::SONG and the current difficulty, not from the
// argument: difficulty 0 asks for the folder's name with "-easy" added.
void ChartingState::loadJson(const std::string&) {
    static const char* const suffixes[3] = {"-easy", "", "-hard"};
    const int difficulty = PlayState::storyDifficulty;
    const std::string suffix = difficulty >= 0 && difficulty < 3 ? suffixes[difficulty] : "";
    const std::string format = Song::folderName(json::getString(PlayState::SONG, "song"));
    json::Value loaded;
    try {
        loaded = Song::loadFromJson(format + suffix, format);
    } catch (const std::exception& e) {
        // The chart in memory stays as it is: nothing is lost for a chart that cannot be read.
        TRACE("Could not reload " + format + suffix + ": " + e.what());
        return;
    }
    PlayState::SONG = std::move(loaded);
    LoadingState::loadAndSwitchState(std::make_shared<ChartingState>());
}

// Also used by Reload Audio while the editor is open, so the old tracks are stopped before new
// ones are loaded.
void ChartingState::loadSong(const std::string& daSong) {
    if (FlxG::sound.music) FlxG::sound.music->stop();
    if (vocals) vocals->stop();

    if (PlayState::isSM) {
        // One plain file name under the song's folder, through the play screen's own loader.
        if (auto music = PlayState::loadStepManiaMusic()) FlxG::sound.playMusic(music, 1, true);
    } else {
        FlxG::sound.playMusic(Paths::inst(daSong), 0.6, true);
    }

    // An isSM chart has its voices in the one music file. Otherwise the vocals are a second sound
    // that is started, paused and moved beside the music.
    if (PlayState::isSM) {
        vocals = nullptr;
    } else {
        vocals = std::make_shared<FlxSound>();
        vocals->loadEmbedded(Paths::voices(daSong));
        FlxG::sound.list.add(vocals);
    }

    // playMusic starts the track, so it is paused right away: the editor waits for the Space key.
    pauseAll();
    if (FlxG::sound.music) {
        // The handler captures this screen, which is why destroy takes it off the music again.
        FlxG::sound.music->onComplete = [this] {
            if (!PlayState::isSM && vocals) vocals->pause();
            if (FlxG::sound.music) FlxG::sound.music->pause();
        };
    }
}

void ChartingState::loadLevel() { TRACE(json::write(json::get(_song, "notes"))); }

// ---------------------------------------------------------------------------------------------------------
// Frame loop

void ChartingState::cullAndPlace() {
    const double lineY = strumLine->y;
    // Tiles, their heads and their lines away from the play line cost nothing to skip.
    const auto& tiles = sectionRenderes->members;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto& render = tiles[i];
        if (!render) continue;
        // Tiles are compared with the play line by distance in pixels, since they are placed every
        // 640 px whatever the tempo.
        const double d = render->y - lineY;
        const bool near = d >= -kTileWindowPx && d < kTileWindowPx;
        render->active = render->visible = near;
    }
    // Icons and section lines use the camera's view instead: one is shown when any part of it lies
    // between top and bottom.
    const double viewTop = FlxG::camera ? FlxG::camera->scroll.y : 0;
    const double viewBottom = viewTop + FlxG::height;
    for (const auto& render : tiles)
        if (render && render->icon)
            render->icon->visible =
                render->icon->y + render->icon->height >= viewTop && render->icon->y <= viewBottom;
    const auto& lineSprites = lines->members;
    for (size_t i = static_cast<size_t>(std::max(0, sectionLineStart)); i < lineSprites.size(); ++i)
        if (const auto& line = lineSprites[i])
            line->visible = line->y + 4 >= viewTop && line->y <= viewBottom;

    // Only the notes near the play position change: those of the last frame's window leave it, this
    // frame's (found by time) enter it.
    for (const auto& note : shownNotes) {
        note->active = note->visible = false;
        if (note->noteCharterObject) note->noteCharterObject->visible = false;
    }
    shownNotes.clear();
    const double position = Conductor::songPosition;
    const auto byTime = [](const auto& n, double t) { return n->strumTime < t; };
    // Two binary searches find the window, so the cost depends on the notes in it and not on the
    // chart's length. The second starts from the first result, as the end cannot lie before the
    // start.
    auto it = std::lower_bound(timeOrder.begin(), timeOrder.end(), position - kNoteWindowMs, byTime);
    const auto end = std::lower_bound(it, timeOrder.end(), position + kNoteWindowMs, byTime);
    for (; it != end; ++it) {
        const auto& note = *it;
        shownNotes.push_back(note);
        // Set on each frame, so a note entering the window is right for the present zoom whatever
        // it had before.
        note->y = getYfromStrum(note->strumTime) * zoomFactor;
        // The bar is sized again only when it no longer sits one cell below its note, that is,
        // when the note has moved.
        if (note->sustainLength > 0 && note->noteCharterObject &&
            note->noteCharterObject->y != note->y + GRID_SIZE) {
            FlxSprite& bar = *note->noteCharterObject;
            bar.y = note->y + GRID_SIZE;
            makeSolid(bar, 8,
                      std::floor(getYfromStrum(note->strumTime + note->sustainLength) * zoomFactor - note->y),
                      0xFFFFFFFF);
        }
        note->active = note->visible = true;
        if (note->noteCharterObject) note->noteCharterObject->visible = true;
    }
    // Boxes have no position of their own: they follow their notes after those have been placed.
    for (const auto& box : selectedBoxes->members)
        if (box && box->connectedNote) box->setPosition(box->connectedNote->x, box->connectedNote->y);
}

void ChartingState::scrollWheel(double wheel) {
    // With snap on, the wheel moves to the next row of the grid. With 4 rows a beat, beat 2.3 goes
    // down to floor(9.201) / 4 + 0.25 = 2.5, and up to 9.999 / 4 - 0.25, just under 2.25.
    if (doSnapShit) {
        const double rows = deezNuts.count(snap) ? deezNuts[snap] : 4;
        double increase;
        double beat;
        if (wheel < 0) {
            increase = 1 / rows;
            // The 0.001 makes a position a hair below a row count as on it. Steps back end up that
            // little bit short, and without it the next step forward would only reach the same row
            // again.
            beat = std::floor(curDecimalBeat * rows + 0.001) / rows + increase;
        } else {
            increase = -1 / rows;
            beat = (std::ceil(curDecimalBeat * rows) - 0.001) / rows + increase;
        }
        TRACE("SNAP - " + formatNumber(snap) + " INCREASE - " + formatNumber(increase) + " - GO TO BEAT " +
              formatNumber(beat));
        const TimingStruct* seg = TimingStruct::getTimingAtBeat(beat);
        // Positions at or before the first beat go to time 0, whether or not a segment covers
        // them.
        if (beat <= 0)
            setMusicTime(0);
        else if (seg)
            setMusicTime(timeOfBeat(*seg, beat));
    } else {
        // Without snap a notch moves 0.4 of a step; a positive wheel goes back in time.
        setMusicTime(musicTime() - wheel * Conductor::stepCrochet * 0.4);
    }
    if (musicTime() > musicLength()) setMusicTime(musicLength());
    if (!PlayState::isSM && vocals) vocals->setTime(musicTime());
}

void ChartingState::update(double elapsed) {
    // Drops the save dialog that was let go in an earlier frame; by now its event has been
    // delivered.
    retiredFile = nullptr;
    // While this is set, addNote leaves its autosave to the end of the frame.
    inFrame = true;
    updateHeads();
    // Before the input below, since selecting and clicking only reach notes that are marked
    // visible.
    cullAndPlace();

    // False while a text field has the focus, so letters typed into it do not also work as editor
    // keys.
    const bool allowed = !typingInField();
    const auto& keys = FlxG::keys;
    const bool ctrl = keys.pressed(FlxKey::CONTROL);
    const bool shift = keys.pressed(FlxKey::SHIFT);

    if (allowed) {
        if (FlxG::mouse.wheel != 0) {
            pauseAll();
            claps.clear();
            // Ctrl and the wheel zoom, except during a selection drag: Ctrl is held then anyway,
            // and the wheel has to scroll so that the box can grow past the screen.
            if (!ctrl || waitingForRelease) {
                scrollWheel(FlxG::mouse.wheel);
            } else {
                zoomFactor += FlxG::mouse.wheel >= 0 ? ZOOM_STEP : -ZOOM_STEP;
                zoomFactor = std::clamp(zoomFactor, ZOOM_MIN, ZOOM_MAX);
                // Needed right after the zoom changes, because drawn positions are times
                // multiplied by zoomFactor.
                resizeEverything();
            }
        }
        // The arrows step by section only without Ctrl; with Ctrl they change the snap further
        // down.
        if (keys.justPressed(FlxKey::RIGHT) && !ctrl)
            goToSection(curSection + 1);
        else if (keys.justPressed(FlxKey::LEFT) && !ctrl)
            goToSection(curSection - 1);
        selectionInput();
    }

    // Counts a few frames after the start, does this rebuild once at 4 and then stays at 5. It
    // gives times to the sections that buildSectionRenderers appended and redraws the lines from
    // them.
    if (updateFrame == 4) {
        rebuildTimings();
        recalculateAllSectionTimes();
        regenerateLines();
        updateFrame = 5;
    } else if (updateFrame != 5) {
        ++updateFrame;
    }

    snapText->setText("Snap: 1/" + formatNumber(snap) + " (" +
                      (doSnapShit ? "Shift to disable, CTRL Left or Right to increase/decrease"
                                  : "Snap Disabled, Shift to renable.") +
                      ")\nAdd Notes: 1-8 (or click)\nZoom: " + formatNumber(zoomFactor));

    if (ctrl && keys.justPressed(FlxKey::RIGHT)) changeSnap(1);
    if (ctrl && keys.justPressed(FlxKey::LEFT)) changeSnap(-1);

    // Held Shift turns the chosen default round for as long as it is down, so it switches snap off
    // or on.
    doSnapShit = shift ? !defaultSnap : defaultSnap;
    setSnapBox(doSnapShit);

    // From here on the frame works with the music's present time; the culling above still used the
    // last frame's.
    Conductor::songPosition = musicTime();
    _song["song"] = songNameField();

    const TimingStruct* seg = TimingStruct::getTimingAtTimestamp(Conductor::songPosition);
    double start = Conductor::songPosition;
    if (seg) {
        // The conductor takes the segment's tempo before start is computed, because that formula
        // divides by Conductor::bpm.
        currentBPM = seg->bpm;
        if (currentBPM != Conductor::bpm) {
            TRACE("BPM CHANGE to " + formatNumber(currentBPM));
            Conductor::changeBPM(currentBPM);
        }
        // The play line's time from the beat: in a 120 bpm segment that starts at beat 8 and 4 s,
        // beat 10 gives 2 / 2 + 4 = 5 s, so 5000 ms. Without a segment the song position is used
        // as it is.
        start = ((curDecimalBeat - seg->startBeat) / (Conductor::bpm / 60) + seg->startTime) * 1000;
    }
    const double stepBpm = seg ? seg->bpm : chartBpm();

    const int found = getSectionByTime(start, true);
    // The check boxes are loaded only when the play line enters another section; doing it on each
    // frame would undo a tick before it could be used.
    if (found >= 0 && found != lastUpdatedSection) {
        lastUpdatedSection = found;
        showSectionFlags(*sectionAt(found));
    }

    strumLine->y = getYfromStrum(start) * zoomFactor;
    // The camera follows this target, so moving it scrolls the whole grid with the play line.
    if (camFollow) camFollow->y = strumLine->y;

    bpmTxt->setText(formatNumber(FlxMath::roundDecimal(Conductor::songPosition / 1000, 2)) + " / " +
                    formatNumber(FlxMath::roundDecimal(musicLength() / 1000, 2)) +
                    "\nCur Section: " + formatNumber(curSection) + "\nCurBPM: " + formatNumber(currentBPM) +
                    "\nCurBeat: " + formatNumber(HelperFunctions::truncateFloat(curDecimalBeat, 3)) +
                    "\nCurStep: " + formatNumber(curStep) +
                    "\nZoom: " + formatNumber(HelperFunctions::truncateFloat(zoomFactor, 2)));

    // After the play line has moved, because a lane key acts on the notes that the line touches.
    if (allowed) laneKeys();

    if (playClaps && musicPlaying()) {
        for (const auto& note : shownNotes) {
            // claps holds the notes that have already sounded, so one inside the window is not
            // played again on each frame. Scrolling and pausing with Space empty it, so the notes
            // can sound again.
            if (Conductor::songPosition < note->strumTime || claps.count(note)) continue;
            claps.insert(note);
            FlxG::sound.play(snapSound);
        }
    }

    mouseInput();

    if (allowed) {
        bool left = false;
        if (keys.justPressed(FlxKey::ENTER)) {
            leaveToPlay();
            left = true;
        }
        (void)left;
        // One step, a quarter of a beat: at 120 bpm 250 * 0.5 = 125 ms. E lengthens the selected
        // hold by that much and Q shortens it.
        const double stepMs = 0.25 * 1000 * (60 / stepBpm);
        if (keys.justPressed(FlxKey::E)) changeNoteSustain(stepMs);
        if (keys.justPressed(FlxKey::Q)) changeNoteSustain(-stepMs);
        if (keys.justPressed(FlxKey::C) && !ctrl) toggleMustHit();
        if (keys.justPressed(FlxKey::V) && !ctrl) {
            TRACE("swap");
            swapSection(curSection);
        }
        if (keys.justPressed(FlxKey::TAB)) cycleTab(shift ? -1 : 1);

        if (keys.justPressed(FlxKey::SPACE)) {
            if (musicPlaying()) {
                pauseAll();
                claps.clear();
            } else {
                if (!PlayState::isSM && vocals) vocals->play();
                if (FlxG::sound.music) FlxG::sound.music->play();
            }
        }
        // Scrolling back can pass the start, so the time is brought up to 0 here.
        if (musicTime() < 0 || curDecimalBeat < 0) setMusicTime(0);
        // With Shift, W and S jump two steps per key press. Without it they move for as long as
        // they are held, at 700 ms per second whatever the frame rate.
        if (shift) {
            if (keys.justPressed(FlxKey::W) || keys.justPressed(FlxKey::S)) {
                pauseAll();
                const double move = 2 * Conductor::stepCrochet;
                setMusicTime(musicTime() + (keys.justPressed(FlxKey::W) ? -move : move));
                if (!PlayState::isSM && vocals) vocals->setTime(musicTime());
            }
        } else if (keys.pressed(FlxKey::W) || keys.pressed(FlxKey::S)) {
            pauseAll();
            claps.clear();
            const double move = 700 * elapsed;
            setMusicTime(musicTime() + (keys.pressed(FlxKey::W) ? -move : move));
            if (!PlayState::isSM && vocals) vocals->setTime(musicTime());
        }
    }

    _song["bpm"] = tempBpm;
    // The grid's edits for this frame are done, so a single save covers them.
    inFrame = false;
    if (autosavePending) autosaveSong();
    MusicBeatState::update(elapsed);
}

void ChartingState::changeSnap(int by) {
    // The index stays within the seven entries of SNAPS, so pressing on at either end changes
    // nothing.
    snapSelection = std::clamp(snapSelection + by, 0, 6);
    for (int i = 0; i < 7; ++i) {
        TRACE(formatNumber(SNAPS[i]));
        if (SNAPS[i] == SNAPS[snapSelection])
            TRACE("found " + formatNumber(SNAPS[i]) + " at " + formatNumber(i));
    }
    snap = SNAPS[snapSelection];
    TRACE("new snap " + formatNumber(snap) + " | " + formatNumber(snapSelection));
}

void ChartingState::toggleMustHit() {
    json::Value* section = sectionAt(curSection);
    // Needs the section and its tile: the flag lives in the chart, while the icon hangs on the
    // tile. Tile i belongs to section i, so one index serves both.
    if (!section || !(*sectionRenderes)[curSection]) return;
    (*section)["mustHitSection"] = !json::getBool(*section, "mustHitSection");
    refreshSectionIcon(curSection);
    TRACE(std::string("must hit ") + (json::getBool(*section, "mustHitSection") ? "true" : "false"));
}

// ---------------------------------------------------------------------------------------------------------
// Editing input

void ChartingState::selectionInput() {
    const auto& keys = FlxG::keys;
    const bool ctrl = keys.pressed(FlxKey::CONTROL);
    const double mx = FlxG::mouse.x;
    const double my = FlxG::mouse.y;

    // The first frame with Ctrl and the button down starts the box; waitingForRelease then marks
    // the drag as running, and mouseInput leaves clicks alone meanwhile.
    if ((FlxG::mouse.pressed() || FlxG::mouse.justPressed()) && ctrl) {
        if (waitingForRelease) {
            TRACE(formatNumber(selectBox->width) + " | " + formatNumber(selectBox->height));
            // The corner is the smaller of start and mouse, so dragging up or left works too: from
            // 100, 100 to 60, 140 the box sits at 60, 100 and measures 40 by 40.
            selectBox->setPosition(std::min(mx, selectInitialX), std::min(my, selectInitialY));
            makeSolid(*selectBox, std::floor(std::abs(mx - selectInitialX)),
                      std::floor(std::abs(my - selectInitialY)), kSelectColor);
        } else {
            TRACE("creating select box");
            waitingForRelease = true;
            selectBox = std::make_shared<FlxSprite>(mx, my);
            makeSolid(*selectBox, 0, 0, kSelectColor);
            selectInitialX = selectBox->x;
            selectInitialY = selectBox->y;
            add(selectBox);
        }
    }
    // Does not ask for Ctrl, so a drag ends properly even when that key was let go first.
    if (FlxG::mouse.justReleased() && waitingForRelease) {
        TRACE("released!");
        waitingForRelease = false;
        // Only a real drag replaces the selection. A box of 10 px or less in either direction, as
        // a Ctrl click leaves, adds to it.
        if (selectBox && selectBox->width > 10 && selectBox->height > 10) clearSelectionBoxes();
        for (const auto& note : curRenderedNotes->members) {
            // Notes outside the shown window are passed over, and so are those that are selected
            // already.
            if (!note || !selectBox || !hitTestable(*note) || note->charterSelected) continue;
            if (!boxesOverlap(*note, *selectBox)) continue;
            TRACE("seleting " + formatNumber(note->strumTime));
            selectNote(note, false);
        }
        if (selectBox) {
            selectBox->destroy();
            remove(selectBox, true);
        }
    }

    if ((ctrl && keys.justPressed(FlxKey::D))) deleteSelection();
    if (keys.justPressed(FlxKey::DELETE)) deleteSelection();

    if (ctrl && keys.justPressed(FlxKey::C) && selectedBoxes->length() > 0) {
        copiedNotes.clear();
        for (const auto& box : selectedBoxes->members) {
            if (!box || !box->connectedNote) continue;
            const Note& note = *box->connectedNote;
            copiedNotes.push_back(
                json::Value::array({note.strumTime, note.rawNoteData, note.sustainLength, note.isAlt}));
        }
        if (!copiedNotes.empty()) {
            // Times are stored relative to the first selected note, cut to a whole number: 1000.6
            // and 1500.6 become 0.6 and 500.6. Pasting then adds the play position, and the
            // spacing between the notes is kept.
            const double first = std::trunc(copiedNotes.front()[0].get<double>());
            for (json::Value& entry : copiedNotes) {
                entry[0] = entry[0].get<double>() - first;
                TRACE("Normalized time: " + formatNumber(entry[0].get<double>()) + " | " +
                      formatNumber(entry[1].get<int>()));
            }
        }
        TRACE(formatNumber(static_cast<int>(copiedNotes.size())));
    }

    if (ctrl && keys.justPressed(FlxKey::V) && !copiedNotes.empty()) {
        clearSelectionBoxes();
        TRACE("Pasting " + formatNumber(static_cast<int>(copiedNotes.size())));
        pasteNotesFromArray(copiedNotes, true);
        // Tells Ctrl+Z which of the two kinds of edit it has to take back.
        lastAction = "paste";
    }

    if (ctrl && keys.justPressed(FlxKey::Z)) {
        if (lastAction == "delete") {
            TRACE("undoing delete");
            if (!deletedNotes.empty()) {
                TRACE("undoing delete");
                // Deleted notes were stored with their own times, so they go back without the play
                // position added.
                pasteNotesFromArray(deletedNotes, false);
                deletedNotes.clear();
            }
        } else if (lastAction == "paste") {
            TRACE("undo paste");
            if (!pastedNotes.empty()) {
                const auto notes = pastedNotes;
                // Only notes still in the group are deleted: updateGrid replaces the drawn notes,
                // and a pointer from before it has nothing to remove.
                for (const auto& note : notes)
                    if (curRenderedNotes->contains(note)) deleteNote(note);
                pastedNotes.clear();
            }
        }
    }
}

void ChartingState::deleteSelection() {
    lastAction = "delete";
    // Only the last deletion can be undone, as the list starts empty each time.
    deletedNotes.clear();
    std::vector<std::shared_ptr<Note>> doomed;
    for (const auto& box : selectedBoxes->members) {
        if (!box || !box->connectedNote) continue;
        const Note& note = *box->connectedNote;
        deletedNotes.push_back(json::Value::array({note.strumTime, note.rawNoteData, note.sustainLength}));
        // Collected first and deleted afterwards, because deleteNote takes boxes out of the very
        // list this loop walks.
        doomed.push_back(box->connectedNote);
    }
    for (const auto& note : doomed)
        deleteNote(note);
}

void ChartingState::laneKeys() {
    const auto& keys = FlxG::keys;
    bool pressedAny = false;
    for (int key : kLaneKeys)
        pressedAny = pressedAny || keys.justPressed(key);
    if (!pressedAny) return;
    bool deleted = false;
    // A copy, since deleteNote changes the group during the loop.
    const auto notes = curRenderedNotes->members;
    for (const auto& note : notes) {
        if (!note || !hitTestable(*note) || !boxesOverlap(*strumLine, *note)) continue;
        const int column = std::abs(note->noteData);
        if (column < 0 || column > 7 || !keys.justPressed(kLaneKeys[column])) continue;
        deleteNote(note);
        deleted = true;
        TRACE("deelte note");
    }
    // A press that removed a note does not add one as well, so the same key works as a switch.
    if (deleted) return;
    for (int i = 0; i < 8; ++i) {
        if (!keys.justPressed(kLaneKeys[i])) continue;
        // Carries just the time and the lane to addNote. For key 7, i is 6: the arrow is 2 and the
        // raw lane 6.
        auto carrier = std::make_shared<Note>(Conductor::songPosition, i % 4);
        carrier->rawNoteData = i;
        addNote(carrier);
    }
}

void ChartingState::mouseInput() {
    const double mx = FlxG::mouse.x;
    const double my = FlxG::mouse.y;
    if (FlxG::mouse.justPressed() && !waitingForRelease) {
        // The hits are gathered before anything is done with them, as deleting a note changes the
        // group being searched.
        std::vector<std::shared_ptr<Note>> hit;
        for (const auto& note : curRenderedNotes->members)
            if (note && hitTestable(*note) && FlxG::mouse.overlaps(*note)) hit.push_back(note);
        if (!hit.empty()) {
            const bool ctrl = FlxG::keys.pressed(FlxKey::CONTROL);
            for (const auto& note : hit) {
                if (ctrl)
                    selectNote(note, false);
                else
                    deleteNote(note);
            }
        } else if (mx > 0 && mx < gridBG->width && my > 0 && my < height) {
            // A click on empty grid. The new note takes its time from the hover square, which the
            // block below has been keeping under the mouse.
            addNote();
        }
    }
    if (mx > 0 && mx < gridBG->width && my > 0) {
        if (my >= height) {
            dummyArrow->visible = false;
        } else {
            dummyArrow->visible = true;
            // Rounds down to the row and column under the mouse. With 40 px cells and a snap of 16
            // a row is 10 px, so a mouse at 95, 57 puts the square at 80, 50.
            const double rows = deezNuts.count(snap) ? deezNuts[snap] : 4;
            const double r = GRID_SIZE / rows;
            dummyArrow->x = std::floor(mx / GRID_SIZE) * GRID_SIZE;
            dummyArrow->y = std::floor(my / r) * r;
        }
    } else {
        dummyArrow->visible = false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Widget glue: the few places where the grid and the frame loop read or set a widget.

void ChartingState::makeTabMenus() {
    // The first string of each pair is the name that the matching page gives itself in the
    // builders below; the second is the label on the tab.
    UI_box = std::make_shared<FlxUITabMenu>(
        std::vector<FlxUITab>{
            {"Song", "Song Data"}, {"Section", "Section Data"}, {"Note", "Note Data"}, {"Assets", "Assets"}},
        true);
    UI_box->scrollFactor.set(0, 0);
    UI_box->resize(300, 400);
    UI_box->x = FlxG::width / 2.0 + 40;
    UI_box->y = 20;

    UI_options = std::make_shared<FlxUITabMenu>(
        std::vector<FlxUITab>{{"Options", "Song Options"}, {"Events", "Song Events"}}, true);
    UI_options->scrollFactor.set(0, 0);
    UI_options->setSelectedTab(0);
    UI_options->resize(300, 200);
    UI_options->x = UI_box->x;
    UI_options->y = FlxG::height - 300;
    add(UI_options);
    add(UI_box);
}

// Counts as ticked while the box does not exist yet.
bool ChartingState::mustHitBoxChecked() const {
    return !check_mustHitSection || check_mustHitSection->checked;
}

void ChartingState::setSnapBox(bool checked) {
    if (check_snap) check_snap->checked = checked;
}

// Before the field exists the chart's own name is returned, so update can copy the result into
// _song without losing it.
std::string ChartingState::songNameField() const {
    return typingShit ? typingShit->text() : json::getString(_song, "song");
}

void ChartingState::showSectionFlags(const json::Value& section) {
    if (check_mustHitSection) check_mustHitSection->checked = json::getBool(section, "mustHitSection");
    if (check_p1AltAnim) check_p1AltAnim->checked = json::getBool(section, "p1AltAnim");
    if (check_p2AltAnim) check_p2AltAnim->checked = json::getBool(section, "p2AltAnim");
}

void ChartingState::cycleTab(int by) {
    // Song, Section and Note only: Tab never reaches Assets.
    if (!UI_box) return;
    // From Song a step back gives -1 and wraps to Note; a step on from Note gives 3 and wraps to
    // Song.
    int tab = UI_box->selectedTab() + by;
    if (tab < 0) tab = 2;
    if (tab >= 3) tab = 0;
    UI_box->setSelectedTab(tab);
}

bool ChartingState::typingInField() const {
    // Any text field of the screen: typing a song name must not edit the chart.
    return const_cast<ChartingState*>(this)->uiInteraction().textFieldHasFocus();
}

void ChartingState::openSaveDialog(const std::string& text, const std::string& name) {
    // One dialog at a time: an earlier one is detached, so its outcome cannot be taken for that of
    // the new one.
    releaseSaveDialog();
    _file = std::make_shared<openfl::FileReference>();
    // Owned by this screen: leaving the editor with the dialog open delivers nothing to it.
    const auto self = std::static_pointer_cast<PropertyHolder>(shared_from_this());
    // The handles are kept because releaseSaveDialog needs them to take the listeners off again.
    saveListeners = {
        _file->addEventListener(
            openfl::Event::COMPLETE, [this](const openfl::Event&) { onSaveComplete(); }, self),
        _file->addEventListener(
            openfl::Event::CANCEL, [this](const openfl::Event&) { onSaveCancel(); }, self),
        _file->addEventListener(
            openfl::Event::IO_ERROR, [this](const openfl::Event&) { onSaveError(); }, self),
    };
    _file->save(text, name);
}

void ChartingState::releaseSaveDialog() {
    if (!_file) return;
    for (const auto handle : saveListeners)
        _file->removeEventListener(handle);
    saveListeners.clear();
    // The outcome is still being delivered by this reference: let it go after the frame.
    retiredFile = std::move(_file);
    _file = nullptr;
}

// =========================================================================================================
// Tab pages. Each builder fills its page and adds it to its tab menu; getEvent answers the widgets' events;
// updateSectionUI and updateNoteUI copy the chart back into the widgets.
// =========================================================================================================

namespace {

std::shared_ptr<FlxText> tabLabel(double x, double y, const std::string& text, double fieldWidth = 0) {
    return std::make_shared<FlxText>(x, y, fieldWidth, text);
}

// A content list, one entry a line ("data/characterList" and the like).
std::vector<std::string> contentList(const std::string& key) {
    return CoolUtil::coolTextFile(Paths::txt(key));
}

// A menu over a list that writes the picked entry into a chart field.
std::shared_ptr<FlxUIDropDownMenu> fieldMenu(double x, double y, const std::vector<std::string>& list,
                                             const std::string& field) {
    auto menu = std::make_shared<FlxUIDropDownMenu>(
        x, y, FlxUIDropDownMenu::makeStrIdLabelArray(list, true), [list, field](const std::string& id) {
            // The menu reports the index of the picked line as text. An index outside the list,
            // which includes any pick from an empty list, changes nothing.
            const int64_t i = parseInt(id).value_or(0);
            if (i < 0 || i >= static_cast<int64_t>(list.size())) return;
            ChartingState::_song[field] = list[static_cast<size_t>(i)];
        });
    menu->setSelectedLabel(json::getString(ChartingState::_song, field));
    return menu;
}

// Like sectionList, it puts an empty array in place of a missing or unusable one and returns a
// reference into _song.
json::Value& eventList() {
    json::Value& events = ChartingState::_song["eventObjects"];
    if (!events.is_array()) events = json::Value::array();
    return events;
}

// The editor's copy of the events, after the chart's list changed.
void mirrorEvents(std::vector<Event>& chartEvents) {
    chartEvents.clear();
    for (const json::Value& e : eventList())
        chartEvents.push_back(Event::fromJson(e));
}

std::string eventName(const json::Value& e) { return json::getString(e, "name"); }

// A flag as the chart may hold it: true, or a non-zero number.
bool entryTruthy(const json::Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    // 0, NaN and null count as false, while an array or an object counts as true.
    if (auto n = json::asNumber(v)) return *n != 0 && !std::isnan(*n);
    if (v.is_string()) return !v.get<std::string>().empty();
    return !v.is_null();
}

// Grows a note entry to hold item i (time, lane and sustain as 0, flags as false).
void padEntry(json::Value& entry, size_t i) {
    if (!entry.is_array()) return;
    // A short entry [1000, 2] padded for item 3 becomes [1000, 2, 0, false], so the caller can
    // then assign that item directly.
    while (entry.size() <= i)
        entry.push_back(entry.size() < 3 ? json::Value(0) : json::Value(false));
}

} // namespace

void ChartingState::addSongUI() {
    auto songTitle = std::make_shared<FlxUIInputText>(10, 10, 70, json::getString(_song, "song"), 8);
    // Kept as a member because update copies this field's text into the chart's song name on each
    // frame.
    typingShit = songTitle;

    auto checkVoices = std::make_shared<FlxUICheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100);
    checkVoices->checked = json::getBool(_song, "needsVoices");
    // Captures a raw pointer: a shared one held by the box's own callback would keep the box alive
    // for ever.
    checkVoices->callback = [box = checkVoices.get()] {
        _song["needsVoices"] = box->checked;
        TRACE("CHECKED!");
    };

    auto saveButton = std::make_shared<FlxButton>(110, 8, "Save", [this] { saveLevel(); });
    auto reloadSong =
        std::make_shared<FlxButton>(saveButton->x + saveButton->width + 10, saveButton->y, "Reload Audio",
                                    [this] { loadSong(json::getString(_song, "song")); });
    auto reloadSongJson =
        std::make_shared<FlxButton>(reloadSong->x, saveButton->y + 30, "Reload JSON",
                                    [this] { loadJson(strings::toLower(json::getString(_song, "song"))); });
    auto restart = std::make_shared<FlxButton>(10, 140, "Reset Chart", [this] {
        // Only the notes go; sections, tempo, events and settings stay.
        for (json::Value& section : sectionList())
            if (section.is_object()) section["sectionNotes"] = json::Value::array();
        if (FlxG::sound.music) FlxG::sound.music->pause();
        if (!PlayState::isSM && vocals) vocals->pause();
        setMusicTime(0);
        if (!PlayState::isSM && vocals) vocals->setTime(musicTime());
        updateGrid();
    });
    auto loadAutosaveButton = std::make_shared<FlxButton>(reloadSongJson->x, reloadSongJson->y + 30,
                                                          "load autosave", [this] { loadAutosave(); });

    auto stepperBPM = std::make_shared<FlxUINumericStepper>(10, 65, 0.1, 1, 1, 5000, 1);
    stepperBPM->setValue(Conductor::bpm);
    // getEvent tells the steppers apart by these names, so a renamed stepper stops having an
    // effect.
    stepperBPM->name = "song_bpm";

    auto stepperSpeed = std::make_shared<FlxUINumericStepper>(10, 80, 0.1, 1, 0.1, 10, 1);
    stepperSpeed->setValue(json::getNumber(_song, "speed", NAN));
    stepperSpeed->name = "song_speed";

    auto stepperVocalVol = std::make_shared<FlxUINumericStepper>(10, 95, 0.1, 1, 0.1, 10, 1);
    // Starts from the volume in use, or 1 when there is no separate vocal track.
    stepperVocalVol->setValue(PlayState::isSM || !vocals ? 1.0 : vocals->volume);
    stepperVocalVol->name = "song_vocalvol";

    auto stepperInstVol = std::make_shared<FlxUINumericStepper>(10, 110, 0.1, 1, 0.1, 10, 1);
    stepperInstVol->setValue(FlxG::sound.music ? FlxG::sound.music->volume : 1.0);
    stepperInstVol->name = "song_instvol";

    auto shiftNoteDialLabel = tabLabel(10, 245, "Shift Note FWD by (Section)");
    auto stepperShiftNoteDial = std::make_shared<FlxUINumericStepper>(10, 260, 1, 0, -1000, 1000, 0);
    stepperShiftNoteDial->name = "song_shiftnote";
    auto shiftNoteDialLabel2 = tabLabel(10, 275, "Shift Note FWD by (Step)");
    auto stepperShiftNoteDialstep = std::make_shared<FlxUINumericStepper>(10, 290, 1, 0, -1000, 1000, 0);
    stepperShiftNoteDialstep->name = "song_shiftnotems";
    auto shiftNoteDialLabel3 = tabLabel(10, 305, "Shift Note FWD by (ms)");
    auto stepperShiftNoteDialms = std::make_shared<FlxUINumericStepper>(10, 320, 1, 0, -1000, 1000, 2);
    stepperShiftNoteDialms->name = "song_shiftnotems";
    // The amounts are read only when the button is pressed. The raw pointers stay good because the
    // page holds the three steppers along with the button.
    auto shiftNoteButton = std::make_shared<FlxButton>(
        10, 335, "Shift",
        [this, a = stepperShiftNoteDial.get(), b = stepperShiftNoteDialstep.get(),
         c = stepperShiftNoteDialms.get()] {
            shiftNotes(toInt32Safe(a->value()), toInt32Safe(b->value()), toInt32Safe(c->value()));
        });

    auto tab_group_song = std::make_shared<FlxUI>(nullptr, UI_box);
    tab_group_song->name = "Song";
    tab_group_song->add(songTitle);
    tab_group_song->add(restart);
    tab_group_song->add(checkVoices);
    tab_group_song->add(saveButton);
    tab_group_song->add(reloadSong);
    tab_group_song->add(reloadSongJson);
    tab_group_song->add(loadAutosaveButton);
    tab_group_song->add(stepperBPM);
    tab_group_song->add(tabLabel(74, 65, "BPM"));
    tab_group_song->add(stepperSpeed);
    tab_group_song->add(tabLabel(74, 80, "Scroll Speed"));
    tab_group_song->add(stepperVocalVol);
    tab_group_song->add(tabLabel(74, 95, "Vocal Volume"));
    tab_group_song->add(stepperInstVol);
    tab_group_song->add(tabLabel(74, 110, "Instrumental Volume"));
    tab_group_song->add(shiftNoteDialLabel);
    tab_group_song->add(stepperShiftNoteDial);
    tab_group_song->add(shiftNoteDialLabel2);
    tab_group_song->add(stepperShiftNoteDialstep);
    tab_group_song->add(shiftNoteDialLabel3);
    tab_group_song->add(stepperShiftNoteDialms);
    tab_group_song->add(shiftNoteButton);

    // The lists are read from text files, so a new character or stage shows up in these menus
    // without a change here.
    const std::vector<std::string> characters = contentList("data/characterList");
    const std::vector<std::string> gfVersions = contentList("data/gfVersionList");
    const std::vector<std::string> stages = contentList("data/stageList");
    const std::vector<std::string> noteStyles = contentList("data/noteStyleList");

    auto player1DropDown = fieldMenu(10, 100, characters, "player1");
    auto player2DropDown = fieldMenu(140, 100, characters, "player2");
    auto gfVersionDropDown = fieldMenu(10, 200, gfVersions, "gfVersion");
    auto stageDropDown = fieldMenu(140, 200, stages, "stage");
    auto noteStyleDropDown = fieldMenu(10, 300, noteStyles, "noteStyle");

    auto tab_group_assets = std::make_shared<FlxUI>(nullptr, UI_box);
    tab_group_assets->name = "Assets";
    tab_group_assets->add(noteStyleDropDown);
    tab_group_assets->add(tabLabel(10, 280, "Note Skin", 64));
    tab_group_assets->add(gfVersionDropDown);
    tab_group_assets->add(tabLabel(10, 180, "Girlfriend", 64));
    tab_group_assets->add(stageDropDown);
    tab_group_assets->add(tabLabel(140, 180, "Stage", 64));
    tab_group_assets->add(player1DropDown);
    tab_group_assets->add(player2DropDown);
    tab_group_assets->add(tabLabel(10, 80, "Player 1", 64));
    tab_group_assets->add(tabLabel(140, 80, "Player 2", 64));

    UI_box->addGroup(tab_group_song);
    UI_box->addGroup(tab_group_assets);

    // With the target made here, the fallback in create is not needed.
    camFollow = std::make_shared<FlxObject>(280, 0, 1, 1);
    add(camFollow);
    FlxG::camera->follow(camFollow);
}

void ChartingState::addSectionUI() {
    auto tab_group_section = std::make_shared<FlxUI>(nullptr, UI_box);
    tab_group_section->name = "Section";

    auto clearSectionButton =
        std::make_shared<FlxButton>(10, 150, "Clear Section", [this] { clearSection(); });
    auto swapSectionButton =
        std::make_shared<FlxButton>(10, 170, "Swap Section", [this] { swapSection(curSection); });

    check_mustHitSection =
        std::make_shared<FlxUICheckBox>(10, 30, nullptr, nullptr, "Camera Points to P1?", 100);
    check_mustHitSection->name = "check_mustHit";
    check_mustHitSection->checked = true;
    // Works on the section whose flags the box shows, the last one the play line entered. After
    // the chart is changed, the icon of each tile whose section has the same start time is made
    // anew.
    check_mustHitSection->callback = [this] {
        TRACE(formatNumber(lastUpdatedSection));
        json::Value* section = sectionAt(lastUpdatedSection);
        if (!section) return;
        (*section)["mustHitSection"] = check_mustHitSection->checked;
        const json::Value start = json::get(*section, "startTime");
        for (int i = 0; i < sectionRenderes->length(); ++i) {
            const auto render = (*sectionRenderes)[i];
            const json::Value* other = render ? sectionAt(render->section) : nullptr;
            if (other && json::get(*other, "startTime") == start) refreshSectionIcon(i);
        }
    };

    // The two animation boxes have no callback: getEvent recognises them by their label text, so
    // the label and the comparison there must stay the same.
    check_p1AltAnim =
        std::make_shared<FlxUICheckBox>(10, 340, nullptr, nullptr, "P1 Alternate Animation", 100);
    check_p1AltAnim->name = "check_p1AltAnim";
    check_p2AltAnim =
        std::make_shared<FlxUICheckBox>(200, 340, nullptr, nullptr, "P2 Alternate Animation", 100);
    check_p2AltAnim->name = "check_p2AltAnim";

    auto refresh = std::make_shared<FlxButton>(10, 60, "Refresh Section", [this] {
        // Reads the section at the play position again, and the result is null when no section
        // covers it.
        const json::Value* section = sectionAt(getSectionByTime(Conductor::songPosition));
        if (section) showSectionFlags(*section);
    });

    auto startSection = std::make_shared<FlxButton>(10, 85, "Play Here", [this] {
        // PlayState::SONG is the edited record itself.
        if (FlxG::sound.music) FlxG::sound.music->stop();
        if (!PlayState::isSM && vocals) vocals->stop();
        const json::Value* section = sectionAt(curSection);
        // The play screen starts from this time instead of the beginning; a missing section means
        // 0.
        PlayState::startTime = section ? json::getNumber(*section, "startTime", 0) : 0;
        FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
    });

    tab_group_section->add(refresh);
    tab_group_section->add(startSection);
    tab_group_section->add(check_mustHitSection);
    tab_group_section->add(check_p1AltAnim);
    tab_group_section->add(check_p2AltAnim);
    tab_group_section->add(clearSectionButton);
    tab_group_section->add(swapSectionButton);

    UI_box->addGroup(tab_group_section);
}

void ChartingState::addNoteUI() {
    tab_group_note = std::make_shared<FlxUI>(nullptr, UI_box);
    tab_group_note->name = "Note";

    // One press changes the hold by half a step, up to 64 steps: with a step of 125 ms that is
    // 62.5 ms a press and at most 8000 ms.
    stepperSusLength = std::make_shared<FlxUINumericStepper>(10, 10, Conductor::stepCrochet / 2, 0, 0,
                                                             Conductor::stepCrochet * 16 * 4);
    stepperSusLength->setValue(0);
    stepperSusLength->name = "note_susLength";

    check_naltAnim =
        std::make_shared<FlxUICheckBox>(10, 150, nullptr, nullptr, "Toggle Alternative Animation", 100);
    check_naltAnim->callback = [this] {
        // Without a selected entry the tick changes nothing in the chart.
        if (!selectedEntry()) return;
        const bool on = check_naltAnim->checked;
        for (const auto& box : selectedBoxes->members) {
            if (!box) continue;
            // Each box keeps its own reference, so the whole selection gets the flag and not only
            // the note selected last. A reference that no longer resolves is passed over.
            json::Value* connected = box->connectedNoteData.resolve(_song);
            if (!connected || !connected->is_array()) continue;
            padEntry(*connected, 3);
            (*connected)[3] = on;
            const double time = entryNumber(*connected, 0, NAN), lane = entryNumber(*connected, 1, NAN);
            // Entries with the same time and lane are set alike, wherever they are stored, so
            // duplicates do not end up with different flags.
            for (json::Value& section : sectionList()) {
                if (!section.is_object()) continue;
                for (json::Value& entry : notesOfSection(section)) {
                    if (entryNumber(entry, 0, NAN) != time || entryNumber(entry, 1, NAN) != lane) continue;
                    padEntry(entry, 3);
                    entry[3] = on;
                }
            }
        }
    };

    auto applyLength = std::make_shared<FlxButton>(10, 100, "Apply Data");

    tab_group_note->add(stepperSusLength);
    tab_group_note->add(tabLabel(74, 10, "Note Sustain Length"));
    tab_group_note->add(applyLength);
    tab_group_note->add(check_naltAnim);

    UI_box->addGroup(tab_group_note);
}

void ChartingState::addOptionsUI() {
    auto tab_group_option = std::make_shared<FlxUI>(nullptr, UI_options);
    tab_group_option->name = "Options";

    auto hitsounds = std::make_shared<FlxUICheckBox>(10, 60, nullptr, nullptr, "Play hitsounds", 100);
    hitsounds->checked = false;
    hitsounds->callback = [this, box = hitsounds.get()] { playClaps = box->checked; };

    auto check_mute_inst =
        std::make_shared<FlxUICheckBox>(10, 90, nullptr, nullptr, "Mute Instrumental", 100);
    check_mute_inst->checked = false;
    // Works on the volume and not by pausing, so the music's time runs on and the grid keeps
    // scrolling.
    check_mute_inst->callback = [box = check_mute_inst.get()] {
        if (FlxG::sound.music) FlxG::sound.music->volume = box->checked ? 0 : 1;
    };

    // On no page: the frame loop shows the snap state in it.
    check_snap = std::make_shared<FlxUICheckBox>(80, 25, nullptr, nullptr, "Snap to grid", 100);
    check_snap->checked = defaultSnap;
    check_snap->callback = [this] {
        // Stores the default that update reads; the Shift key only turns it round for a moment.
        defaultSnap = check_snap->checked;
        TRACE("CHECKED!");
    };

    tab_group_option->add(hitsounds);
    tab_group_option->add(check_mute_inst);

    UI_options->addGroup(tab_group_option);
}

void ChartingState::addEventsUI() {
    // A chart with no event list at all starts with the opening tempo; an empty list stays empty.
    if (!_song.contains("eventObjects") || !_song["eventObjects"].is_array())
        _song["eventObjects"] = json::Value::array(
            {Event("Init BPM", 0, json::getNumber(_song, "bpm", 0), "BPM Change").toJson()});
    const std::string firstEvent = eventList().empty() ? "" : eventName(eventList()[0]);

    auto listLabel = tabLabel(10, 5, "List of Events");
    auto nameLabel = tabLabel(150, 5, "Event Name");
    auto eventNameField = std::make_shared<FlxUIInputText>(150, 20, 80, "");
    auto typeLabel = tabLabel(10, 45, "Type of Event");
    auto eventType = std::make_shared<FlxUIDropDownMenu>(
        10, 60, FlxUIDropDownMenu::makeStrIdLabelArray({"BPM Change", "Scroll Speed Change"}, true));
    auto valueLabel = tabLabel(150, 45, "Event Value");
    auto eventValue = std::make_shared<FlxUIInputText>(150, 60, 80, "");
    auto eventSave = std::make_shared<FlxButton>(10, 155, "Save Event");
    auto posLabel = tabLabel(150, 85, "Event Position");
    auto eventPos = std::make_shared<FlxUIInputText>(150, 100, 80, "");
    auto eventAdd = std::make_shared<FlxButton>(95, 155, "Add Event");
    auto eventRemove = std::make_shared<FlxButton>(180, 155, "Remove Event");
    auto updatePos = std::make_shared<FlxButton>(150, 120, "Update Pos");

    // The editor's events and the chart's are one list from here on.
    std::vector<std::string> names;
    // Each event is parsed and written out again, so the chart and the editor's copy start with
    // the same events in the same form.
    chartEvents.clear();
    for (const json::Value& e : eventList()) {
        Event ev = Event::fromJson(e);
        TRACE(formatNumber(ev.value));
        names.push_back(ev.name.value_or(""));
        chartEvents.push_back(std::move(ev));
    }
    {
        json::Value rebuilt = json::Value::array();
        for (const Event& ev : chartEvents)
            rebuilt.push_back(ev.toJson());
        _song["eventObjects"] = std::move(rebuilt);
    }
    // The menu gets one blank line when there are no events.
    if (names.empty()) names.push_back("");
    TRACE("bruh");

    // Shows an event in the panel, so that Save Event saves what the panel shows.
    const auto fill = [this, eventNameField, eventType, eventValue, eventPos](const json::Value& e) {
        const std::string name = eventName(e);
        const std::string type = json::getString(e, "type");
        const double value = json::getNumber(e, "value", 0);
        const double position = json::getNumber(e, "position", 0);
        eventNameField->setText(name);
        eventType->setSelectedLabel(type);
        eventValue->setText(formatNumber(value));
        // These four members, not the widgets, are what Save Event reads, so filling the panel has
        // to set both.
        currentSelectedEventName = name;
        currentEventPosition = position;
        eventPos->setText(formatNumber(position));
        savedType = type;
        savedValue = formatNumber(value);
    };
    // The list menu again from the chart's events, with one name shown.
    const auto relist = [this](const std::string& shown) {
        std::vector<std::string> all;
        for (const json::Value& e : eventList())
            all.push_back(eventName(e));
        // The menu itself is made further down; this runs only from the buttons, which cannot be
        // pressed before that. The entries go in before the label is chosen, since the label is
        // picked from them.
        listOfEvents->setData(FlxUIDropDownMenu::makeStrIdLabelArray(all, true));
        listOfEvents->setSelectedLabel(shown);
        mirrorEvents(chartEvents);
    };

    if (!firstEvent.empty()) {
        TRACE(json::write(eventList()[0]));
        fill(eventList()[0]);
        TRACE("bruh");
    }

    listOfEvents = std::make_shared<FlxUIDropDownMenu>(
        10, 20, FlxUIDropDownMenu::makeStrIdLabelArray(names, true), [this, fill](const std::string& id) {
            // The event is found by its name and not by the id, as saving moves events to the end
            // of the list.
            const int i = containsName(listOfEvents->selectedLabel(), eventList());
            if (i < 0) return;
            TRACE("selecting " + id + " found: " + json::write(eventList()[static_cast<size_t>(i)]));
            fill(eventList()[static_cast<size_t>(i)]);
        });

    eventValue->callback = [this](const std::string& text, const std::string&) {
        TRACE(text + " - value");
        savedValue = text;
    };
    eventType->callback = [this, menu = eventType.get()](const std::string&) {
        savedType = menu->selectedLabel();
    };
    // Renames the shown event as the text changes. When no event has the old name, the text is
    // only remembered as the name for the next save.
    eventNameField->callback = [this](const std::string& text, const std::string&) {
        const int shown = containsName(currentSelectedEventName, eventList());
        if (shown >= 0) {
            // A name another event has is not taken over.
            if (containsName(text, eventList()) >= 0) return;
            eventList()[static_cast<size_t>(shown)]["name"] = text;
            mirrorEvents(chartEvents);
        }
        currentSelectedEventName = text;
    };
    TRACE("bruh");

    eventSave->onUp = [this, relist] {
        // At most three decimals are kept: 150.12345 becomes 150.123. The text is parsed here and
        // tested below, before the list is touched.
        const double value = HelperFunctions::truncateFloat(parseFloat(savedValue), 3);
        const Event pog(currentSelectedEventName, currentEventPosition, value, savedType);
        TRACE("trying to save " + currentSelectedEventName);
        const int existing = containsName(currentSelectedEventName, eventList());
        if (currentSelectedEventName.empty()) return;
        // The chart file cannot hold a value that is not a number, and a tempo of 0 or less breaks
        // every segment after it.
        if (!std::isfinite(value)) {
            TRACE("not saved: the value \"" + savedValue + "\" is not a number");
            return;
        }
        if (pog.isBpmChange() && value <= 0) {
            TRACE("not saved: a tempo must be above 0, not " + formatNumber(value));
            return;
        }
        TRACE("yeah we can save it");
        json::Value& events = eventList();
        // Saving replaces the event of that name and puts it at the end. Its place in the list
        // does not affect the timing, as segments are built in position order.
        if (existing >= 0) events.erase(static_cast<size_t>(existing));
        events.push_back(pog.toJson());
        TRACE(formatNumber(static_cast<int>(events.size())));
        // Segments, then section times, then lines, each from the one before. Only a tempo event
        // can move the sections, so other kinds skip that step.
        rebuildTimings();
        if (pog.isBpmChange()) recalculateAllSectionTimes();
        regenerateLines();
        relist(currentSelectedEventName);
        TRACE("end");
    };

    eventAdd->onUp = [this, fill, relist] {
        const double beat = HelperFunctions::truncateFloat(curDecimalBeat, 3);
        // The beat is part of the name, as in "New Event 12.5", so pressing the button twice at
        // the same place adds one event.
        const std::string name = "New Event " + formatNumber(beat);
        TRACE("adding " + name);
        if (containsName(name, eventList()) >= 0) return;
        TRACE("yeah we can add it");
        // Starts with the chart's tempo, which is known to be positive, so the new segment is
        // usable before anything is typed.
        const json::Value added = Event(name, beat, chartBpm(), "BPM Change").toJson();
        eventList().push_back(added);
        fill(added);
        relist(name);
        rebuildTimings();
        TRACE("BPM CHANGES:");
        for (const TimingStruct& seg : TimingStruct::AllTimings)
            TRACE(formatNumber(seg.bpm) + " - START: " + formatNumber(seg.startBeat) +
                  " - END: " + formatNumber(seg.endBeat) + " - START-TIME: " + formatNumber(seg.startTime));
        recalculateAllSectionTimes();
        regenerateLines();
    };

    eventRemove->onUp = [this, fill, relist] {
        const std::string shown = listOfEvents->selectedLabel();
        TRACE("lets see if we can remove " + shown);
        const int i = containsName(shown, eventList());
        TRACE(i >= 0 ? json::write(eventList()[static_cast<size_t>(i)]) : std::string("null"));
        if (i < 0) return;
        TRACE("yeah we can remove it it");
        json::Value& events = eventList();
        events.erase(static_cast<size_t>(i));
        // The list never stays empty after a removal: without a tempo event there would be nothing
        // to measure sections by.
        if (events.empty()) events.push_back(Event("Init BPM", 0, chartBpm(), "BPM Change").toJson());
        // A copy, so the panel and the menu are filled from a value that does not depend on the
        // list staying put.
        const json::Value first = events[0];
        fill(first);
        relist(eventName(first));
        rebuildTimings();
        recalculateAllSectionTimes();
        regenerateLines();
    };

    updatePos->onUp = [this, eventPos] {
        const int i = containsName(currentSelectedEventName, eventList());
        if (i < 0) return;
        // Moves the shown event to the play line's beat, in the chart and in the editor's copy.
        // The segments are built again when the event is saved.
        currentEventPosition = curDecimalBeat;
        eventList()[static_cast<size_t>(i)]["position"] = curDecimalBeat;
        eventPos->setText(formatNumber(curDecimalBeat));
        mirrorEvents(chartEvents);
    };

    Typeables.push_back(eventPos);
    Typeables.push_back(eventValue);
    Typeables.push_back(eventNameField);

    auto tab_events = std::make_shared<FlxUI>(nullptr, UI_options);
    tab_events->name = "Events";
    tab_events->add(posLabel);
    tab_events->add(valueLabel);
    tab_events->add(nameLabel);
    tab_events->add(listLabel);
    tab_events->add(typeLabel);
    tab_events->add(eventNameField);
    tab_events->add(eventValue);
    tab_events->add(eventSave);
    tab_events->add(eventAdd);
    tab_events->add(eventRemove);
    tab_events->add(eventPos);
    tab_events->add(updatePos);
    tab_events->add(eventType);
    tab_events->add(listOfEvents);
    UI_options->addGroup(tab_events);
}

// Shows the flags of the section at the play position, or the defaults when there is none: camera
// on P1, no alternative animations.
void ChartingState::updateSectionUI() {
    const json::Value* section = sectionAt(getSectionByTime(Conductor::songPosition));
    if (section) {
        showSectionFlags(*section);
        return;
    }
    if (check_mustHitSection) check_mustHitSection->checked = true;
    if (check_p1AltAnim) check_p1AltAnim->checked = false;
    if (check_p2AltAnim) check_p2AltAnim->checked = false;
}

// Shows the selected entry, and may also complete it: an entry without a flag, or with null there,
// gets false as its fourth item, so that later code finds one.
void ChartingState::updateNoteUI() {
    json::Value* entry = selectedEntry();
    if (!entry || !entry->is_array()) return;
    if (stepperSusLength) stepperSusLength->setValue(entryNumber(*entry, 2, 0));
    if (entry->size() > 3 && !(*entry)[3].is_null()) {
        if (check_naltAnim) check_naltAnim->checked = entryTruthy((*entry)[3]);
    } else {
        padEntry(*entry, 3);
        (*entry)[3] = false;
        if (check_naltAnim) check_naltAnim->checked = false;
    }
}

void ChartingState::getEvent(const std::string& name, PropertyHolder* sender, const ScriptValue& data,
                             const std::vector<ScriptValue>& params) {
    (void)data, (void)params;
    if (name == FlxUICheckBox::CLICK_EVENT) {
        auto* box = dynamic_cast<FlxUICheckBox*>(sender);
        if (!box) return;
        const std::string& label = box->labelText();
        // Only the two animation boxes are handled here, told apart by their labels; clicks on
        // other boxes end at the null test.
        const char* field = label == "P1 Alternate Animation"   ? "p1AltAnim"
                            : label == "P2 Alternate Animation" ? "p2AltAnim"
                                                                : nullptr;
        if (!field) return;
        if (json::Value* section = sectionAt(getSectionByTime(Conductor::songPosition)))
            (*section)[field] = box->checked;
        return;
    }
    if (name != FlxUINumericStepper::CHANGE_EVENT) return;
    auto* stepper = dynamic_cast<FlxUINumericStepper*>(sender);
    if (!stepper) return;
    const std::string& id = stepper->name;
    if (id == "note_susLength") {
        json::Value* entry = selectedEntry();
        if (!entry || !entry->is_array()) return;
        // A hold cannot be negative. The stepper is set back first, so the chart and the widget
        // show the same number.
        if (stepper->value() <= 0) stepper->setValue(0);
        padEntry(*entry, 2);
        (*entry)[2] = stepper->value();
        // The bar's length has changed, so the notes are drawn again from the chart.
        updateGrid();
    } else if (id == "song_bpm") {
        if (stepper->value() <= 0) stepper->setValue(1);
        _song["bpm"] = stepper->value();
        json::Value& events = eventList();
        if (events.empty() || json::getString(events[0], "type") != "BPM Change") {
            lime::Application::current().window.alert("i'm crying, first event isn't a bpm change. fuck you",
                                                      "");
        } else {
            // Segments are built from events and not from the song's bpm field, so the opening
            // event has to carry the new tempo too.
            events[0]["value"] = stepper->value();
            mirrorEvents(chartEvents);
        }
    } else if (id == "song_instvol") {
        // The volume steppers stop at 0.1; silence is what the mute box is for.
        if (stepper->value() <= 0.1) stepper->setValue(0.1);
        if (FlxG::sound.music) FlxG::sound.music->volume = stepper->value();
    } else if (id == "song_speed") {
        if (stepper->value() <= 0) stepper->setValue(0);
        _song["speed"] = stepper->value();
    } else if (id == "song_vocalvol") {
        if (stepper->value() <= 0.1) stepper->setValue(0.1);
        if (!PlayState::isSM && vocals) vocals->volume = stepper->value();
    }
}
