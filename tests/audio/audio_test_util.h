// Shared set-up of the audio tests: a fresh engine, no device, and a constant test clip so
// mixed sample values read directly as levels.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

class AudioTest : public ::testing::Test {
protected:
    static constexpr float kLevel = 0.5f;  // every sample of the "dc" clip

    void SetUp() override {
        eng::log().echo = false;
        eng::engine().reset();
        eng::audio().stopAll();
        eng::AudioListener::setVolume(1.0f);
        eng::audioClips().add({"dc", std::vector<float>(4800, kLevel)});
    }
    void TearDown() override {
        eng::engine().reset();
        eng::audio().stopAll();
    }

    eng::SceneObject* object(const char* name, eng::SceneObject* parent = nullptr) {
        return eng::engine().persistentScene().createObject(name, parent);
    }

    /// Sends this frame's levels and mixes `frames`; returns the left/right samples of the
    /// last buffer (after a first one that lets level changes glide in).
    std::vector<float> mixSettled(int frames = 256) {
        eng::audio().update(0.0f);
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        eng::audio().mix(out.data(), frames);
        eng::audio().mix(out.data(), frames);
        return out;
    }
};
