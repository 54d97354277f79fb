// HouseAdScreen: how the house network's ads look. It keeps one overlay canvas above the game's
// own (a persistent object), rebuilds its contents when what is on screen changes and updates
// the countdowns and progress bars every frame. Its buttons are the player's side of the ads:
// close or skip, the call to action, a tap on a banner; under a full-screen ad, Escape and a
// controller's Back close it too, once it may be closed.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace eng::ads {

class HouseNetwork;

class HouseAdScreen : public Component {
    TRACTOR_COMPONENT(HouseAdScreen)
public:
    /// Main thread, once a frame: brings the overlay in step with the network.
    static void sync(HouseNetwork& net);

    void Close();
    void Install();
    void TapBanner(int index);
    void onDestroy() override;

private:
    friend class HouseNetwork;
    void rebuild(HouseNetwork& net);
    void update(HouseNetwork& net);

    HouseNetwork* network_ = nullptr;
    std::string shown_;  // what the built contents show
    SceneObject* content_ = nullptr;
    std::vector<const void*> bannerIds_;
    Text* countdown_ = nullptr;
    Image* closeIcon_ = nullptr;
    Image* closeRing_ = nullptr;
    Image* progress_ = nullptr;
    Text* rewardLabel_ = nullptr;
    Image* rewardIcon_ = nullptr;
    SceneObject* hero_ = nullptr;
};

}  // namespace eng::ads
