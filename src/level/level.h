// Level: the mission description carried by each level object of a gameplay scene (start
// marker, timing, cargo kind, pick-up flag, mission text), and its AI racers and intro cameras.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "state/m_constants.h"

namespace eng {
class AIRacer;
}

class Level : public eng::Component {
    TRACTOR_COMPONENT(Level)
public:
    /// The AI racers of a lap race in this level.
    std::vector<eng::AIRacer*> smartCarList;
    int noLaps = 0;
    /// Start marker: spawn pose and first reset point.
    eng::SceneObject* LastKnownPosition = nullptr;
    /// Intro cameras of the level.
    std::vector<eng::SceneObject*> CamerasList;
    /// Finishing durations of the AI racers, ascending (setTimesList).
    std::vector<float> timesList;
    bool isTimedMission = false;
    /// Running out of time wins instead of losing.
    bool isSurvivalMission = false;
    /// Time limit, seconds.
    float time = 0.0f;
    /// Par time, seconds: a win with every crate kept within it earns the third star; 0 for none
    /// (a survival level lasts its time out, and every crate kept earns the third star).
    float parTime = 0.0f;
    /// Next AI racer to enable (activeCars).
    int index = 0;
    MConstants::GOODS_TYPES goodType = MConstants::GOODS_TYPES::CEMENT_GOODS;
    /// The load is collected at a pick-up zone; the finish without it is a loss.
    bool isPickUpLevel = false;
    std::string MissionInfo = "Mission Statement";
    /// km/h: the top speed of any vehicle in this level, 0 for the vehicle's own. The first
    /// levels drive at a newcomer's pace, at which a firm tap of the steering keeps the load on.
    float speedLimit = 0.0f;
    /// Environment look of a mountain-series level.
    MConstants::LVL_ENV lvlEnv = MConstants::LVL_ENV::SUMMER_04;

    void onEnable() override;

    /// Shows intro camera `index` (from 1) only.
    void ActiveCamera(int index);
    /// Hides the intro cameras and releases the AI racers one by one, 1.5 s apart.
    void DeActiveCameras();
    void activeCars();
    void setTimesList();
};
