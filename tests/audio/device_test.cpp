#include <SDL.h>
#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_test_util.h"
#include "platform/audio/alsa_messages.h"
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

// alsa-lib prints its errors to the terminal by itself; the game keeps them for its log file,
// from the main thread (opening the device) and from any other (SDL's device watch).
TEST_F(AudioTest, AlsaMessagesGoToTheLogFileNotToTheTerminal) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "tractor_no_such_device", 1);
    log().clearRecent();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio().startDevice());
    std::thread([] {
        snd_pcm_t* pcm = nullptr;
        EXPECT_LT(snd_pcm_open(&pcm, "tractor_other_thread", SND_PCM_STREAM_PLAYBACK, 0), 0);
    }).join();
    logAlsaMessages();
    const std::string terminal = testing::internal::GetCapturedStderr();
    ::unsetenv("AUDIODEV");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(terminal.find("ALSA"), std::string::npos) << terminal;
    for (const char* line : {"ALSA: Unknown PCM tractor_no_such_device", "ALSA: Unknown PCM tractor_other_thread"}) {
        bool found = false;
        for (const std::string& l : log().recent()) found = found || l.rfind(line, 0) == 0;
        EXPECT_TRUE(found) << line;
    }
}
