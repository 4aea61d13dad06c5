/*
 * Drives the chart editor as a user would and checks what its tabs write into PlayState::SONG.
 * Small builders make a two-section song, a fixture opens ChartingState on it, and the helpers
 * find a widget on a page and send it mouse or key events through the game's backend. A test opens
 * a chart, shows the tab it needs, clicks, and then reads the shared song, the editor's fields or
 * the timing segments. A page has to be shown before its widgets are clicked, and input takes
 * effect as frames are stepped. The last group of tests adds helpers for the text fields of the
 * Events page.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ChartingState.h"
#include "Conductor.h"
#include "HealthIcon.h"
#include "NoteEntryRef.h"
#include "PlayScreenSlot.h"
#include "SectionRender.h"
#include "TimingStruct.h"
#include "core/Json.h"
#include "engine/input/InputTestSupport.h"
#include "flixel/FlxG.h"
#include "flixel/addons/ui/FlxUI.h"
#include "flixel/addons/ui/FlxUICheckBox.h"
#include "flixel/addons/ui/FlxUIDropDownMenu.h"
#include "flixel/addons/ui/FlxUIInputText.h"
#include "flixel/addons/ui/FlxUINumericStepper.h"
#include "flixel/addons/ui/FlxUITabMenu.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/ui/FlxButton.h"

namespace {

// Sixteen steps are four beats, so at 120 BPM a section lasts 4 x 500 = 2000 ms. Tests that place
// the song by time rely on this length.
json::Value section(json::Value notes, bool mustHit = true) {
    return json::Value::object({{"lengthInSteps", 16},
                                {"mustHitSection", mustHit},
                                {"sectionNotes", std::move(notes)},
                                {"bpm", 120},
                                {"altAnim", false}});
}

// The position is counted in beats, not milliseconds: beat 8 at 120 BPM is 4 seconds into the
// song.
json::Value tempoEvent(const std::string& name, double beat, double bpm) {
    return json::Value::object({{"name", name}, {"position", beat}, {"value", bpm}, {"type", "BPM Change"}});
}

// The tutorial's audio at 120 BPM, two sections of notes.
json::Value chart(json::Value events = json::Value::array({tempoEvent("Init BPM", 0, 120)})) {
    // A note is [time in ms, lane, sustain in ms]. The first section covers 0 to 2000 ms and holds
    // the notes at 500 and 1000; the second covers 2000 to 4000 and holds the one at 2500. Lanes 0
    // and 5 lie in different halves of the eight lanes, which the swap test needs.
    json::Value sections = json::Value::array();
    sections.push_back(
        section(json::Value::array({json::Value::array({500, 0, 0}), json::Value::array({1000, 5, 500})})));
    sections.push_back(section(json::Value::array({json::Value::array({2500, 2, 0})}), false));
    json::Value song = json::Value::object({{"song", "Tutorial"},
                                            {"notes", std::move(sections)},
                                            {"bpm", 120},
                                            {"speed", 1.5},
                                            {"needsVoices", true},
                                            {"player1", "bf"},
                                            {"player2", "gf"},
                                            {"gfVersion", "gf"},
                                            {"noteStyle", "normal"},
                                            {"stage", "stage"},
                                            {"validScore", true}});
    // A null argument leaves the key out altogether, while an empty array is stored as an empty
    // list. The two are different cases for the editor.
    if (!events.is_null()) song["eventObjects"] = std::move(events);
    return song;
}

// Owns a reference to the running editor next to the game it runs in. Test bodies call open()
// first, because editor is null until then and the other helpers dereference it.
class EditorTabs : public PlayScreenSlot {
protected:
    std::shared_ptr<ChartingState> editor;

    void open(json::Value song) {
        // The song is set before the state starts, because the pages take their first values from
        // it. Later changes to PlayState::SONG reach a widget through the editor's own update
        // calls or frames.
        PlayState::SONG = std::move(song);
        game = TestGame::start<ChartingState>();
        editor = game->stateAs<ChartingState>();
        for (int i = 0; i < 6; ++i)
            game->step();
    }
    void TearDown() override {
        // The fixture lets go of its reference before the base class tears down, so the editor is
        // not kept alive by this pointer while the rest goes away.
        editor.reset();
        PlayScreenSlot::TearDown();
    }

    std::shared_ptr<FlxUI> page(const std::string& name) {
        // Pages are split over two tab menus, so a name missing from the first is looked up in the
        // second. Callers use the result unchecked, so a page name has to exist in one of them.
        auto p = editor->UI_box->getGroup(name);
        return p ? p : editor->UI_options->getGroup(name);
    }
    // Shows the page's tab, so its widgets draw and take clicks.
    void show(const std::string& name) {
        // Both menus are searched, so a test need not know which one holds the tab. The frame
        // stepped afterwards lets the newly selected page update before a click arrives.
        for (auto* menu : {editor->UI_box.get(), editor->UI_options.get()}) {
            const auto& tabs = menu->tabs();
            for (size_t i = 0; i < tabs.size(); ++i)
                if (tabs[i].name == name) menu->setSelectedTab(static_cast<int>(i));
        }
        game->step();
    }
    template <class W>
    std::shared_ptr<W> find(const std::string& pageName, const std::function<bool(W&)>& match) {
        // Returns the first match in member order, or null. The cast comes before the predicate,
        // so members of another type are not passed to it; the predicates that count matches
        // depend on that.
        for (const auto& m : page(pageName)->members())
            if (auto w = std::dynamic_pointer_cast<W>(m); w && match(*w)) return w;
        return nullptr;
    }
    std::shared_ptr<FlxButton> button(const std::string& pageName, const std::string& label) {
        return find<FlxButton>(pageName, [&](FlxButton& b) { return b.label->text() == label; });
    }
    std::shared_ptr<FlxUINumericStepper> stepper(const std::string& pageName, const std::string& id,
                                                 int nth = 0) {
        // The id is compared first and && stops there on a mismatch, so nth counts down on
        // steppers with this id alone. With nth = 1 the first match sees 1 and lowers it to 0, and
        // the second sees 0 and is returned.
        return find<FlxUINumericStepper>(pageName,
                                         [&](FlxUINumericStepper& s) { return s.name == id && nth-- == 0; });
    }
    std::shared_ptr<FlxUICheckBox> box(const std::string& pageName, const std::string& label) {
        return find<FlxUICheckBox>(pageName, [&](FlxUICheckBox& b) { return b.labelText() == label; });
    }

    void clickAt(double x, double y) {
        auto& be = game->backend();
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        // Move, press and release get a frame each. The widget first sees the pointer over it,
        // then the button going down, then coming up; putting them in one frame would merge what
        // the widget has to tell apart.
        be.injectNow(inputtest::mouse(backend::EventType::MouseMove, ix, iy));
        game->step();
        be.injectNow(inputtest::mouse(backend::EventType::MouseButtonDown, ix, iy, FlxMouse::LEFT));
        game->step();
        be.injectNow(inputtest::mouse(backend::EventType::MouseButtonUp, ix, iy, FlxMouse::LEFT));
        game->step();
    }
    // Aims five pixels inside the top left corner, so the widget's x and y have to match its place
    // on screen.
    void click(const FlxObject& w) { clickAt(w.x + 5, w.y + 5); }
    // The stepper's "+" (at its right end) and "-" buttons.
    void plus(const FlxUINumericStepper& s) { clickAt(s.x + 52, s.y + 5); }
    void minus(const FlxUINumericStepper& s) { clickAt(s.x + 37, s.y + 5); }

    // A live reference into the song, so writing through it edits the chart. Copy it into a
    // json::Value to keep a state for comparison.
    static json::Value& notesOf(int s) {
        return PlayState::SONG["notes"][static_cast<size_t>(s)]["sectionNotes"];
    }
};

TEST_F(EditorTabs, PagesAreNamedAfterTheirTabsAndStartFromTheChart) {
    open(chart());
    for (const char* name : {"Song", "Section", "Note", "Assets", "Options", "Events"})
        EXPECT_TRUE(page(name)) << name;
    EXPECT_EQ(editor->typingShit->text(), "Tutorial");
    EXPECT_DOUBLE_EQ(stepper("Song", "song_speed")->value(), 1.5);
    EXPECT_DOUBLE_EQ(stepper("Song", "song_bpm")->value(), 120);
    EXPECT_TRUE(box("Song", "Has voice track")->checked);
    // At 120 BPM a step is 500 / 4 = 125 ms, so the sustain stepper moves by 62.5 ms and stops at
    // 8000 ms, which is four sections.
    const auto sus = editor->stepperSusLength;
    EXPECT_DOUBLE_EQ(sus->stepSize, Conductor::stepCrochet / 2);
    EXPECT_DOUBLE_EQ(sus->max, Conductor::stepCrochet * 64);
    EXPECT_TRUE(editor->check_snap->checked);
    EXPECT_FALSE(page("Options")->group->contains(editor->check_snap)) << "the snap box is on no page";
    ASSERT_EQ(editor->Typeables.size(), 3u);
}

TEST_F(EditorTabs, ASpeedThatIsNoNumberShowsTheStepperMinimum) {
    json::Value song = chart();
    // The text replaces the numeric 1.5 before the editor opens, so building the page has to
    // survive a field of the wrong type.
    song["speed"] = "fast";
    open(std::move(song));
    EXPECT_DOUBLE_EQ(stepper("Song", "song_speed")->value(), 0.1);
}

TEST_F(EditorTabs, TypingASongNameGoesIntoTheChartAndKeepsTheEditorKeysOff) {
    open(chart());
    show("Song");
    click(*editor->typingShit);
    ASSERT_TRUE(editor->uiInteraction().textFieldHasFocus());
    // The section flag and note count are read before the keys go in, so the checks below compare
    // against the state the keys could have changed.
    const bool mustHit = json::getBool(PlayState::SONG["notes"][0], "mustHitSection");
    const int notes = static_cast<int>(notesOf(0).size());
    auto& be = game->backend();
    // END goes first because the click landed near the start of the text and the new letters are
    // expected after "Tutorial". The others are keys the editor could take as shortcuts.
    for (int code : {FlxKey::END, FlxKey::C, FlxKey::V, FlxKey::ONE, FlxKey::E}) {
        be.injectNow(inputtest::keyDown(code, game->nowMs()));
        game->step();
        be.injectNow(inputtest::keyUp(code, game->nowMs()));
        game->step();
    }
    // Key presses and typed text are separate events. The letters enter the field through this
    // one, which is why the result holds "cv1e" once although the same keys were pressed above.
    backend::Event text;
    text.type = backend::EventType::TextInput;
    text.text = "cv1e";
    be.injectNow(text);
    game->step();
    game->step();
    EXPECT_EQ(PlayState::SONG["song"], "Tutorialcv1e");
    EXPECT_EQ(json::getBool(PlayState::SONG["notes"][0], "mustHitSection"), mustHit) << "C stayed off";
    EXPECT_EQ(static_cast<int>(notesOf(0).size()), notes) << "1 stayed off";
    EXPECT_TRUE(game->stateAs<ChartingState>());
}

TEST_F(EditorTabs, TheTempoStepperWritesTheFirstTempoEventOrAlerts) {
    open(chart());
    show("Song");
    auto bpm = stepper("Song", "song_bpm");
    // One click adds 0.1, and the new tempo lands in the first event's value, not just in the
    // song's bpm field.
    plus(*bpm);
    EXPECT_DOUBLE_EQ(PlayState::SONG["eventObjects"][0]["value"].get<double>(), 120.1);
    EXPECT_TRUE(game->alerts().empty());

    // A first event that is not a tempo change: the alert, the events as they were.
    PlayState::SONG["eventObjects"] = json::Value::array(
        {json::Value::object(
             {{"name", "speed"}, {"position", 0}, {"value", 2}, {"type", "Scroll Speed Change"}}),
         tempoEvent("Init BPM", 0, 120)});
    // The stepper stands at 120.1 after the first click, so this one gives 120.2.
    plus(*bpm);
    ASSERT_EQ(game->alerts().size(), 1u);
    EXPECT_EQ(game->alerts()[0].message, "i'm crying, first event isn't a bpm change. fuck you");
    EXPECT_EQ(PlayState::SONG["eventObjects"][0]["value"], 2);
    // This has to be read straight after the click. One more frame overwrites the field, as the
    // next check shows.
    EXPECT_DOUBLE_EQ(json::getNumber(PlayState::SONG, "bpm"), 120.2) << "written before the check";
    game->step();
    EXPECT_DOUBLE_EQ(json::getNumber(PlayState::SONG, "bpm"), 120)
        << "the next frame puts the opening tempo back";

    // No events at all: the same alert, nothing indexed.
    PlayState::SONG["eventObjects"] = json::Value::array();
    // Alerts add up over the test, so the expected count is two, one from each refused change.
    minus(*bpm);
    EXPECT_EQ(game->alerts().size(), 2u);
    EXPECT_TRUE(PlayState::SONG["eventObjects"].empty());
}

TEST_F(EditorTabs, TheSustainStepperEditsTheSelectedNoteThroughGrowingSections) {
    open(chart());
    show("Note");
    auto sus = editor->stepperSusLength;
    plus(*sus);
    // The stepper's own value did move to 62.5 here. updateNoteUI() below brings it back to the
    // selected note's sustain of 0.
    EXPECT_EQ(notesOf(0)[0][2], 0) << "no note selected: nothing";

    // The selection names a note by section and index in the song. Adding a hundred notes makes
    // the array grow, which can move its elements, and the edit must still reach entry 0
    // afterwards.
    editor->curSelectedNote = NoteEntryRef::to(PlayState::SONG, 0, 0);
    editor->updateNoteUI();
    EXPECT_DOUBLE_EQ(sus->value(), 0);
    for (int i = 0; i < 100; ++i)
        notesOf(0).push_back(json::Value::array({100 + i, 3, 0}));
    plus(*sus);
    EXPECT_DOUBLE_EQ(json::asNumber(notesOf(0)[0][2]).value_or(-1), Conductor::stepCrochet / 2);
    minus(*sus);
    EXPECT_DOUBLE_EQ(json::asNumber(notesOf(0)[0][2]).value_or(-1), 0) << "0 takes the sustain away";
}

TEST_F(EditorTabs, SelectingANoteShowsItAndGivesAThreeItemEntryItsFlag) {
    open(chart());
    editor->curSelectedNote = NoteEntryRef::to(PlayState::SONG, 0, 1);
    // Ticked by hand first, so that finding it cleared proves updateNoteUI() set it from the note.
    editor->check_naltAnim->checked = true;
    editor->updateNoteUI();
    EXPECT_DOUBLE_EQ(editor->stepperSusLength->value(), 500);
    EXPECT_FALSE(editor->check_naltAnim->checked);
    // Showing a note also edits the chart: [1000, 5, 500] becomes [1000, 5, 500, false]. Code that
    // compares charts before and after a selection has to allow for the fourth item.
    ASSERT_EQ(notesOf(0)[1].size(), 4u);
    EXPECT_EQ(notesOf(0)[1][3], false);
}

TEST_F(EditorTabs, AlternateBoxesWriteTheSectionAtTheSongPosition) {
    open(chart());
    show("Section");
    click(*editor->check_p1AltAnim);
    EXPECT_TRUE(json::getBool(PlayState::SONG["notes"][0], "p1AltAnim"));
    EXPECT_FALSE(json::getBool(PlayState::SONG["notes"][0], "p2AltAnim"));
    click(*editor->check_p2AltAnim);
    EXPECT_TRUE(json::getBool(PlayState::SONG["notes"][0], "p2AltAnim"));

    // Outside every section: the boxes show the defaults.
    Conductor::songPosition = -5000;
    // The sections start at 0 ms, so -5000 lies before the first. Both alternate boxes were ticked
    // by the clicks above, so reading them as clear shows a reset to defaults. The update is
    // called directly, with no frame in between.
    editor->updateSectionUI();
    EXPECT_TRUE(editor->check_mustHitSection->checked);
    EXPECT_FALSE(editor->check_p1AltAnim->checked);
    EXPECT_FALSE(editor->check_p2AltAnim->checked);
}

TEST_F(EditorTabs, TheCameraBoxFlipsTheShownSectionAndItsHeadAfterAShift) {
    open(chart());
    show("Section");
    editor->shiftNotes(1, 0, 0);
    game->step();
    ASSERT_EQ(editor->lastUpdatedSection, 0);
    // Two passes cover both directions. The flag starts true, so the first click makes it false
    // and the tile shows "gf", the second player; the second click brings back "bf".
    for (int i = 0; i < 2; ++i) {
        const bool was = editor->check_mustHitSection->checked;
        click(*editor->check_mustHitSection);
        EXPECT_EQ(json::getBool(PlayState::SONG["notes"][0], "mustHitSection"), !was);
        // The tile's head is a copy of the character's head: the same picture.
        EXPECT_EQ((*editor->sectionRenderes)[0]->icon->graphic, HealthIcon(was ? "gf" : "bf").graphic);
    }
}

TEST_F(EditorTabs, SwapSectionTwiceRestoresTheLanesAndApplyDataDoesNothing) {
    open(chart());
    show("Section");
    // A copy, not a reference, so the swaps below cannot change it.
    const json::Value before = notesOf(0);
    click(*button("Section", "Swap Section"));
    // Swapping moves a lane by four within the eight: 0 becomes 4 and 5 becomes 1. Doing it twice
    // moves by eight, which is the starting lane again.
    EXPECT_EQ(notesOf(0)[0][1], 4);
    EXPECT_EQ(notesOf(0)[1][1], 1);
    click(*button("Section", "Swap Section"));
    EXPECT_EQ(notesOf(0), before);

    show("Note");
    const json::Value whole = PlayState::SONG;
    click(*button("Note", "Apply Data"));
    EXPECT_EQ(PlayState::SONG, whole);
}

TEST_F(EditorTabs, TheShiftSteppersShareAnIdAndTheDispatchLeavesThemAlone) {
    open(chart());
    show("Song");
    // Two steppers carry the same id, so they are told apart by order on the page. The two
    // decimals checked below confirm that the second match is the intended one.
    auto steps = stepper("Song", "song_shiftnotems", 0);
    auto ms = stepper("Song", "song_shiftnotems", 1);
    ASSERT_TRUE(steps && ms);
    EXPECT_EQ(ms->decimals, 2);
    // The whole song is compared, so a write to any field by the id-based handling of stepper
    // changes would show up.
    const json::Value whole = PlayState::SONG;
    plus(*steps);
    plus(*ms);
    EXPECT_EQ(PlayState::SONG, whole);
}

TEST_F(EditorTabs, PlayHereStartsAtTheCurrentSection) {
    open(chart());
    show("Section");
    FlxG::sound.music->setTime(2500); // in the second section
    // The current section follows the music's time over the next frames, so a few are run before
    // it is checked.
    for (int i = 0; i < 3; ++i)
        game->step();
    ASSERT_EQ(editor->curSection, 1);
    click(*button("Section", "Play Here"));
    // Play starts at the beginning of the section, 2000 ms, not at the 2500 ms where the music
    // stood.
    EXPECT_DOUBLE_EQ(PlayState::startTime, 2000);
    // The click sets the start time, but the change of state needs further frames.
    game->step();
    game->step();
    EXPECT_TRUE(game->stateAs<PlayState>());
}

TEST_F(EditorTabs, ResetChartTakesOnlyTheNotes) {
    open(chart());
    show("Song");
    const size_t sections = PlayState::SONG["notes"].size();
    click(*button("Song", "Reset Chart"));
    // The sections themselves stay, with their settings; just their note lists are emptied, and
    // the drawn notes go with them.
    EXPECT_EQ(PlayState::SONG["notes"].size(), sections);
    EXPECT_TRUE(notesOf(0).empty());
    EXPECT_TRUE(notesOf(1).empty());
    EXPECT_EQ(editor->curRenderedNotes->length(), 0);
}

TEST_F(EditorTabs, AnUnreadableChartOrAutosaveChangesNothing) {
    open(chart());
    show("Song");
    editor->typingShit->setText("no such song");
    game->step();
    // Taken after the new name and a frame, so whatever the text field writes into the song is
    // already part of the copy.
    const json::Value whole = PlayState::SONG;
    click(*button("Song", "Reload JSON"));
    game->step();
    // Compares the state object itself, not just its type: a reload that restarted the editor
    // would give another ChartingState.
    EXPECT_EQ(game->stateAs<ChartingState>(), editor);
    EXPECT_EQ(PlayState::SONG, whole);
    EXPECT_TRUE(game->logged("Could not reload"));

    // The text breaks off inside the notes array, so parsing fails before there is a song to load.
    FlxG::save.set("autosave", "{\"song\": {\"notes\": [");
    click(*button("Song", "load autosave"));
    game->step();
    EXPECT_EQ(game->stateAs<ChartingState>(), editor);
    EXPECT_EQ(PlayState::SONG, whole);
    EXPECT_TRUE(game->logged("Could not read the autosave"));
}

TEST_F(EditorTabs, APickFromTheAssetsPageWritesTheChartField) {
    open(chart());
    show("Assets");
    auto menus = page("Assets")->members();
    std::shared_ptr<FlxUIDropDownMenu> p2;
    // The dropdown is recognised by its exact offset from the page corner, 140 across and 100
    // down. Moving it in the layout means changing these numbers too.
    for (const auto& m : menus)
        if (auto d = std::dynamic_pointer_cast<FlxUIDropDownMenu>(m);
            d && d->x == page("Assets")->x + 140 && d->y == page("Assets")->y + 100)
            p2 = d;
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->selectedLabel(), "gf");
    click(*p2);
    ASSERT_TRUE(p2->isOpen());
    // The open list hangs below the closed box, one item height per row: the box is row 0, the
    // first item row 1 and the second row 2. Five more pixels land inside that row.
    clickAt(p2->x + 5, p2->y + FlxUIDropDownMenu::ITEM_HEIGHT * 2 + 5); // the second item
    EXPECT_EQ(PlayState::SONG["player2"], p2->data()[1].label);
}

// ---- Events page ----

struct EventsPage : EditorTabs {
    // The page's fields in the order they were added: name, value, position.
    std::shared_ptr<FlxUIInputText> field(int nth) {
        // Counts text fields alone; labels, buttons and steppers in between do not use up nth.
        // Adding a field to the page before these shifts the numbers.
        return find<FlxUIInputText>("Events", [&](FlxUIInputText&) { return nth-- == 0; });
    }
    std::shared_ptr<FlxUIInputText> nameField() { return field(0); }
    std::shared_ptr<FlxUIInputText> valueField() { return field(1); }
    // Selects the field's text and types over it: one edit.
    void typeInto(const std::shared_ptr<FlxUIInputText>& f, const std::string& text) {
        // Select all followed by a single text event replaces the content in one go, so the editor
        // does not see half-typed names or values. That matters where a change is applied as it is
        // typed, as with renaming.
        click(*f);
        auto& be = game->backend();
        be.injectNow(inputtest::keyDown(FlxKey::CONTROL, game->nowMs()));
        be.injectNow(inputtest::keyDown(FlxKey::A, game->nowMs()));
        game->step();
        be.injectNow(inputtest::keyUp(FlxKey::A, game->nowMs()));
        be.injectNow(inputtest::keyUp(FlxKey::CONTROL, game->nowMs()));
        game->step();
        backend::Event e;
        e.type = backend::EventType::TextInput;
        e.text = text;
        be.injectNow(e);
        game->step();
        clickAt(5, 700); // let go of the field
    }
    static json::Value& events() { return PlayState::SONG["eventObjects"]; }
};

TEST_F(EventsPage, AChartWithoutEventsStartsWithTheOpeningTempoShown) {
    // nullptr makes a null value, so the chart has no eventObjects at all. Calling chart() with no
    // argument would supply the opening tempo and test nothing here.
    open(chart(nullptr));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0]["name"], "Init BPM");
    EXPECT_EQ(editor->currentSelectedEventName, "Init BPM");
    EXPECT_EQ(editor->listOfEvents->selectedLabel(), "Init BPM");
    EXPECT_EQ(editor->savedValue, "120");
    ASSERT_TRUE(nameField());
    EXPECT_EQ(nameField()->text(), "Init BPM");
    ASSERT_EQ(editor->chartEvents.size(), 1u);
}

TEST_F(EventsPage, SaveRefusesValuesThatAreNoNumberAndTemposOfZero) {
    open(chart());
    show("Events");
    // One text that is not a number, then a zero and a negative tempo. After each attempt both the
    // stored event and the timing segment built from it must still read 120.
    for (const char* bad : {"fast", "0", "-3"}) {
        SCOPED_TRACE(bad);
        typeInto(valueField(), bad);
        click(*button("Events", "Save Event"));
        EXPECT_DOUBLE_EQ(events()[0]["value"].get<double>(), 120);
        ASSERT_FALSE(TimingStruct::AllTimings.empty());
        EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].bpm, 120);
    }
    EXPECT_TRUE(game->logged("not saved"));
    // The value is kept to three decimals, so 150.12345 is stored as 150.123. The event is read
    // with back() because saving puts it at the end of the list.
    typeInto(valueField(), "150.12345");
    click(*button("Events", "Save Event"));
    EXPECT_DOUBLE_EQ(events().back()["value"].get<double>(), 150.123);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].bpm, 150.123);
}

TEST_F(EventsPage, SaveMovesTheEventToTheEndAndTheSegmentsStayInBeatOrder) {
    open(chart(json::Value::array({tempoEvent("Init BPM", 0, 120), tempoEvent("slow", 8, 60)})));
    show("Events");
    // The panel shows "Init BPM"; saving it puts it after "slow".
    click(*button("Events", "Save Event"));
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0]["name"], "slow");
    EXPECT_EQ(events()[1]["name"], "Init BPM");
    // The list order is now 8, 0 by beat, yet the segments run from beat 0. The first lasts 8
    // beats at 0.5 s each, so the second starts at 4 seconds and at step 8 x 4 = 32.
    ASSERT_EQ(TimingStruct::AllTimings.size(), 2u);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].startBeat, 0);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[0].endBeat, 8);
    EXPECT_DOUBLE_EQ(TimingStruct::AllTimings[1].startTime, 4);
    EXPECT_EQ(TimingStruct::AllTimings[1].startStep, 32);
}

TEST_F(EventsPage, AddTwiceAtOneBeatAddsOnceAndRemovingTheLastPutsTheOpeningTempoBack) {
    open(chart());
    show("Events");
    click(*button("Events", "Add Event"));
    click(*button("Events", "Add Event"));
    ASSERT_EQ(events().size(), 2u);
    const std::string added = events()[1]["name"].get<std::string>();
    // rfind with position 0 tests for a prefix; what follows "New Event " is left open.
    EXPECT_EQ(added.rfind("New Event ", 0), 0u);
    EXPECT_EQ(editor->listOfEvents->selectedLabel(), added);

    click(*button("Events", "Remove Event"));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(editor->listOfEvents->selectedLabel(), "Init BPM");
    // This removes the one event left. The size is still 1 because the opening tempo is put back,
    // so the list does not become empty.
    click(*button("Events", "Remove Event"));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0]["name"], "Init BPM");
    EXPECT_EQ(editor->currentSelectedEventName, "Init BPM");
}

TEST_F(EventsPage, RenamingToATakenNameChangesNeither) {
    open(chart(json::Value::array({tempoEvent("Init BPM", 0, 120), tempoEvent("slow", 8, 60)})));
    show("Events");
    typeInto(nameField(), "slow");
    // The name is refused because names identify events in the list: with two called "slow" a
    // selection by name could not tell them apart.
    EXPECT_EQ(events()[0]["name"], "Init BPM");
    EXPECT_EQ(events()[1]["name"], "slow");
    typeInto(nameField(), "opening");
    EXPECT_EQ(events()[0]["name"], "opening");
    // The selection is kept by name, so a successful rename has to update it together with the
    // chart.
    EXPECT_EQ(editor->currentSelectedEventName, "opening");
}

} // namespace
