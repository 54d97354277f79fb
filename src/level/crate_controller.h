// CrateController: one crate of a load. It registers itself with the vehicle manager and, until
// the player has been revived, loses the level when it touches ground ("Land") or water.
#pragma once

#include "platform/core/component.h"

namespace eng {
class AudioSource;
class Rigidbody;
}  // namespace eng

class CrateController : public eng::Component {
    TRACTOR_COMPONENT(CrateController)
public:
    void onFirstFrame() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    void onDestroy() override;

    /// The crate has touched the ground or water: it is off the trolley for good.
    bool fallen() const { return fallen_; }

private:
    bool fallen_ = false;
    eng::Rigidbody* body_ = nullptr;  // as registered with the vehicle manager
    eng::AudioSource* splash_ = nullptr;
};
