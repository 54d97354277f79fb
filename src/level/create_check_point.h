// CreateCheckPoint: an authoring aid for building checkpoint chains: createObject places a copy
// of `clone` at `transformPos` under `parent`.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class CreateCheckPoint : public eng::Component {
    TRACTOR_COMPONENT(CreateCheckPoint)
public:
    eng::SceneObject* parent = nullptr;
    eng::Template clone;
    eng::Transform* transformPos = nullptr;

    void createObject();
};
