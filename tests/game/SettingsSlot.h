#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrylEngineData.h"
#include "core/Log.h"
#include "engine/TempFolder.h"
#include "flixel/FlxG.h"
#include "openfl/Lib.h"

// The game's save slot bound to an empty temporary data folder, with log recording.
class SettingsSlot : public ::testing::Test {
protected:
    void SetUp() override {
        openfl::Lib::reset();
        ASSERT_TRUE(FlxG::save.bind("grooba", "wrenfield88"));
        ASSERT_TRUE(FlxG::save.data().empty());
        logging::clearRecorded();
        logging::startRecording();
    }
    void TearDown() override {
        logging::stopRecording();
        logging::clearRecorded();
        FlxG::save.erase();
        openfl::Lib::reset();
    }

    FlxSave& save() { return FlxG::save; }
    std::string slotFile() const { return temp / "wrenfield88/grooba.json"; }

    // The texts of the recorded lines written from one source file.
    static std::vector<std::string> linesFrom(const std::string& file) {
        std::vector<std::string> texts;
        for (const auto& line : logging::recorded())
            if (line.file.find(file) != std::string::npos) texts.push_back(line.text);
        return texts;
    }

    TempFolder temp;
    ScopedEnv saveDir{"MIREFANG_SAVE_DIR", temp.str()};
};
