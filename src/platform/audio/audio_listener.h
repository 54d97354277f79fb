// AudioListener: the ears of the scene, on the camera object. Spatial sources are heard from
// the first live listener. The master volume (0..1) scales every source, listener or not.
#pragma once

#include "platform/core/component.h"

namespace eng {

class AudioListener : public Component {
    TRACTOR_COMPONENT(AudioListener)
public:
    static void setVolume(float volume);
    static float volume();
    /// The listener sources are heard from: the first live one, or none.
    static AudioListener* main();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
