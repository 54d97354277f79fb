// GhostCar: the best run of the level in play, driven alongside the player by a translucent
// tractor and trolley. It has no collider, no body and no behaviour of its own: at each physics
// step it takes the pose its recording had after the same number of steps from START (so it
// never drifts from the run it shows), and waits at the start until the player presses START.
// At each checkpoint the player passes, a read-out under the clock says how far behind (+1.3 s)
// or ahead (-0.8 s) of the ghost the player is there. A setting turns ghosts off.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "replay/recording.h"

class CheckPoint;

namespace eng {
class Text;
}

namespace replay {

class GhostCar : public eng::Component {
    TRACTOR_COMPONENT(GhostCar)
public:
    /// The settings store's key of the ghost switch (1 shows ghosts, the default; 0 does not).
    static constexpr const char* kSettingKey = "Ghosts";
    static bool shown();
    static void show(bool on);
    /// Seconds the gap read-out stays up.
    static constexpr float kGapSeconds = 3.0f;

    /// Sets the ghost of the best run of `mode` `level` in the active scene, when ghosts are on,
    /// no replay plays and the level has a best run; the ghost, or none.
    static GhostCar* spawn(MConstants::GAME_MODES mode, int level);
    /// "+1.3 s" behind, "-0.8 s" ahead.
    static std::string gapText(double seconds);

    Recording run;
    /// The trolley's ghost (a root of its own: it turns on its hitch).
    eng::SceneObject* trolley = nullptr;
    /// The read-out (on a canvas of its own) and its text.
    eng::SceneObject* gapPanel = nullptr;
    eng::Text* gapLabel = nullptr;

    /// The recorded pose shown now (index into run.poses).
    size_t shownPose() const { return shown_; }
    /// The gap at the last checkpoint, seconds (none before the first).
    double lastGap() const { return lastGap_; }

    void onEnable() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void passed(CheckPoint& checkpoint);
    void place(size_t index);

    bool started_ = false;
    size_t steps_ = 0;  // physics steps since START
    size_t shown_ = 0;
    double lastGap_ = 0.0;
    double gapUntil_ = -1.0;
    eng::Subscription passed_;
};

}  // namespace replay
