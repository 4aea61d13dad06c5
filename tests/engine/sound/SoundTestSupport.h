#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/Mixer.h"
#include "audio/SoundCache.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"

// A headless backend whose clock the test steps; each step pulls the mixer by exactly its frames and
// then runs the sound front end's update, as a frame of the game does.
struct HeadlessSound : ::testing::Test {
    backend::HeadlessBackend* headless = nullptr;

    static constexpr const char* kTone = "tests/fixtures/sound/tone-1s.ogg";
    static constexpr const char* kBlip = "tests/fixtures/sound/blip-100ms.ogg";
    static constexpr const char* kMono = "tests/fixtures/sound/mono-22k.ogg";

    void SetUp() override {
        auto be = std::make_unique<backend::HeadlessBackend>();
        headless = be.get();
        backend::install(std::move(be));
        audio::Mixer::instance().shutdown();
        FlxG::sound.volume = 1;
        FlxG::sound.muted = false;
        logging::clearRecorded();
        logging::startRecording();
    }
    void TearDown() override {
        FlxG::sound.shutdown();
        audio::SoundCache::instance().clear();
        logging::stopRecording();
        logging::clearRecorded();
        backend::uninstall();
    }

    // Frames the headless device has pulled since it opened at clock 0.
    long long framesAt(double ms) const {
        return toInt64Safe(std::floor(ms * audio::Mixer::kSampleRate / 1000.0 + 1e-6));
    }
    void step(double seconds) {
        headless->advance(seconds);
        FlxG::sound.update(seconds);
    }
    void stepFrames(int frames, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i)
            step(dt);
    }
    static long long asFrames(double ms) {
        return toInt64Safe(std::round(ms * audio::Mixer::kSampleRate / 1000.0));
    }
};
