/*
 * Builds notes and checks what their construction and their per-frame update leave behind: place,
 * skin, colour, angle, stretch of hold pieces, times, hit flags and alpha. Construction reads the
 * asset root, the save slot and the static song state, so the fixture puts these into a known
 * state and a test sets what it needs before it builds a note. The song position matters later,
 * when update compares it with the note's time. Hold pieces are built in time order, each given
 * the note before it, because building a piece also turns the previous piece from a tail into a
 * stretched body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "Conductor.h"
#include "ConductorScope.h"
#include "Note.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "openfl/utils/Assets.h"
#include "render/DrawList.h"
#include "sys/File.h"

namespace {

// Notes read their atlases from the note fixtures (small atlases of our own, see make_fixtures.py there),
// with clean settings and gameplay statics.
struct Notes : ::testing::Test {
    // As a member it is built before SetUp sets the tempo and destroyed only after TearDown has
    // run.
    ConductorScope clock;

    // Runs before each test. At 120 BPM a beat is 60000 / 120 = 500 ms and a step a quarter of
    // that, which is where the 125, 250 and 375 ms times in the tests come from.
    void SetUp() override {
        openfl::Assets::setRoot("tests/fixtures/notes");
        FlxG::save.mutableData() = json::Value::object();
        resetStatics();
        Conductor::changeBPM(120); // a step of 125 ms
    }
    // The bitmap cache goes first so that no graphic loaded under this test's root is still there
    // for the next one; one test loads a changed atlas under the same asset path.
    void TearDown() override {
        FlxG::bitmap.clearCache();
        FlxG::save.mutableData() = json::Value::object();
        resetStatics();
        openfl::Assets::setRoot("");
    }
    // Called both before and after a test, so a test may set these statics and leave them as they
    // are. A scroll speed of 1 matters: it is the one value at which the chart's own speed decides
    // the length of a hold piece.
    static void resetStatics() {
        PlayState::SONG = nullptr;
        PlayState::curStage = "";
        PlayState::storyWeek = 0;
        PlayState::isSM = false;
        PlayState::songOffset = 0;
        PlayState::daPixelZoom = 6;
        PlayStateChangeables::scrollSpeed = 1;
        Conductor::timeScale = 1;
    }
    // Without a previous note the pointer is null, and the note then becomes its own previous
    // note.
    static std::shared_ptr<Note> tap(double time, int lane, std::shared_ptr<Note> prev = nullptr) {
        return std::make_shared<Note>(time, lane, std::move(prev));
    }
    // The final true makes it a hold piece. The previous note is required here because colour and
    // shape both depend on it.
    static std::shared_ptr<Note> piece(double time, int lane, std::shared_ptr<Note> prev) {
        return std::make_shared<Note>(time, lane, std::move(prev), true);
    }
};

TEST_F(Notes, ATapNoteStartsAboveTheScreenInItsLaneWithItsOwnColour) {
    auto n = tap(0, 2);
    // Lanes are 112 pixels apart, starting at 50, so lane 2 starts at 274.
    EXPECT_DOUBLE_EQ(n->x, 50 + 2 * 112);
    EXPECT_DOUBLE_EQ(n->y, -2000);
    EXPECT_EQ(n->prevNote.get(), n.get()) << "no previous note: the note is its own";
    EXPECT_EQ(n->noteData, 2);
    EXPECT_EQ(n->originColor, Note::GREEN_NOTE);
    EXPECT_EQ(n->animation.name(), "greenScroll");
    EXPECT_EQ(n->rating, "shit");
    EXPECT_FALSE(n->isSustainNote);
    // 160-pixel arrows of the fixture atlas shown at 0.7.
    EXPECT_DOUBLE_EQ(n->width, 112);
    // 160 × 0.7 = 112, the same as the lane spacing, so neighbouring arrows touch without
    // overlapping.
    EXPECT_DOUBLE_EQ(n->scale.x, 0.7);

    // Each note owns its arrays.
    auto other = tap(0, 1);
    // Writing through one note and reading through another would show at once if the names were
    // held in common.
    n->dataColor[0] = "changed";
    EXPECT_EQ(other->dataColor[0], "purple");
}

TEST_F(Notes, NotesOnOneAtlasShareTheirAnimationsButNeverWhatOnePlaysOrAdds) {
    // The hold piece has nothing after it, so it plays the tail animation of its lane's colour.
    auto a = tap(0, 0), b = tap(0, 3), sustain = piece(125, 3, b);
    EXPECT_EQ(b->animation.animationSet(), a->animation.animationSet()) << "built once for the atlas";
    // Four colours with three animations each: the arrow, the hold body and the hold end.
    EXPECT_EQ(a->animation.getNameList().size(), 12u);
    EXPECT_EQ(sustain->animation.name(), "redholdend");
    EXPECT_EQ(b->animation.name(), "redScroll");

    // What one note does to its animations stays its own.
    a->animation.curAnim->frameRate = 5;
    // Adding an animation must give this note a list of its own; written into the shared set, it
    // would turn up on every note of the atlas.
    a->animation.addByPrefix("extra", "purple alone");
    // Built after the changes to the first note, so it would pick them up if they had reached the
    // shared set.
    auto c = tap(0, 0);
    EXPECT_DOUBLE_EQ(c->animation.curAnim->frameRate, 30);
    EXPECT_FALSE(c->animation.exists("extra"));
    EXPECT_FALSE(b->animation.exists("extra"));
    EXPECT_TRUE(a->animation.exists("extra"));
}

TEST_F(Notes, AnAtlasMissingAnAnimationIsReportedByEveryNote) {
    // A private copy of the atlas is needed because the test damages the XML, and the fixture
    // files must stay as they are.
    TempFolder root;
    std::filesystem::create_directories(root / "assets/images");
    std::filesystem::copy_file("tests/fixtures/notes/assets/images/NOTE_assets.png",
                               root / "assets/images/NOTE_assets.png");
    std::string xml = openfl::Assets::getText("assets/images/NOTE_assets.xml");
    const auto at = xml.find("purple alone0000");
    // Stops here if the name is not found, since replacing at npos would throw.
    ASSERT_NE(at, std::string::npos);
    // Both texts are 12 characters long, so the rest of the XML keeps its position and only this
    // frame loses the prefix that the animation is looked up by.
    xml.replace(at, 12, "purple gone ");
    ASSERT_TRUE(sys::File::saveContent(root / "assets/images/NOTE_assets.xml", xml));
    openfl::Assets::setRoot(root.str());

    // Recording starts just before the two notes are built and old lines are dropped, so the count
    // covers these two notes only.
    logging::startRecording();
    logging::clearRecorded();
    auto a = tap(0, 1), b = tap(0, 2);
    int reports = 0;
    for (const auto& line : logging::recorded())
        if (line.text.find("\"purple alone\"") != std::string::npos) ++reports;
    logging::stopRecording();
    // Two notes give two reports, although they use the same atlas: sharing the animations must
    // not swallow the second report.
    EXPECT_EQ(reports, 2);
    // One missing animation leaves the note usable with the others.
    EXPECT_FALSE(b->animation.exists("purpleScroll"));
    EXPECT_TRUE(b->animation.exists("blueScroll"));
}

// strumTime never falls below 0, while rStrumTime may. The latter is time − save offset + song
// offset: 1000 − 20 + 3 = 983. In the editor and for StepMania charts it is simply the time.
TEST_F(Notes, TimesClampTheStrumTimeButNotTheOffsetTime) {
    struct Case {
        double time, offset, songOffset;
        bool inCharter, isSM;
        double strumTime, rStrumTime;
    };
    const Case cases[] = {
        {-5, 0, 0, false, false, 0, -5},
        {-5, 0, 0, true, false, 0, -5},
        {1000, 20, 3, false, false, 1000, 983},
        {1000, 20, 3, true, false, 1000, 1000}, // the editor ignores the offsets
        {1000, 20, 3, false, true, 1000, 1000}, // so does a StepMania chart
    };
    for (const Case& c : cases) {
        // Offsets are read while the note is built, so they have to be set before the constructor
        // call below.
        FlxG::save.set("offset", c.offset);
        PlayState::songOffset = c.songOffset;
        PlayState::isSM = c.isSM;
        Note n(c.time, 0, nullptr, false, c.inCharter);
        EXPECT_DOUBLE_EQ(n.strumTime, c.strumTime) << c.time << " " << c.inCharter;
        EXPECT_DOUBLE_EQ(n.rStrumTime, c.rStrumTime) << c.time << " " << c.inCharter;
    }
    // NaN compares false with everything, so a plain "less than 0" test would let it through; the
    // expected result is still 0.
    Note nan(std::nan(""), 0, nullptr);
    EXPECT_EQ(nan.strumTime, 0) << "a time that is not a number is no negative time either";
}

// A chart's notes can be built from one SongSettings snapshot instead of each reading the save
// slot. The snapshot accepts only values of the right type: the text "20" counts as 0 and the
// number 1 does not switch a flag on.
TEST_F(Notes, NotesOfOneSongUseTheSettingsReadOnceNotTheSlotAtTheirBuild) {
    FlxG::save.set("offset", "20");
    FlxG::save.set("stepMania", 1);
    FlxG::save.set("downscroll", true);
    // Everything below that is built from this snapshot must show the values as they stand now.
    const Note::SongSettings read = Note::SongSettings::read();
    EXPECT_EQ(read.offset, 0) << "an offset that is not a number counts as none";
    EXPECT_FALSE(read.stepMania) << "only a stored true is on";
    EXPECT_TRUE(read.downscroll);
    EXPECT_FALSE(read.antialiasing) << "a missing flag is off";

    // A change to the slot after the read does not reach the song's notes.
    FlxG::save.set("offset", 20);
    FlxG::save.set("downscroll", false);
    FlxG::save.set("antialiasing", true);
    auto head = std::make_shared<Note>(read, 1000, 1);
    auto hold = std::make_shared<Note>(read, 1125, 1, head, true);
    // With the new offset of 20 this would be 980, so 1000 proves that the snapshot was used.
    EXPECT_DOUBLE_EQ(head->rStrumTime, 1000);
    EXPECT_TRUE(hold->flipY);
    EXPECT_FALSE(head->antialiasing);
    EXPECT_TRUE(tap(1000, 1)->antialiasing) << "a note built on its own reads the slot";
}

// The width after scaling tells which image was loaded: 160 × 0.7 = 112, 120 × 0.7 = 84, and 17 ×
// 6 = 102 for the pixel sheet.
TEST_F(Notes, TheSkinFollowsTheChartStyleTheWeekAndTheSkinNumber) {
    struct Case {
        json::Value song;
        int week;
        int skin;
        double width; // after scaling
    };
    const Case cases[] = {
        {nullptr, 0, 0, 112},                                // NOTE_assets at 0.7
        {nullptr, 0, 1, 84},                                 // Quenlor_arrows (120 px) at 0.7
        {nullptr, 6, 0, 17 * 6},                             // no style in week 6: pixel
        {json::Value{{"noteStyle", nullptr}}, 6, 0, 17 * 6}, // a null style is no style
        {json::Value{{"noteStyle", "normal"}}, 6, 0, 112},   // a named style wins over the week
        {json::Value{{"noteStyle", "pixel"}}, 0, 1, 17 * 6}, // pixel ignores the skin number
        {json::Value{{"noteStyle", "whatever"}}, 0, 1, 84},  // any other style is the atlas skin
    };
    for (const Case& c : cases) {
        // Song and week are read during construction, so both are set before the note is made.
        PlayState::SONG = c.song;
        PlayState::storyWeek = c.week;
        Note n(0, 1, nullptr, false, false, false, c.skin);
        EXPECT_DOUBLE_EQ(n.width, c.width) << c.song.dump() << " week " << c.week << " skin " << c.skin;
        EXPECT_EQ(n.animation.name(), "blueScroll");
    }

    // The editor always shows NOTE_assets.
    PlayState::SONG = json::Value{{"noteStyle", "pixel"}};
    // Style and skin number both ask for something else here, and the editor flag overrides them.
    Note editor(0, 1, nullptr, false, true, false, 1);
    EXPECT_DOUBLE_EQ(editor.width, 112);
}

TEST_F(Notes, PixelNotesShowTheirSheetFramesAndHoldPiecesScaleByStage) {
    PlayState::SONG = json::Value{{"noteStyle", "pixel"}};
    auto head = tap(0, 3);
    // On the pixel sheet the arrow's frame is its lane plus 4, so lane 3 shows frame 7.
    EXPECT_EQ(head->frameIndex(), 3 + 4);
    EXPECT_DOUBLE_EQ(head->scale.x, 6);

    struct Case {
        const char* stage;
        double pieceWidth;
    };
    for (const Case& c :
         {Case{"schoolEvil", 42}, Case{"school", 42}, Case{"stage", 31}, Case{"myschool", 31}}) {
        // The stage is read when the piece is built, so one head can serve all four cases. Stage
        // names that begin with "school" give int(7 × 6) = 42; "myschool" shows that merely
        // containing the word is not enough.
        PlayState::curStage = c.stage;
        auto p = piece(125, 3, head);
        // The tail of the 7 x 6 ends sheet, scaled to int(7 × zoom).
        EXPECT_EQ(p->animation.name(), "redholdend") << c.stage;
        EXPECT_EQ(p->frameIndex(), 3 + 4) << c.stage;
        EXPECT_DOUBLE_EQ(p->width, c.pieceWidth) << c.stage;
    }
}

// Half a step, here 62.5 ms, is one slot and eight slots make a beat. The time is rounded to the
// nearest slot, so 31.25 goes up to slot 1 and 31.2 down to slot 0. Slots before zero do not wrap
// round: −62.5 is slot −1, which would be green as slot 7 but is purple. Whole beats such as −500
// stay red, and NaN counts as slot 0.
TEST_F(Notes, QuantisedColoursFollowThePositionInTheBeat) {
    struct Case {
        double time;
        int color;
    };
    const Case cases[] = {
        {0, Note::RED_NOTE},
        {62.5, Note::GREEN_NOTE},
        {125, Note::BLUE_NOTE},
        {187.5, Note::GREEN_NOTE},
        {250, Note::PURP_NOTE},
        {375, Note::BLUE_NOTE},
        {500, Note::RED_NOTE},
        {31.25, Note::GREEN_NOTE},
        {31.2, Note::RED_NOTE},
        {-62.5, Note::PURP_NOTE},
        {-500, Note::RED_NOTE},
        {-437.5, Note::PURP_NOTE},
        {std::nan(""), Note::RED_NOTE},
    };
    // Indexed by slot within the beat, holding colour numbers. At 250 ms the slot is 250 / 62.5 =
    // 4, whose entry 0 is purple.
    const std::vector<int> table{3, 2, 1, 2, 0, 2, 1, 2};
    for (const Case& c : cases)
        EXPECT_EQ(Note::quantizedColor(c.time, 125, table), c.color) << c.time;
}

// The colour comes from the time and the direction from the lane, so the arrow must be turned. The
// turn is minus the angle of the colour's own arrow plus the angle of the lane; the angles are
// 180, 90, 270 and 0 for lanes 0 to 3.
TEST_F(Notes, WithStepManiaColoursTheArrowTurnsToItsLane) {
    FlxG::save.set("stepMania", true);
    struct Case {
        double time;
        int lane;
        int color;
        double localAngle;
    };
    const Case cases[] = {
        {0, 0, Note::RED_NOTE, 180},     // 0 − 0 + 180
        {0, 3, Note::RED_NOTE, 0},       // red already points right
        {250, 3, Note::PURP_NOTE, -180}, // 0 − 180 + 0
        {125, 2, Note::BLUE_NOTE, 180},  // 0 − 90 + 270
    };
    for (const Case& c : cases) {
        Note n(c.time, c.lane, nullptr);
        EXPECT_EQ(n.originColor, c.color) << c.time << " lane " << c.lane;
        // The animation follows the colour, not the lane.
        EXPECT_EQ(n.animation.name(), n.dataColor[static_cast<size_t>(c.color)] + "Scroll");
        EXPECT_DOUBLE_EQ(n.localAngle, c.localAngle) << c.time << " lane " << c.lane;
        EXPECT_DOUBLE_EQ(n.x, 50 + 112 * c.lane) << "quantising moves nothing";
    }

    // The offset time picks the colour: 62.5 ms of save offset turns a beat note green.
    FlxG::save.set("offset", 62.5);
    // 500 − 62.5 = 437.5 ms is slot 7, which is green. Taken from the unshifted time, the note
    // would be red.
    EXPECT_EQ(Note(500, 0, nullptr).originColor, Note::GREEN_NOTE);
}

TEST_F(Notes, AQuantisedArrowTurnsInPlaceOverItsLane) {
    // A turned arrow must draw where the same arrow upright does: only the corners swap round.
    FlxCamera cam(0, 0, 1280, 720, 1);
    // The mean of the four corners is the centre of the quad, and it stays the same whichever
    // corner comes first after a turn. The update has to run before drawing, since that is where
    // the angle is set from localAngle.
    auto centre = [&](Note& n) {
        n.x = 300, n.y = 200;
        n.update(0);
        render::Vertex q[4];
        EXPECT_TRUE(n.buildQuad(cam, q));
        return std::pair{(q[0].x + q[1].x + q[2].x + q[3].x) / 4.0,
                         (q[0].y + q[1].y + q[2].y + q[3].y) / 4.0};
    };
    // Built while StepMania colours are still off, so it is the plain red arrow with no turn,
    // centred at 300 + 112 / 2 = 356.
    Note upright(0, 3, nullptr);
    const auto [ux, uy] = centre(upright);
    EXPECT_NEAR(ux, 300 + upright.width / 2, 0.01);
    FlxG::save.set("stepMania", true);
    // At time 0 every lane gets the red arrow. Lane 3 is left out because red already points that
    // way and needs no turn.
    for (int lane : {0, 1, 2}) {
        Note turned(0, lane, nullptr);
        ASSERT_NE(turned.localAngle, 0);
        const auto [tx, ty] = centre(turned);
        EXPECT_NEAR(tx, ux, 0.01) << "lane " << lane;
        EXPECT_NEAR(ty, uy, 0.01) << "lane " << lane;
    }
}

TEST_F(Notes, HoldPiecesKeepTheirHeadsColourAndAreNeverQuantised) {
    FlxG::save.set("stepMania", true);
    auto head = tap(250, 1); // a half beat: purple
    ASSERT_EQ(head->originColor, Note::PURP_NOTE);
    // By their own times the two pieces would be blue (slot 6) and green (slot 7). The second one
    // has the first as its previous note, not the head, so the colour has to pass along the chain.
    auto p1 = piece(375, 1, head);
    auto p2 = piece(437.5, 1, p1);
    for (auto& p : {p1, p2}) {
        EXPECT_EQ(p->originColor, Note::PURP_NOTE);
        EXPECT_DOUBLE_EQ(p->localAngle, 0);
    }
    EXPECT_EQ(p1->animation.name(), "purplehold");
    EXPECT_EQ(p2->animation.name(), "purpleholdend");
}

// The height is 0.45 × step length × speed. A scroll speed of exactly 1 means "use the chart's
// speed"; any other is rounded to two decimals and used itself. So 1.237 counts as 1.24 and gives
// 69.75, while 1.0000001 rounds to 1 only after the choice and gives 56.25, not the chart's
// 168.75.
TEST_F(Notes, StepHeightUsesTheChartSpeedOnlyAtExactlyOne) {
    struct Case {
        double scrollSpeed, chartSpeed, height;
    };
    const Case cases[] = {
        {1, 2.5, 0.45 * 125 * 2.5}, // 140.625
        {1.237, 3, 0.45 * 125 * 1.24},
        {1.0000001, 3, 0.45 * 125 * 1},
        {2.5, 1, 140.625},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Note::stepHeight(125, c.scrollSpeed, c.chartSpeed), c.height) << c.scrollSpeed;
}

TEST_F(Notes, EachBodyPieceIsOneStepOfTravelPlusOnePixelAndTheLastIsATail) {
    // With the scroll speed left at 1, this chart speed sets the step height to 0.45 × 125 × 2.5 =
    // 140.625.
    PlayState::SONG = json::Value{{"speed", 2.5}};
    auto head = tap(0, 0);
    // Each piece starts as a tail; building the next one turns it into a body and stretches it.
    // After this run only the third is still a tail.
    auto p1 = piece(125, 0, head);
    auto p2 = piece(250, 0, p1);
    auto p3 = piece(375, 0, p2);

    EXPECT_EQ(head->animation.name(), "purpleScroll");
    EXPECT_DOUBLE_EQ(head->scale.y, 0.7) << "a head is never stretched";
    for (auto& body : {p1, p2}) {
        EXPECT_EQ(body->animation.name(), "purplehold");
        // The extra pixel makes neighbouring pieces overlap slightly instead of leaving a gap.
        EXPECT_NEAR(body->height, 140.625 + 1, 1e-9);
        // offset.y = −(height − frame height) / 2 with the 44-pixel hold frame: −48.8125.
        EXPECT_EQ(body->noteYOff, 49);
    }
    EXPECT_EQ(p3->animation.name(), "purpleholdend");
    EXPECT_DOUBLE_EQ(p3->height, 64 * 0.7);
    // The tail is 0.7 × 64 = 44.8 tall, offset 9.6: round(−9.6) = −10.
    EXPECT_EQ(p3->noteYOff, -10);
    EXPECT_EQ(p1->noteYOff, 49);

    for (auto& p : {p1, p2, p3}) {
        EXPECT_DOUBLE_EQ(p->alpha, 0.6);
        // Centred where the 112-pixel note was: 50 + 56 − 0.7 × 50 / 2.
        EXPECT_DOUBLE_EQ(p->x, 50 + 56 - 17.5);
        EXPECT_FALSE(p->flipY);
    }
}

TEST_F(Notes, ANoteWithColourNamesOfItsOwnPlaysByThem) {
    auto head = tap(0, 0);
    auto body = piece(125, 0, head);
    // Must happen before the tail is built, because that is the moment the body's animation is
    // chosen again, by the body's own names.
    body->dataColor[0] = "blue";
    auto tail = piece(250, 0, body);
    EXPECT_EQ(body->animation.name(), "bluehold") << "its own name for purple";
    EXPECT_EQ(tail->animation.name(), "purpleholdend");
}

TEST_F(Notes, DownscrollFlipsHoldPiecesOnlyAndTheEditorShiftsThem) {
    FlxG::save.set("downscroll", true);
    auto head = tap(0, 1);
    auto p = piece(125, 1, head);
    EXPECT_FALSE(head->flipY);
    EXPECT_TRUE(p->flipY);

    auto editorHead = std::make_shared<Note>(0, 1, nullptr, false, true);
    auto editorPiece = std::make_shared<Note>(125, 1, editorHead, true, true);
    // On lane 1 the piece sits at 162 + 56 − 17.5 = 200.5 in play and at 230.5 in the editor.
    EXPECT_DOUBLE_EQ(editorPiece->x, p->x + 30);
}

TEST_F(Notes, ALaneOutsideZeroToThreeShowsNothingAndDoesNotCrash) {
    // StepMania colours are on so that turning the arrow to its lane meets the bad lane number
    // too.
    FlxG::save.set("stepMania", true);
    for (int lane : {-1, 4, 7}) {
        auto head = tap(0, lane);
        auto p = piece(125, lane, head);
        // The position is plain arithmetic with no clamping: lane −1 gives −62 and lane 7 gives
        // 834.
        EXPECT_DOUBLE_EQ(head->x, 50 + 112 * lane);
        EXPECT_EQ(p->originColor, head->originColor);
    }
}

TEST_F(Notes, DroppingALongChartFreesEveryNoteWithoutDeepRecursion) {
    // Pixel notes are the quickest to build; freeing 60,000 linked notes one inside the other overflows
    // the stack of a sanitised build.
    PlayState::SONG = json::Value{{"noteStyle", "pixel"}};
    // A weak pointer watches the first note without keeping it alive itself.
    std::weak_ptr<Note> first;
    {
        // When this block ends, the last owner of the newest note goes, and with it the whole
        // chain back to the first note.
        auto prev = tap(0, 0);
        first = prev;
        for (int i = 1; i < 60000; ++i)
            prev = std::make_shared<Note>(i, i % 4, prev);
        EXPECT_FALSE(first.expired()) << "later notes keep the earlier ones readable";
    }
    EXPECT_TRUE(first.expired());
}

// The hit window: d = strumTime − song position, s = time scale.
TEST_F(Notes, HitWindowTable) {
    // A note can be hit while d is within 166 × s either way, but a hold piece opens later: 83 ms
    // ahead is accepted and 100 is not. Being too late does not scale with s; it starts beyond 166
    // ms past the note. That is why a wide window gives both flags at −200 and a narrow one gives
    // neither at −100. Notes the player need not press get neither flag.
    struct Case {
        bool mustPress, sustain;
        double s, d;
        bool canBeHit, tooLate;
    };
    const double wide = 333.0 / 166; // safe frames 20
    const Case cases[] = {
        {true, false, 1, 166, true, false},      {true, false, 1, 166.5, false, false},
        {true, false, 1, 0, true, false},        {true, false, 1, -166, true, false},
        {true, false, 1, -166.5, false, true},   {true, true, 1, 83, true, false},
        {true, true, 1, 100, false, false}, // a tap note would be hittable here
        {true, true, 1, -166, true, false},      {true, true, 1, -166.5, false, true},
        {true, false, wide, 332.5, true, false}, {true, false, wide, 333.5, false, false},
        {true, false, wide, -200, true, true}, // hittable and too late at once
        {true, false, wide, -332.5, true, true}, {true, false, 0.5, -83, true, false},
        {true, false, 0.5, -100, false, false}, // neither hittable nor too late
        {true, false, 0.5, -167, false, true},   {false, false, 1, 10, false, false},
        {false, false, 1, -1000, false, false},
    };
    for (const Case& c : cases) {
        Conductor::timeScale = c.s;
        auto n = std::make_shared<Note>(1000, 0, nullptr, c.sustain);
        n->mustPress = c.mustPress;
        // A positive d puts the song before the note: d = 166 means position 834.
        Conductor::songPosition = 1000 - c.d;
        n->update(1.0 / 60);
        EXPECT_EQ(n->canBeHit, c.canBeHit)
            << "press " << c.mustPress << " sustain " << c.sustain << " s " << c.s << " d " << c.d;
        EXPECT_EQ(n->tooLate, c.tooLate)
            << "press " << c.mustPress << " sustain " << c.sustain << " s " << c.s << " d " << c.d;
    }
}

// An opponent's note counts as hit once the song position reaches its time, exact equality
// included. wasGoodHit and tooLate are only ever set by update, so moving the song back does not
// undo them, whereas canBeHit is worked out afresh.
TEST_F(Notes, OpponentNotesAreReachedOnceAndFlagsNeverClear) {
    auto opponent = tap(1000, 0);
    Conductor::songPosition = 999.9;
    opponent->update(0.01);
    EXPECT_FALSE(opponent->wasGoodHit);
    Conductor::songPosition = 1000;
    opponent->update(0.01);
    EXPECT_TRUE(opponent->wasGoodHit);
    Conductor::songPosition = 0;
    opponent->update(0.01);
    EXPECT_TRUE(opponent->wasGoodHit) << "never cleared";
    EXPECT_FALSE(opponent->canBeHit);
    EXPECT_FALSE(opponent->tooLate);

    auto late = tap(1000, 0);
    late->mustPress = true;
    Conductor::songPosition = 1200;
    late->update(0.01);
    ASSERT_TRUE(late->tooLate);
    // Back at d = 0 the note is inside the window again, so both flags are now true.
    Conductor::songPosition = 1000;
    late->update(0.01);
    EXPECT_TRUE(late->tooLate) << "never cleared";
    EXPECT_TRUE(late->canBeHit) << "recomputed every frame";
}

// Lateness only lowers alpha, down to 0.3, and skips notes that were hit. An inactive sustain sets
// alpha to exactly 0.3, even up from 0.2, unless modifiedByLua is set.
TEST_F(Notes, UpdateTurnsTheArrowAndDimsMissedAndDroppedNotes) {
    struct Case {
        double alphaBefore;
        bool wasGoodHit, modifiedByLua, sustainActive;
        double alphaAfter;
    };
    const Case cases[] = {
        {1, false, false, true, 0.3},   // too late: dimmed
        {0.2, false, false, true, 0.2}, // a modchart's lower alpha stays
        {1, true, false, true, 1},      // a hit note is not dimmed for being late
        {1, true, false, false, 0.3},   // a dropped hold is dimmed, hit or not
        {0.8, true, true, false, 0.8},  // unless a modchart has the note
        {0.2, true, false, false, 0.3}, // a dropped hold is set to 0.3
    };
    for (const Case& c : cases) {
        // A tap note is enough even for the dropped-hold rows: the rule looks at sustainActive,
        // not at whether the note is a hold piece.
        auto n = tap(1000, 2);
        n->mustPress = true;
        n->alpha = c.alphaBefore;
        n->wasGoodHit = c.wasGoodHit;
        n->modifiedByLua = c.modifiedByLua;
        n->sustainActive = c.sustainActive;
        n->modAngle = 30;
        n->localAngle = 15;
        // One second past the note, so it is too late in all rows.
        Conductor::songPosition = 2000;
        n->update(0.01);
        EXPECT_NEAR(n->alpha, c.alphaAfter, 1e-12) << c.alphaBefore << " hit " << c.wasGoodHit;
        // The drawn angle is the sum of both parts, 30 + 15.
        EXPECT_DOUBLE_EQ(n->angle, 45);
    }
}

} // namespace
