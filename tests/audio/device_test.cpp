/*
 * Runs playback with SDL's dummy driver and with a driver that does not exist. With a device open,
 * its thread uses up the clip; without one, audio().update() moves playback on by the time it is
 * given. SDL_AUDIODRIVER must be set before startDevice().
 */
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_test_util.h"
#include "platform/audio/audio_source.h"

using namespace eng;

// The real output path: SDL's audio thread pulls the mix while the main thread keeps queueing.
TEST_F(AudioTest, TheDummyDeviceMixesOnItsOwnThreadAndReportsClipsThatEnd) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio().startDevice());
    EXPECT_TRUE(audio().deviceOpen());
    AudioSource* s = object("Source")->add<AudioSource>();
    s->clip = "dc";  // 0.1 s
    s->play();
    // The time limit turns a clip that never ends into a failed check instead of a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (s->isPlaying() && std::chrono::steady_clock::now() < until) {
        audio().update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(s->isPlaying());
    audio().stopDevice();
    EXPECT_FALSE(audio().deviceOpen());
}

TEST_F(AudioTest, WithoutAnyDeviceTheGameCarriesOnSilently) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(audio().startDevice());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(audio().deviceOpen());
    AudioSource* s = object("Source")->add<AudioSource>();
    s->clip = "dc";
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // 0.2 s is well past the end of the 0.1 s clip.
    audio().update(0.2f);
    EXPECT_FALSE(s->isPlaying());
}
