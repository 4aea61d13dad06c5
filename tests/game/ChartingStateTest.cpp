#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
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
#include "core/Json.h"
#include "flixel/FlxG.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

json::Value section(json::Value notes, bool mustHit = true) {
    return json::Value::object({{"lengthInSteps", 16},
                                {"mustHitSection", mustHit},
                                {"sectionNotes", std::move(notes)},
                                {"bpm", 120},
                                {"changeBPM", false},
                                {"typeOfSection", 0},
                                {"altAnim", false}});
}

json::Value bpmEvent(const std::string& name, double beat, double bpm) {
    return json::Value::object({{"name", name}, {"position", beat}, {"value", bpm}, {"type", "BPM Change"}});
}

// Tutorial's audio, 120 BPM; four sections of notes unless told otherwise.
json::Value chart(json::Value events = json::Value::array({bpmEvent("Init BPM", 0, 120)})) {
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

class ChartEditor : public PlayScreenSlot {
protected:
    std::shared_ptr<ChartingState> open(json::Value song) {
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
    EXPECT_EQ(&ChartingState::_song, &PlayState::SONG);
    EXPECT_EQ(ChartingState::instance, editor.get());
    const double length = FlxG::sound.music->length();
    const int tiles = static_cast<int>(std::floor(length / 640 + 0.5)) + 1920;
    EXPECT_EQ(editor->sectionRenderes->length(), tiles);
    // Four of the chart, one added on entry, the rest made for the tiles.
    EXPECT_EQ(static_cast<int>(PlayState::SONG["notes"].size()), tiles);
    EXPECT_EQ(PlayState::SONG["chartVersion"], "2");
    EXPECT_EQ(editor->curRenderedNotes->length(), 4);
    EXPECT_EQ(editor->curRenderedSustains->length(), 1);
    // Section i of 120 BPM starts at 2000 i; the last never ends.
    EXPECT_DOUBLE_EQ(json::getNumber(PlayState::SONG["notes"][3], "startTime"), 6000);
    EXPECT_DOUBLE_EQ(json::getNumber(PlayState::SONG["notes"][3], "endTime"), 8000);
    EXPECT_EQ(PlayState::SONG["notes"].back()["endTime"].get<double>(), kInf);
    // The second section is the opponent's: its tile shows player 2's head.
    EXPECT_EQ((*editor->sectionRenderes)[1]->icon->character, "gf");
    EXPECT_EQ((*editor->sectionRenderes)[0]->icon->character, "bf");
}

TEST_F(ChartEditor, LeavingFreesTheScreenStaticsAndTheMusicCallback) {
    auto editor = openAndSettle(chart());
    const auto music = FlxG::sound.music;
    ASSERT_TRUE(music->onComplete);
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
