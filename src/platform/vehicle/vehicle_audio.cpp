/*
 * Finds or makes a named child holding an audio source and sets it up as a positional sound, so
 * asking again for the same name under the same owner gives back the same source.
 */
#include "platform/vehicle/vehicle_audio.h"

#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"

namespace eng {

AudioMixerGroup* VehicleAudio::outputGroup = nullptr;

AudioSource* VehicleAudio::create(SceneObject& owner, const std::string& name, const std::string& clip, bool loop,
                                  float volume) {
    Transform* t = owner.transform.find(name);
    SceneObject* holder = t ? &t->object() : nullptr;
    if (!holder) {
        // A new child needs a scene to be created in, so callers must be ready for null.
        if (!owner.scene()) return nullptr;
        holder = owner.scene()->createObject(name, &owner);
    }
    AudioSource* source = holder->get<AudioSource>();
    if (!source) {
        // Add the source while the holder is inactive, so it does not start before its clip is set.
        const bool wasActive = holder->activeSelf();
        holder->setActive(false);
        source = holder->add<AudioSource>();
        source->playOnAwake = false;
        holder->setActive(wasActive);
    }
    // Applied to reused sources as well, so a copied object ends up with the caller's clip and
    // volume.
    source->clip = clip;
    source->loop = loop;
    source->volume = volume;
    source->playOnAwake = false;
    source->spatialBlend = 1.0f;
    source->minDistance = 4.0f;
    source->maxDistance = 150.0f;
    source->output = outputGroup;
    return source;
}

}  // namespace eng
