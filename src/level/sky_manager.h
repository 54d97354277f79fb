// SkyManager: makes its sky material the scene's sky when enabled (a weather variant or an
// environment look carries one).
#pragma once

#include "platform/core/component.h"
#include "platform/render/material.h"

class SkyManager : public eng::Component {
    TRACTOR_COMPONENT(SkyManager)
public:
    /// The sky material (shader Sky: zenith colour, horizon colour).
    eng::Material Sky = eng::Material::defaultSky();

    void onEnable() override;
};
