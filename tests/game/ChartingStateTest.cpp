/*
 * Drives the chart editor in a headless game and checks what it does to the chart, the song
 * position and the drawn notes. Each test puts a small chart into PlayState::SONG, which the
 * editor edits in place, so results are read straight from that static. Input is injected as
 * backend events, and a frame must then run before the editor reacts. Most tests first run six
 * frames, because the tempo segments that section times depend on are rebuilt in the fifth. At 120
 * BPM a step is 125 ms and a section 2000 ms, and at zoom 0.4 a time of 1000 ms lies at row 400.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "ChartingBox.h"
#include "ChartingState.h"
#include "Conductor.h"
#include "HealthIcon.h"
#include "Note.h"
#include "PlayScreenSlot.h"
#include "SectionRender.h"
#include "Song.h"
#include "TimingStruct.h"
#include "backend/SaveDialog.h"
#include "backend/headless/HeadlessRenderer.h"
#include "core/Json.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/addons/ui/FlxUIInputText.h"
#include "flixel/addons/ui/FlxUIInteraction.h"
#include "flixel/addons/ui/FlxUITabMenu.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "openfl/net/FileReference.h"
#include "render/Renderer.h"

namespace {

// Marks the end of the last section, which is open: a time however late still falls inside it.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A section of 16 steps, four beats. Each entry in notes is an array of time in ms, lane from 0 to
// 7 and hold length in ms; lanes 4 to 7 are the second half of the grid. The times are counted
// from the start of the song, not of the section.
json::Value section(json::Value notes, bool mustHit = true) {
    return json::Value::object({{"lengthInSteps", 16},
                                {"mustHitSection", mustHit},
                                {"sectionNotes", std::move(notes)},
                                {"bpm", 120},
                                {"changeBPM", false},
                                {"typeOfSection", 0},
                                {"altAnim", false}});
}

// The position is in beats, not ms. The type is what makes the event a tempo change; an event of
// another type gives no tempo segment.
json::Value bpmEvent(const std::string& name, double beat, double bpm) {
    return json::Value::object({{"name", name}, {"position", beat}, {"value", bpm}, {"type", "BPM Change"}});
}

// Tutorial's audio, 120 BPM; four sections of notes unless told otherwise.
json::Value chart(json::Value events = json::Value::array({bpmEvent("Init BPM", 0, 120)})) {
    // The sections start at 0, 2000, 4000 and 6000 ms. They hold four entries in all, one of them
    // with a hold, and the third is left empty so that a paste into it is easy to count.
    json::Value sections = json::Value::array();
    sections.push_back(
        section(json::Value::array({json::Value::array({500, 0, 0}), json::Value::array({1000, 5, 500})})));
    sections.push_back(section(json::Value::array({json::Value::array({2500, 2, 0})}), false));
    sections.push_back(section(json::Value::array()));
    sections.push_back(section(json::Value::array({json::Value::array({6500, 7, 0})})));
    return json::Value::object({{"song", "Tutorial"},
                                {"notes", std::move(sections)},
                                {"bpm", 120},
                                {"speed", 1},
                                {"needsVoices", true},
                                {"player1", "bf"},
                                {"player2", "gf"},
                                {"gfVersion", "gf"},
                                {"noteStyle", "normal"},
                                {"stage", "stage"},
                                {"validScore", true},
                                {"eventObjects", std::move(events)}});
}

// A save dialog that answers at once with a file of the test's choosing.
struct PickedFile : backend::SaveDialog {
    // The path handed back as the user's choice; whatever saves through this dialog writes to it.
    std::string file;
    // Receives the file name the saver offers. The string belongs to the test and must outlive the
    // dialog.
    std::string* proposed;
    PickedFile(std::string file, std::string* proposed) : file(std::move(file)), proposed(proposed) {}
    bool start(const std::string& name) override {
        *proposed = name;
        return true;
    }
    State poll() override { return State::Chosen; }
    std::string path() const override { return file; }
};

// Opens the editor on a given chart and offers helpers for mouse, keys and song position, plus
// lookups in the chart and among the drawn notes. The lookups in PlayState::SONG see what the
// editor stored, drawnAt() what it shows.
class ChartEditor : public PlayScreenSlot {
protected:
    std::shared_ptr<ChartingState> open(json::Value song) {
        // The chart must be in place before the game starts, since the editor takes it over as it
        // is created.
        PlayState::SONG = std::move(song);
        game = TestGame::start<ChartingState>();
        auto editor = game->stateAs<ChartingState>();
        return editor;
    }
    // Past the fifth frame, when the editor rebuilds its tempo segments.
    std::shared_ptr<ChartingState> openAndSettle(json::Value song) {
        auto editor = open(std::move(song));
        for (int i = 0; i < 6; ++i)
            game->step();
        return editor;
    }

    // The mouse over a world position of the grid, as the main camera shows it now.
    void mouseTo(double worldX, double worldY) {
        // The window position is the world position less the camera's scroll, rounded down to
        // whole pixels. It holds only for the scroll at this moment, so after the song has moved
        // the mouse must be placed again.
        backend::Event e;
        e.type = backend::EventType::MouseMove;
        e.x = windowX = static_cast<int>(std::floor(worldX - FlxG::camera->scroll.x));
        e.y = windowY = static_cast<int>(std::floor(worldY - FlxG::camera->scroll.y));
        game->backend().injectNow(e);
        game->step();
    }
    // The last mouse position, kept so that button() presses where mouseTo() left the pointer.
    int windowX = 0, windowY = 0;
    void button(bool down) {
        backend::Event e;
        e.type = down ? backend::EventType::MouseButtonDown : backend::EventType::MouseButtonUp;
        e.button = 1;
        e.x = windowX;
        e.y = windowY;
        game->backend().injectNow(e);
        // A frame runs after each button event, so press and release are seen in separate frames.
        game->step();
    }
    void click(double worldX, double worldY) {
        mouseTo(worldX, worldY);
        button(true);
        button(false);
    }
    // Unlike tap(), this leaves the key down until release(), as a modifier needs. Neither runs a
    // frame; the caller has to step.
    void hold(int key) { game->backend().injectNow(keyEvent(backend::EventType::KeyDown, key)); }
    void release(int key) { game->backend().injectNow(keyEvent(backend::EventType::KeyUp, key)); }
    static backend::Event keyEvent(backend::EventType type, int key) {
        backend::Event e;
        e.type = type;
        e.key = key;
        return e;
    }
    // The music at a time, paused, and the editor's frame caught up with it.
    void playPosition(double ms) {
        // Paused first, so that the frames below do not carry the song on from the time that was
        // set.
        FlxG::sound.music->pause();
        FlxG::sound.music->setTime(ms);
        game->step();
        game->step();
    }
    static json::Value& notesOf(int section) {
        // Gives a reference into the live chart: a push_back on it changes what the editor sees.
        return PlayState::SONG["notes"][static_cast<size_t>(section)]["sectionNotes"];
    }
    // Looks through every section and compares times exactly. It does not tell where an entry is
    // filed, so tests that care also check the size of notesOf().
    static bool hasEntry(double time, int lane) {
        for (const auto& s : PlayState::SONG["notes"])
            for (const auto& e : json::get(s, "sectionNotes"))
                if (json::asNumber(e[0]) == time && json::asNumber(e[1]) == lane) return true;
        return false;
    }
    std::shared_ptr<Note> drawnAt(const std::shared_ptr<ChartingState>& editor, double time, int lane) {
        // The group can hold empty slots, hence the null test. rawNoteData is the chart's lane
        // from 0 to 7, while noteData is the lane within one half.
        for (const auto& n : editor->curRenderedNotes->members)
            if (n && n->strumTime == time && n->rawNoteData == lane) return n;
        return nullptr;
    }

    // Which character's head a tile's icon shows, by its picture.
    static std::string headOf(const FlxSprite& icon) {
        // The comparison works because two icons made from one picture share a single graphic. An
        // icon that matches none gives "?", which makes the failing check easy to read.
        for (const char* who : {"bf", "gf", "dad"})
            if (HealthIcon(who).graphic == icon.graphic) return who;
        return "?";
    }

    // Counts across all sections, to show that an edit moved entries without losing or doubling
    // one.
    static int entryCount() {
        int n = 0;
        for (const auto& s : PlayState::SONG["notes"])
            n += static_cast<int>(json::get(s, "sectionNotes").size());
        return n;
    }
};

} // namespace

TEST_F(ChartEditor, OpensOnThePlayingChartItselfAndPadsItToTheTiles) {
    auto editor = openAndSettle(chart());
    ASSERT_TRUE(editor);
    // Comparing addresses proves that the editor has no copy of its own: each edit is at once in
    // the chart that will be played.
    EXPECT_EQ(&ChartingState::_song, &PlayState::SONG);
    EXPECT_EQ(ChartingState::instance, editor.get());
    const double length = FlxG::sound.music->length();
    // Adding 0.5 before the floor rounds to the nearest whole number. A track of 64000 ms would
    // give 100 + 1920 = 2020 tiles.
    const int tiles = static_cast<int>(std::floor(length / 640 + 0.5)) + 1920;
    EXPECT_EQ(editor->sectionRenderes->length(), tiles);
    // Four of the chart, one added on entry, the rest made for the tiles.
    EXPECT_EQ(static_cast<int>(PlayState::SONG["notes"].size()), tiles);
    EXPECT_EQ(PlayState::SONG["chartVersion"], "2");
    EXPECT_EQ(editor->curRenderedNotes->length(), 4);
    // Only the entry at 1000 ms has a hold, so one bar is drawn for four notes.
    EXPECT_EQ(editor->curRenderedSustains->length(), 1);
    // Section i of 120 BPM starts at 2000 i; the last never ends.
    EXPECT_DOUBLE_EQ(json::getNumber(PlayState::SONG["notes"][3], "startTime"), 6000);
    EXPECT_DOUBLE_EQ(json::getNumber(PlayState::SONG["notes"][3], "endTime"), 8000);
    EXPECT_EQ(PlayState::SONG["notes"].back()["endTime"].get<double>(), kInf);
    // The second section is the opponent's: its tile shows player 2's head.
    EXPECT_EQ(headOf(*(*editor->sectionRenderes)[1]->icon), "gf");
    EXPECT_EQ(headOf(*(*editor->sectionRenderes)[0]->icon), "bf");
}

TEST_F(ChartEditor, LeavingFreesTheScreenStaticsAndTheMusicCallback) {
    auto editor = openAndSettle(chart());
    // A handle of its own keeps the music alive past the switch, so its callback can still be
    // looked at.
    const auto music = FlxG::sound.music;
    // The callback must be there first, or finding it empty at the end would prove nothing.
    ASSERT_TRUE(music->onComplete);
    // The test's handle has to go before the switch, or it would keep the old screen alive.
    editor.reset();
    game->tap(FlxKey::ENTER);
    game->step();
    game->step();
    EXPECT_TRUE(game->stateAs<PlayState>());
    EXPECT_EQ(ChartingState::instance, nullptr);
    EXPECT_EQ(ChartingState::leftIcon, nullptr);
    EXPECT_EQ(ChartingState::rightIcon, nullptr);
    EXPECT_FALSE(music->onComplete);
}

TEST_F(ChartEditor, TimesMapToGridRowsByTheZoomAndBack) {
    auto editor = openAndSettle(chart());
    struct Case {
        double zoom, time, y;
    };
    for (const Case c :
         {Case{0.4, 1000, 400}, Case{0.4, 1234.5, 493}, Case{2, 1234.5, 2469}, Case{0.1, 999, 99}}) {
        editor->zoomFactor = c.zoom;
        // getYfromStrum() itself does not scale, so the caller multiplies by the zoom: 1234.5 ×
        // 0.4 = 493.8, which is row 493.
        EXPECT_EQ(std::floor(editor->getYfromStrum(c.time) * c.zoom), c.y) << c.zoom << " " << c.time;
        EXPECT_DOUBLE_EQ(editor->getStrumTime(c.time * c.zoom) / c.zoom, c.time);
    }
    // A song shorter than a beat has no range to remap over: still the identity, never a division by 0.
    const double keep = ChartingState::lengthInSteps;
    // The static is set to 0 by hand to reach this case and put back below, because later code in
    // the editor still reads it.
    ChartingState::lengthInSteps = 0;
    EXPECT_EQ(editor->getYfromStrum(1500), 1500);
    EXPECT_EQ(editor->getStrumTime(-20), -20);
    ChartingState::lengthInSteps = keep;
    editor->zoomFactor = 0.4;

    // An entry at 1000 ms with a 500 ms hold: drawn at row 400, its bar from 440 down 200 px, mid-lane.
    const auto note = drawnAt(editor, 1000, 5);
    ASSERT_TRUE(note);
    // Lane 5 × 40 px = 200, and 1000 ms × 0.4 = 400. The bar starts half a lane to the right and
    // one cell of 40 px lower, and its height is 500 × 0.4 = 200. Lane 5 is 5 - 4 = 1 within its
    // half.
    EXPECT_EQ(note->x, 200);
    EXPECT_EQ(note->y, 400);
    ASSERT_TRUE(note->noteCharterObject);
    EXPECT_EQ(note->noteCharterObject->x, 220);
    EXPECT_EQ(note->noteCharterObject->y, 440);
    EXPECT_EQ(note->noteCharterObject->width, 8);
    EXPECT_EQ(note->noteCharterObject->height, 200);
    EXPECT_EQ(note->noteData, 1);
}

TEST_F(ChartEditor, SectionsFollowTheTempoChangesInPositionOrder) {
    // Listed out of order: the later change first. The segments are still built by position.
    auto editor =
        openAndSettle(chart(json::Value::array({bpmEvent("Slow", 8, 60), bpmEvent("Init BPM", 0, 120)})));
    ASSERT_EQ(TimingStruct::AllTimings.size(), 2u);
    // Eight beats at 120 BPM are 32 steps and 4 s. Segment times are in seconds, section times in
    // ms.
    EXPECT_EQ(TimingStruct::AllTimings[1].startStep, 32);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[1].startTime, 4);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].length, 4);
    const auto start = [](int i) {
        return json::getNumber(PlayState::SONG["notes"][static_cast<size_t>(i)], "startTime");
    };
    EXPECT_DOUBLE_EQ(start(1), 2000);
    EXPECT_DOUBLE_EQ(start(2), 4000);
    // Section 2 runs at 60 BPM, where four beats take 4000 ms and not 2000, so section 3 starts at
    // 4000 + 4000 = 8000.
    EXPECT_DOUBLE_EQ(start(3), 8000);
    EXPECT_DOUBLE_EQ(json::getNumber(PlayState::SONG["notes"][2], "endTime"), 8000);
    // Start inclusive, end exclusive; before the song nothing.
    EXPECT_EQ(editor->getSectionByTime(3999.9), 1);
    EXPECT_EQ(editor->getSectionByTime(4000), 2);
    EXPECT_EQ(editor->getSectionByTime(8000), 3);
    EXPECT_EQ(editor->getSectionByTime(-1), -1);
    // With true as its second argument the lookup also makes the section it finds the current one.
    editor->getSectionByTime(8000, true);
    EXPECT_EQ(editor->curSection, 3);
    // A section beyond the tempo segments' reach keeps its place; before the song nothing happens.
    FlxG::sound.music->setTime(5000);
    editor->goToSection(-1);
    EXPECT_EQ(FlxG::sound.music->time(), 5000);
    editor->goToSection(3);
    EXPECT_EQ(FlxG::sound.music->time(), 8000);
    EXPECT_EQ(editor->curSection, 3);
}

TEST_F(ChartEditor, ASelectedNoteStaysSelectedWhileItsSectionGrows) {
    auto editor = openAndSettle(chart());
    auto note = drawnAt(editor, 500, 0);
    ASSERT_TRUE(note);
    editor->selectNote(note);
    ASSERT_TRUE(editor->selectedEntry());
    // Enough entries that the section's list moves in memory.
    std::vector<json::Value> more;
    // Times run from 1 to 991 in tens, so each entry falls in section 0 and none lies at 500,
    // where the search below expects the selected note alone.
    for (int i = 0; i < 100; ++i)
        more.push_back(json::Value::array({1 + i * 10.0, i % 8, 0}));
    editor->pasteNotesFromArray(more, false);
    playPosition(500);
    // E is down for a single frame, which must lengthen the hold by one step.
    hold(FlxKey::E);
    game->step();
    release(FlxKey::E);
    game->step();
    // One step at 120 BPM is 125 ms.
    const json::Value* entry = editor->selectedEntry();
    // The pointer leads into the section's list, which may have moved, so it is fetched again here
    // and not kept from before the paste.
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)[0], 500);
    EXPECT_DOUBLE_EQ((*entry)[2].get<double>(), 125);
    for (const auto& e : notesOf(0)) {
        if (e[0] == 500) {
            EXPECT_DOUBLE_EQ(e[2].get<double>(), 125);
        }
    }
    // Q can take it back to nothing, never below.
    editor->changeNoteSustain(-10000);
    // 125 - 10000 would be negative; the length stops at 0.
    EXPECT_DOUBLE_EQ((*editor->selectedEntry())[2].get<double>(), 0);
}

TEST_F(ChartEditor, CopyPasteAndUndoWorkRelativeToThePlayPosition) {
    auto editor = openAndSettle(chart());
    // Passing false adds to the selection, so both notes end up in it.
    for (double t : {500.0, 1000.0})
        for (const auto& n : editor->curRenderedNotes->members)
            if (n && n->strumTime == t) editor->selectNote(n, false);
    ASSERT_EQ(editor->selectedBoxes->length(), 2);
    hold(FlxKey::CONTROL);
    game->tap(FlxKey::C);
    game->step();
    ASSERT_EQ(editor->copiedNotes.size(), 2u);
    // Copied times count from the earliest note: 500 and 1000 become 0 and 500. The hold length is
    // copied unchanged.
    EXPECT_EQ(editor->copiedNotes[0][0].get<double>(), 0);
    EXPECT_EQ(editor->copiedNotes[1][0].get<double>(), 500);
    EXPECT_EQ(editor->copiedNotes[1][2].get<double>(), 500);

    release(FlxKey::CONTROL);
    playPosition(4250);
    hold(FlxKey::CONTROL);
    game->tap(FlxKey::V);
    game->step();
    // The relative times are added to the play position: 4250 + 0 and 4250 + 500. Both fall in
    // section 2, which was empty, hence its size of 2.
    EXPECT_TRUE(hasEntry(4250, 0));
    EXPECT_TRUE(hasEntry(4750, 5));
    EXPECT_EQ(notesOf(2).size(), 2u);
    EXPECT_EQ(editor->selectedBoxes->length(), 2);
    EXPECT_EQ(editor->lastAction, "paste");

    // CONTROL is still held here, so this is an undo. It must remove the pasted notes and leave
    // the ones they were copied from.
    game->tap(FlxKey::Z);
    game->step();
    EXPECT_FALSE(hasEntry(4250, 0));
    EXPECT_FALSE(hasEntry(4750, 5));
    EXPECT_TRUE(hasEntry(500, 0));

    // Delete the selection, then undo puts the notes back as they were.
    for (const auto& n : editor->curRenderedNotes->members)
        if (n && n->strumTime == 2500) editor->selectNote(n);
    game->tap(FlxKey::D);
    game->step();
    EXPECT_FALSE(hasEntry(2500, 2));
    game->tap(FlxKey::Z);
    game->step();
    EXPECT_TRUE(hasEntry(2500, 2));
    // Both the paste and the deletion have been undone by now, so one more undo must leave the
    // chart as it is.
    const int before = entryCount();
    game->tap(FlxKey::Z);
    game->step();
    EXPECT_EQ(entryCount(), before);
    release(FlxKey::CONTROL);
}

TEST_F(ChartEditor, ShiftingMovesEveryNoteAndItsSectionFlags) {
    auto editor = openAndSettle(chart());
    const int sections = static_cast<int>(PlayState::SONG["notes"].size());
    const int notes = entryCount();
    // The arguments are sections, steps and milliseconds. One section is 2000 ms, so 500 becomes
    // 2500 and 1000 becomes 3000, and a section is added at the end to make room.
    editor->shiftNotes(1, 0, 0);
    EXPECT_EQ(static_cast<int>(PlayState::SONG["notes"].size()), sections + 1);
    EXPECT_TRUE(hasEntry(2500, 0));
    EXPECT_TRUE(hasEntry(3000, 5));
    EXPECT_EQ(notesOf(1).size(), 2u);
    // The opponent's section moved on with its notes.
    EXPECT_FALSE(json::getBool(PlayState::SONG["notes"][2], "mustHitSection"));
    EXPECT_EQ(entryCount(), notes);

    // The entry at 3000 goes to 3000 - 2700 = 300, while the one clamped at 0 keeps its lane. The
    // unchanged count shows that clamping drops nothing.
    editor->shiftNotes(0, 0, -2700);
    EXPECT_TRUE(hasEntry(0, 0)); // 2500 - 2700 piles up at 0
    EXPECT_TRUE(hasEntry(300, 5));
    EXPECT_EQ(entryCount(), notes);

    // A note near the end shifted past the last section: sections are added for it, nothing is lost.
    const double last = json::getNumber(PlayState::SONG["notes"].back(), "startTime");
    // The list grows through the reference from notesOf(), so this entry is in the live chart
    // before the shift.
    notesOf(static_cast<int>(PlayState::SONG["notes"].size()) - 1)
        .push_back(json::Value::array({last + 1500, 3, 0}));
    const int before = entryCount();
    editor->shiftNotes(0, 2, 0);
    EXPECT_EQ(entryCount(), before);
    // Two steps are 250 ms, and a shifted time is cut to whole ms, so the expected value is
    // truncated too.
    EXPECT_TRUE(hasEntry(std::trunc(last + 1500 + 250), 3));
    // A section made for the moved note must be a real object; a gap filled with null would break
    // code that reads its fields.
    for (const auto& s : PlayState::SONG["notes"])
        EXPECT_TRUE(s.is_object());
}

TEST_F(ChartEditor, LaneKeysDeleteUnderThePlayLineOrAddWhereTheTimeBelongs) {
    json::Value song = chart();
    song["notes"][1]["sectionNotes"].push_back(json::Value::array({3000, 4, 0}));
    auto editor = openAndSettle(std::move(song));
    playPosition(2500);
    // Keys 1 and 5 together over a note of column 2's lane... column 2 is key 3: nothing to delete, two adds.
    // Key 3 over the column-2 note under the play line deletes it and adds nothing.
    game->tap(FlxKey::THREE);
    game->tap(FlxKey::FIVE);
    game->step();
    EXPECT_FALSE(hasEntry(2500, 2));
    // Both keys fall in one frame, and the deletion by key 3 also keeps key 5 from adding.
    EXPECT_FALSE(hasEntry(2500, 4));

    // Key 5 never deletes: over a column-4 note it adds a note in column 4, filed by its own time
    // (section 1), wherever the hover cell is.
    playPosition(3000);
    // Row 20 is 50 ms at zoom 0.4, in section 0, so filing by the hover cell would put the note in
    // the wrong section.
    mouseTo(100, 20);
    const size_t before = notesOf(1).size();
    game->tap(FlxKey::FIVE);
    game->step();
    EXPECT_TRUE(hasEntry(3000, 4));
    // An entry at 3000 in lane 4 was there before the key, so only the size shows that a second
    // one was added.
    EXPECT_EQ(notesOf(1).size(), before + 1);
    EXPECT_TRUE(notesOf(0).size() == 2u);
    // Placing a note wrote the autosave.
    EXPECT_TRUE(FlxG::save.get("autosave").is_string());
}

TEST_F(ChartEditor, TheHoverCellSnapsAndAClickPlacesThereOrDeletesWhatItMeets) {
    auto editor = openAndSettle(chart());
    playPosition(0);
    // Snap 16: rows of 10 px. Column 6, row 234 -> 230 (575 ms at zoom 0.4).
    mouseTo(6 * 40 + 13, 234);
    EXPECT_TRUE(editor->dummyArrow->visible);
    // Column 253 / 40 rounds down to 6, and 6 × 40 = 240.
    EXPECT_EQ(editor->dummyArrow->x, 240);
    EXPECT_EQ(editor->dummyArrow->y, 230);
    button(true);
    button(false);
    EXPECT_TRUE(hasEntry(575, 6));
    EXPECT_EQ(editor->selectedBoxes->length(), 1);
    // Snap 12: rows of 40 / 3 px.
    hold(FlxKey::CONTROL);
    // CONTROL with LEFT goes to the next coarser snap, from 16 to 12.
    game->tap(FlxKey::LEFT);
    game->step();
    release(FlxKey::CONTROL);
    EXPECT_EQ(editor->snap, 12);
    mouseTo(13, 100);
    // Row 100 lies 7.5 cells of 13.33 px down. The cell snaps down to the seventh, not to the
    // nearest.
    EXPECT_DOUBLE_EQ(editor->dummyArrow->y, 7 * 40.0 / 3);
    // A click on a drawn note deletes it.
    click(6 * 40 + 5, 235);
    EXPECT_FALSE(hasEntry(575, 6));
    // Outside the grid nothing is placed and the cell hides.
    mouseTo(400, 500);
    // Eight lanes of 40 px end at x = 320, so 400 is beside the grid.
    EXPECT_FALSE(editor->dummyArrow->visible);
}

TEST_F(ChartEditor, ZoomReplacesEveryNoteSoAFarNoteIsNotHitWhereItWasDrawn) {
    json::Value song = chart();
    song["notes"][3]["sectionNotes"].push_back(json::Value::array({40000, 1, 0}));
    auto editor = openAndSettle(std::move(song));
    playPosition(8000);
    // 40 s away, it sat at row 16000 at zoom 0.4: where the play line is at zoom 2.
    editor->zoomFactor = 2;
    // Setting zoomFactor alone moves nothing that is already drawn; this call applies it.
    editor->resizeEverything();
    playPosition(8000);
    EXPECT_EQ(drawnAt(editor, 40000, 1)->y, 80000);
    click(1 * 40 + 20, 16002);
    // Had the note kept its old row on screen, the click would have met it there and deleted its
    // entry.
    EXPECT_TRUE(hasEntry(40000, 1));
}

TEST_F(ChartEditor, NoRectangleAsksForATexturePastTheLimit) {
    PlayState::SONG = chart();
    game = TestGame::start<ChartingState>();
    auto* renderer = dynamic_cast<backend::HeadlessRenderer*>(render::Renderer::active());
    ASSERT_TRUE(renderer);
    // The limit needs a started game for its renderer, and must be in force before the editor's
    // first frames build their rectangles. That is why openAndSettle() is not used here.
    renderer->setLimit(2048);
    auto editor = game->stateAs<ChartingState>();
    for (int i = 0; i < 6; ++i)
        game->step();
    // The divider runs the whole grid: far past 2048 px, still one shared 1 × 1 texture.
    EXPECT_GT(editor->gridBlackLine->height, 100000);
    // A selection drag the size of the screen.
    playPosition(0);
    // With CONTROL held a drag draws a selection box and places no note.
    hold(FlxKey::CONTROL);
    mouseTo(1, 1);
    button(true);
    mouseTo(300, 700);
    EXPECT_GT(editor->selectBox->height, 600);
    button(false);
    release(FlxKey::CONTROL);
    game->step();
    EXPECT_EQ(renderer->refusedTextures(), 0);
    // The big rectangle replaced the selection with the notes inside it.
    EXPECT_EQ(editor->selectedBoxes->length(), 2);
}

TEST_F(ChartEditor, AChartWithoutATempoChangeOpensShiftsAndSaves) {
    auto editor = openAndSettle(chart(json::Value::array({json::Value::object(
        {{"name", "Speed"}, {"position", 4}, {"value", 2}, {"type", "Scroll Speed Change"}})})));
    // The only event is a scroll speed change, so no segment is built and the lengths measured
    // from segments stay 0.
    EXPECT_TRUE(TimingStruct::AllTimings.empty());
    EXPECT_EQ(ChartingState::lengthInBeats, 0);
    EXPECT_EQ(ChartingState::lengthInSteps, 0);
    // The events stay as they were.
    EXPECT_EQ(PlayState::SONG["eventObjects"].size(), 1u);
    editor->shiftNotes(1, 0, 0);
    // Shifting adds sections, and without any tempo to time them they must still be complete
    // objects, both in memory and after a save is read back.
    for (const auto& s : PlayState::SONG["notes"])
        ASSERT_TRUE(s.is_object());
    const auto read = Song::parseJSONshit(ChartingState::chartText(true));
    for (const auto& s : read["notes"])
        EXPECT_TRUE(s.is_object());
    // One more frame shows that the editor keeps running on the shifted chart.
    game->step();
}

TEST_F(ChartEditor, TheSavedChartReadsBackToTheSameSections) {
    json::Value song = chart();
    song["song"] = "Dad Battle";
    auto editor = openAndSettle(std::move(song));
    const std::string text = ChartingState::chartText(true);
    // The chart is wrapped in an outer "song" object and indented by one space per level. The
    // inner "song", two spaces in, is the name.
    EXPECT_EQ(text.substr(0, 12), "{\n \"song\": {");
    EXPECT_NE(text.find("\n  \"song\": \"Dad Battle\""), std::string::npos);
    const json::Value read = Song::parseJSONshit(text);
    ASSERT_EQ(read["notes"].size(), PlayState::SONG["notes"].size());
    for (size_t i = 0; i < read["notes"].size(); ++i)
        EXPECT_EQ(json::write(read["notes"][i]["sectionNotes"]),
                  json::write(PlayState::SONG["notes"][i]["sectionNotes"]));
    // JSON has no infinity, so the open end of the last section is written as null.
    EXPECT_TRUE(read["notes"].back()["endTime"].is_null());
    EXPECT_EQ(read["chartVersion"], "2");
    EXPECT_EQ(read["eventObjects"].size(), 1u);

    PlayState::storyDifficulty = 2;
    // The name is put in lower case with its blank kept, and the difficulty adds its ending:
    // "-hard" for 2, nothing for 1, "-easy" for 0.
    EXPECT_EQ(ChartingState::defaultFileName(), "dad battle-hard.json");
    PlayState::storyDifficulty = 1;
    PlayState::SONG["song"] = "Bopeebo";
    EXPECT_EQ(ChartingState::defaultFileName(), "bopeebo.json");
    PlayState::storyDifficulty = 0;
    EXPECT_EQ(ChartingState::defaultFileName(), "bopeebo-easy.json");
    PlayState::storyDifficulty = 1;

    // The compact autosave holds the same record on one line.
    const std::string compact = ChartingState::chartText(false);
    // Both forms must read back alike; they differ in white space only.
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_EQ(json::write(Song::parseJSONshit(compact)["notes"]), json::write(read["notes"]));
}

TEST_F(ChartEditor, AReopenedSaveGetsItsOpenEndBack) {
    auto editor = openAndSettle(chart());
    // In this text the last section's endTime is null. Opening the chart has to turn it back into
    // infinity, or late times would belong to no section.
    json::Value read = Song::parseJSONshit(ChartingState::chartText(true));
    // The first game is closed before the second starts; the chart lives on in read.
    game.reset();
    auto again = openAndSettle(std::move(read));
    EXPECT_EQ(PlayState::SONG["notes"].back()["endTime"].get<double>(), kInf);
}

TEST_F(ChartEditor, ReloadsThatCannotReadChangeNothing) {
    auto editor = openAndSettle(chart());
    // Retyped in the song-name field: the reload looks for a chart that is not there.
    editor->typingShit->setText("no such song at all");
    game->step();
    // Taken after the field was retyped, so whatever the typing changed is already in it and only
    // a reload could make a difference.
    const std::string before = ChartingState::chartText(false);
    editor->loadJson("whatever");
    game->step();
    // The same screen object shows that the failed reload did not switch to a new editor.
    EXPECT_EQ(game->stateAs<ChartingState>(), editor);
    EXPECT_TRUE(ChartingState::chartText(false) == before);

    // The text breaks off inside the array, so it cannot be parsed and the reload must stop before
    // touching the chart.
    FlxG::save.set("autosave", "{\"song\": {\"notes\": [");
    editor->loadAutosave();
    game->step();
    EXPECT_EQ(game->stateAs<ChartingState>(), editor);
    EXPECT_TRUE(ChartingState::chartText(false) == before);
}

TEST_F(ChartEditor, TheAutosaveComesBackInANewEditor) {
    auto editor = openAndSettle(chart());
    editor->pasteNotesFromArray({json::Value::array({1500, 3, 0})}, false);
    auto carrier = std::make_shared<Note>(1700, 2);
    // The chart lane comes from rawNoteData: the entry is stored in lane 6, not in lane 2 as the
    // constructor was given.
    carrier->rawNoteData = 6;
    editor->addNote(carrier);
    ASSERT_TRUE(FlxG::save.get("autosave").is_string());
    // A fresh chart replaces the edited one, so the two entries can come back only from the
    // autosave.
    PlayState::SONG = chart();
    editor->loadAutosave();
    game->step();
    game->step();
    auto fresh = game->stateAs<ChartingState>();
    ASSERT_TRUE(fresh);
    // The old handle is still held, so the new screen cannot have been created at the same address
    // and the comparison is sound.
    EXPECT_NE(fresh, editor);
    EXPECT_TRUE(hasEntry(1500, 3));
    EXPECT_TRUE(hasEntry(1700, 6));
}

TEST_F(ChartEditor, SectionKeysOnASectionThatIsNotThereDoNothing) {
    // This static outlives a screen and may still hold a place from an earlier test.
    ChartingState::lastSection = 0;
    auto editor = openAndSettle(chart());
    editor->curSection = 100000;
    game->tap(FlxKey::C);
    game->step();
    // Set again because a frame can bring curSection back to the section under the play position.
    editor->curSection = 100000;
    game->tap(FlxKey::V);
    game->step();
    // In range, C flips the side and the tile's head with it; V swaps the halves, twice restores them.
    playPosition(2500);
    ASSERT_EQ(editor->curSection, 1);
    game->tap(FlxKey::C);
    game->step();
    // The flag was false in this section, so one press makes it the player's, and the tile's head
    // must change in step.
    EXPECT_TRUE(json::getBool(PlayState::SONG["notes"][1], "mustHitSection"));
    EXPECT_EQ(headOf(*(*editor->sectionRenderes)[1]->icon), "bf");
    game->tap(FlxKey::V);
    game->step();
    // Swapping the halves moves lane 2 to 2 + 4 = 6; the second press brings it back to 2.
    EXPECT_TRUE(hasEntry(2500, 6));
    game->tap(FlxKey::V);
    game->step();
    EXPECT_TRUE(hasEntry(2500, 2));
}

TEST_F(ChartEditor, AStepManiaSongWhoseMusicIsNotAPlainNameOpensSilent) {
    PlayState::isSM = true;
    PlayState::pathToSm = "assets/sm/none";
    // The ".." parts lead out of the song's folder, so the name is refused and logged, and the
    // editor opens without that music.
    PlayState::smMusic = "../../songs/tutorial/Inst.ogg";
    auto editor = openAndSettle(chart());
    EXPECT_EQ(editor->vocals, nullptr);
    EXPECT_TRUE(game->logged("Refused the StepMania music"));
    // The play key is pressed although nothing was loaded, and the frame must still run.
    game->tap(FlxKey::SPACE);
    game->step();
    // All three are statics and would send later tests down the StepMania path.
    PlayState::isSM = false;
    PlayState::pathToSm.clear();
    PlayState::smMusic.clear();
}

TEST_F(ChartEditor, HitSoundsPlayOncePerNoteAsTheSongPasses) {
    auto editor = openAndSettle(chart());
    editor->playClaps = true;
    playPosition(400);
    FlxG::sound.music->play();
    // From 400 ms the song runs to about 1200, past the notes at 500 and 1000 but well short of
    // the one at 2500.
    game->stepFor(0.8);
    FlxG::sound.music->pause();
    game->step();
    EXPECT_EQ(editor->claps.size(), 2u); // 500 and 1000
    // The song now stands still behind both notes. They are remembered in claps, so more frames
    // must not sound them again.
    game->stepFor(0.2);
    EXPECT_EQ(editor->claps.size(), 2u);
}

TEST_F(ChartEditor, TabCyclesTheFirstThreePagesOfTheMainMenu) {
    auto editor = openAndSettle(chart());
    ASSERT_TRUE(editor->UI_box);
    // There are four pages, but the key goes round the first three: from 2 forward to 0, and with
    // SHIFT from 0 back to 2.
    EXPECT_EQ(editor->UI_box->tabs().size(), 4u);
    EXPECT_EQ(editor->UI_options->selectedTabName(), "Options");
    editor->UI_box->setSelectedTab(2);
    game->tap(FlxKey::TAB);
    game->step();
    EXPECT_EQ(editor->UI_box->selectedTab(), 0);
    hold(FlxKey::SHIFT);
    game->tap(FlxKey::TAB);
    game->step();
    release(FlxKey::SHIFT);
    EXPECT_EQ(editor->UI_box->selectedTab(), 2);
}

TEST_F(ChartEditor, WhileATextFieldHasTheKeyboardTheChartKeysWait) {
    auto editor = openAndSettle(chart());
    // At 2500 ms each key below would have a visible effect: C and V act on section 1, key 3
    // deletes the note there, key 5 adds one, and ENTER leaves the editor.
    playPosition(2500);
    auto field = std::make_shared<FlxUIInputText>(10, 10, 70, "");
    field->scrollFactor.set(0, 0);
    editor->add(field);
    game->step();
    FlxUIInteraction::current().setFocus(field.get());
    ASSERT_TRUE(FlxUIInteraction::current().textFieldHasFocus());
    const bool mustHit = json::getBool(PlayState::SONG["notes"][1], "mustHitSection");
    for (int key : {FlxKey::C, FlxKey::V, FlxKey::THREE, FlxKey::FIVE, FlxKey::ENTER})
        game->tap(key);
    game->step();
    game->step();
    // C would have flipped this flag. The lines below rule out the lane swap, the deletion, the
    // added note and the switch of screen.
    EXPECT_EQ(json::getBool(PlayState::SONG["notes"][1], "mustHitSection"), mustHit);
    EXPECT_TRUE(hasEntry(2500, 2));
    EXPECT_FALSE(hasEntry(2500, 4));
    EXPECT_EQ(game->stateAs<ChartingState>(), editor);
    // The snap keys still work.
    hold(FlxKey::CONTROL);
    game->tap(FlxKey::RIGHT);
    game->step();
    release(FlxKey::CONTROL);
    // One snap finer than 16 is 24.
    EXPECT_EQ(editor->snap, 24);
    // The focus is a raw pointer in a shared object, so it is cleared before the field goes away.
    FlxUIInteraction::current().setFocus(nullptr);
}

TEST_F(ChartEditor, SaveOffersTheChartAndTheFileReadsBackInTheChartLoader) {
    PlayState::storyDifficulty = 2;
    auto editor = openAndSettle(chart());
    const std::string file = ::testing::TempDir() + "/saved-chart.json";
    std::string proposed;
    // The factory is shared by all file references and captures two locals, so it must be removed
    // before they go out of scope.
    openfl::FileReference::setDialogFactory([&] { return std::make_unique<PickedFile>(file, &proposed); });
    editor->saveLevel();
    ASSERT_TRUE(editor->_file);
    // The answer is picked up by polling in later frames. The loop ends once the editor lets go of
    // the reference, or after five frames.
    for (int i = 0; i < 5 && editor->_file; ++i)
        game->step();
    openfl::FileReference::setDialogFactory(nullptr);
    PlayState::storyDifficulty = 1;
    EXPECT_EQ(proposed, "tutorial-hard.json");
    EXPECT_FALSE(editor->_file);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The file is read from disk through the loader used for songs, so this covers what was
    // written and not just the text in memory.
    const json::Value read = Song::loadFromJsonRAW(text.str());
    ASSERT_EQ(read["notes"].size(), PlayState::SONG["notes"].size());
    EXPECT_EQ(json::write(read["notes"][0]["sectionNotes"]),
              json::write(PlayState::SONG["notes"][0]["sectionNotes"]));
    EXPECT_EQ(json::getString(read, "song"), "Tutorial");
}

TEST_F(ChartEditor, LeavingWithTheSaveDialogOpenDeliversNothingToTheOldScreen) {
    auto editor = openAndSettle(chart());
    // A dialog that stays open: it reports Running at every poll and so never gives an answer.
    struct Waiting : backend::SaveDialog {
        bool start(const std::string&) override { return true; }
        State poll() override { return State::Running; }
        std::string path() const override { return ""; }
    };
    openfl::FileReference::setDialogFactory([] { return std::make_unique<Waiting>(); });
    editor->saveLevel();
    game->step();
    game->tap(FlxKey::ENTER);
    game->step();
    game->step();
    // Without this handle the old editor can be destroyed while its dialog is still running. The
    // frames that follow are where a late delivery to it would show.
    editor.reset();
    game->stepFor(0.2);
    openfl::FileReference::setDialogFactory(nullptr);
    EXPECT_TRUE(game->stateAs<PlayState>());
}
