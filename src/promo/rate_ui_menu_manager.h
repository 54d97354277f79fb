// RateUIMenuManager: the two-page rate panel. The first page asks whether the player enjoys the
// game; a yes leads to the second, which offers the store page or to stop asking. Every showing
// starts on the first page. An answer for good (rated, or never again) is saved at once; closing
// without one leaves the prompt to come again. The panel acts once per showing: a second press
// in the same frame does nothing.
#pragma once

#include "platform/core/component.h"

class RateUIMenuManager : public eng::Component {
    TRACTOR_COMPONENT(RateUIMenuManager)
public:
    /// First page: does the player enjoy the game?
    eng::SceneObject* UI1 = nullptr;
    /// Second page: the rating request.
    eng::SceneObject* UI2 = nullptr;

    void onEnable() override;

    /// Yes on the first page: on to the second.
    void enjoyingGame();
    /// Closes without an answer.
    void closeRateUs();
    /// Opens the game's store page and stops asking.
    void RateUSURL();
    /// Stops asking.
    void NeverShoRateUS();

private:
    /// Closes the panel; false when it already acted in this showing.
    bool close();
    bool acted_ = false;
};
