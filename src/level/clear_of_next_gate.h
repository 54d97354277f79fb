// ClearOfNextGate: keeps a HUD notice (the wrong-way banner) off the next gate. While the notice
// shows it sits at its authored place, unless the main camera sees the next checkpoint's gate
// there: then it moves to otherPlace, so the gate the player is told to find stays in sight.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

class ClearOfNextGate : public eng::Component {
    TRACTOR_COMPONENT(ClearOfNextGate)
public:
    /// The notice's UIRect.anchoredPosition when the gate is drawn at its authored place.
    eng::vec2 otherPlace{0.0f};

    void onCreate() override;
    void onFrame() override;

private:
    /// The next gate, as the main camera draws it, covers part of `notice` (screen pixels).
    bool gateDrawnOver(const eng::ScreenRect& notice) const;

    eng::vec2 place_{0.0f};  // the authored anchoredPosition
};
