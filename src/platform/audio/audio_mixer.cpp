/*
 * Computes group levels in decibels and lets a mixer change them by parameter name. setFloat only
 * stores a value in a group's volume; the sound changes when the audio system next asks that group
 * for gain(), which walks up through the enclosing groups. Enabled groups are also listed
 * globally, so findLive can reach them without knowing their mixer.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace eng {

namespace {
constexpr float kSilentDb = -80.0f;
constexpr float kMaxDb = 20.0f;
}  // namespace

void AudioMixerGroup::reflect(Reflect<AudioMixerGroup>& r) { r.field("volume", &AudioMixerGroup::volume); }
TRACTOR_REGISTER(AudioMixerGroup);

namespace {
std::vector<AudioMixerGroup*>& liveGroups() {
    static std::vector<AudioMixerGroup*> groups;
    return groups;
}
}  // namespace

// Groups are appended as they are enabled, so among equal names findLive returns the one enabled
// earliest.
void AudioMixerGroup::onEnable() { liveGroups().push_back(this); }

void AudioMixerGroup::onDisable() { std::erase(liveGroups(), this); }

AudioMixerGroup* AudioMixerGroup::findLive(std::string_view name) {
    for (AudioMixerGroup* g : liveGroups())
        if (g->object().name == name) return g;
    return nullptr;
}

float AudioMixerGroup::dbToGain(float db) {
    // NaN is treated as silence so it cannot spread into the mix.
    if (std::isnan(db) || db <= kSilentDb) return 0.0f;
    // 20 dB is a factor of ten in amplitude: -20 gives 0.1, 0 gives 1, and 40 is capped at 20 and
    // gives 10.
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

AudioMixerGroup* AudioMixerGroup::parentGroup() const {
    const Transform* p = transform().parent();
    // A second group on the same object is not nested in the first.
    return p ? p->object().getInParent<AudioMixerGroup>() : nullptr;
}

float AudioMixerGroup::gain() const {
    float g = dbToGain(volume);
    // Nested levels multiply, so a group at -20 dB inside another at -20 dB gives 0.01. The walk
    // stops early at zero, since no parent can bring the sound back.
    for (const AudioMixerGroup* p = parentGroup(); p && g > 0.0f; p = p->parentGroup()) g *= dbToGain(p->volume);
    return g;
}

void ExposedParameter::reflect(Reflect<ExposedParameter>& r) {
    r.field("name", &ExposedParameter::name).field("group", &ExposedParameter::group);
}

void AudioMixer::reflect(Reflect<AudioMixer>& r) {
    r.field("exposed", &AudioMixer::exposed);
    r.op("setFloat", &AudioMixer::setFloat);
}
TRACTOR_REGISTER(AudioMixer);

bool AudioMixer::setFloat(const std::string& name, float db) {
    for (ExposedParameter& p : exposed)
        if (p.name == name) {
            // The first entry with the name decides; if its group is unset or destroyed, later
            // entries of the same name are not tried.
            if (!p.group || p.group->destroyed()) {
                logError("audio mixer '" + object().name + "': parameter '" + p.name + "' has no group");
                return false;
            }
            // NaN is handled separately because std::clamp would let it through.
            p.group->volume = std::isnan(db) ? kSilentDb : std::clamp(db, kSilentDb, kMaxDb);
            return true;
        }
    logError("audio mixer '" + object().name + "' exposes no parameter '" + name + "'");
    return false;
}

bool AudioMixer::getFloat(std::string_view name, float& db) const {
    // Unlike setFloat, passes over entries without a usable group and logs nothing; db is left
    // untouched when the result is false.
    for (const ExposedParameter& p : exposed)
        if (p.name == name && p.group && !p.group->destroyed()) {
            db = p.group->volume;
            return true;
        }
    return false;
}

AudioMixerGroup* AudioMixer::findGroup(std::string_view name) const {
    // Searches below this mixer's own object, so an equally named group of another mixer elsewhere
    // is not picked up, as it could be with findLive.
    std::vector<AudioMixerGroup*> groups;
    object().getAllInChildren(groups, true);
    for (AudioMixerGroup* g : groups)
        if (g->object().name == name) return g;
    return nullptr;
}

}  // namespace eng
