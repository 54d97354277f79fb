// MissionStatementController: writes the mission text of the level in play into the mission
// panel (or the free-mode invitation).
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace eng {
class Text;
}

class MissionStatementController : public eng::Component {
    TRACTOR_COMPONENT(MissionStatementController)
public:
    std::vector<eng::Text*> missionText;

    void onFirstFrame() override;
    void SetMissionText();
};
