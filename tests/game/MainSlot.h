#pragma once
#include <gtest/gtest.h>

#include "Main.h"
#include "engine/TempFolder.h"
#include "openfl/Lib.h"
#include "openfl/display/Stage.h"
#include "openfl/utils/Assets.h"
#include "support/HeadlessScope.h"

// The main object as the program makes it, on the headless backend, over an empty assets tree and a
// save folder of its own.
struct MainSlot : ::testing::Test {
    TempFolder saves;
    TempFolder emptyAssets;
    ScopedEnv saveDir{"MIREFANG_SAVE_DIR", saves.str()};
    HeadlessScope headless;
    void SetUp() override {
        openfl::Assets::setRoot(emptyAssets.str());
        openfl::Lib::reset();
    }
    void TearDown() override {
        openfl::Lib::reset();
        openfl::Assets::setRoot("");
    }
    Main& start(int stageW, int stageH) {
        openfl::Lib::stage().stageWidth = stageW;
        openfl::Lib::stage().stageHeight = stageH;
        Main::main();
        return *Main::get();
    }
};
