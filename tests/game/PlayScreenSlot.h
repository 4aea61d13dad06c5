#pragma once
#include <functional>
#include <memory>

#include "BrylEngineData.h"
#include "GlobalVideo.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "SettingsSlot.h"
#include "WebmHandler.h"
#include "services/NullWebmPlayer.h"
#include "support/TestGame.h"

// The real play screen on the headless backend, over the game's own assets, with the settings at their
// first-start defaults and free play's statics.
class PlayScreenSlot : public SettingsSlot {
protected:
    void SetUp() override {
        SettingsSlot::SetUp();
        PlayerSettings::init();
        BrylEngineData::initSave();
        PlayState::isStoryMode = false;
        PlayState::storyWeek = 0;
        PlayState::startTime = 0;
        PlayState::loadRep = false;
        PlayState::songOffset = 0;
        Paths::setCurrentLevel("week0");
        // Background videos play on the player that shows black for the file's length.
        keepPlayer = WebmHandler::makeWebmPlayer;
        WebmHandler::makeWebmPlayer = [] { return std::make_shared<services::NullWebmPlayer>(); };
    }
    void TearDown() override {
        game.reset();
        WebmHandler::makeWebmPlayer = keepPlayer;
        GlobalVideo::webm = nullptr;
        PlayState::webmHandler = nullptr;
        PlayState::SONG = nullptr;
        PlayState::isStoryMode = false;
        PlayState::storyWeek = 0;
        SettingsSlot::TearDown();
    }

    std::shared_ptr<PlayState> startWith(json::Value song) {
        PlayState::SONG = std::move(song);
        game = TestGame::start<PlayState>();
        return game->stateAs<PlayState>();
    }

    std::unique_ptr<TestGame> game;
    std::function<std::shared_ptr<services::WebmPlayer>()> keepPlayer;
};
