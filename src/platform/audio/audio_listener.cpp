/*
 * Keeps a list of enabled listeners in the order they were enabled and passes the static volume
 * calls on to the audio system.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/reflect.h"

namespace eng {

namespace {
std::vector<AudioListener*>& live() {
    static std::vector<AudioListener*> l;
    return l;
}
}  // namespace

void AudioListener::reflect(Reflect<AudioListener>&) {}
TRACTOR_REGISTER(AudioListener);

void AudioListener::setVolume(float volume) { audio().setMasterVolume(volume); }
float AudioListener::volume() { return audio().masterVolume(); }

// When the front listener is disabled, the one enabled next after it takes over.
AudioListener* AudioListener::main() { return live().empty() ? nullptr : live().front(); }

void AudioListener::onEnable() {
    audio().installHooks();
    live().push_back(this);
}

void AudioListener::onDisable() { std::erase(live(), this); }

}  // namespace eng
