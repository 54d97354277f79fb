// GuidanceArrow: the look of the direction arrow. Its object is the solid arrow under the Helper's
// object, which turns (by heading) toward the next gate; this turns the arrow about that heading
// so that the main camera sees its face whichever way it points: pointing away from the camera it
// rises toward its tip, pointing across it stands up, pointing back at the camera it dips. The
// distance to the next gate ("85 m") is shown in a HUD text held just under the arrow.
#pragma once

#include "platform/core/component.h"

namespace eng {
class Text;
}

class GuidanceArrow : public eng::Component {
    TRACTOR_COMPONENT(GuidanceArrow)
public:
    /// Degrees the tip rises when the arrow points straight away from the camera (and dips when
    /// it points straight at it).
    float riseDegrees = 35.0f;
    /// The distance read-out on the HUD (authored, may be empty), and its place under the arrow
    /// on the screen, canvas units.
    eng::Text* distanceText = nullptr;
    eng::vec2 distanceOffset{0.0f, -90.0f};

    void afterFrame() override;
    void onDisable() override;

private:
    void showDistance(bool on, float metres);
    int shownMetres_ = -1;
};
