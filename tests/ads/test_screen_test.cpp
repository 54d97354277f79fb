// The placement controller's test screen scene: its buttons drive the controller and the time
// scale, and the no-video alert opens once and closes with its OK button.
#include "ads/ad_controller.h"
#include "ads/ad_fixture.h"
#include "ads/find_ads_plugin_folder.h"
#include "ads/plugin_call_back_manager.h"
#include "ads/plugin_references_script.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace ads_test {
namespace {

// Loads the ad test scene once and walks through it in a single test, pressing buttons by scene
// path and reading the outcome from AdConstants, the live controller and the screen's own text.
// The steps share that scene and static state, so their order matters: the screen is disabled
// last, since earlier steps still look it up.
class TestScreen : public AdRig {
protected:
    // A failed ASSERT returns from this helper only, so the calling test carries on after a wrong
    // path. The object found must carry a Button, as that is not checked.
    void click(const std::string& path) {
        eng::SceneObject* o = eng::engine().find(path);
        ASSERT_NE(o, nullptr) << path;
        o->get<eng::Button>()->click();
    }
};

TEST_F(TestScreen, ButtonsDriveTheControllerAndTheAlertClosesItself) {
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    std::string err;
    ASSERT_TRUE(eng::engine().loadSceneNow("AdTestScene", &err)) << err;
    pump(2);
    ASSERT_NE(AdController::instance, nullptr);
    ASSERT_NE(PluginReferencesScript::Instance, nullptr);
    EXPECT_EQ(PluginReferencesScript::Instance->adControllerTemplate.root, &AdController::instance->object());
    ASSERT_NE(eng::findObjectOfType<FindAdsPluginFolder>(), nullptr);
    EXPECT_NE(eng::findObjectOfType<FindAdsPluginFolder>()->object().get<AdmobAdListener>(), nullptr)
        << "the marker sits on the advertising object";
    click("TestScreen/OnHalfSummaryMenu");
    // No frame is pumped first, so the click itself must set the state.
    EXPECT_EQ(AdConstants::currentState, AdConstants::States::OnHalfSummaryMenu);
    click("TestScreen/TimeZero");
    pump(1);
    EXPECT_EQ(eng::engine().find("TestScreen/Time")->get<eng::Text>()->text, "time: 0");
    click("TestScreen/TimeOne");
    pump(1);
    EXPECT_EQ(eng::engine().find("TestScreen/Time")->get<eng::Text>()->text, "time: 1");

    // Both calls come before the next frame, so the second must not add an alert even then.
    AdController::instance->NoRewardedAdAvailable();
    AdController::instance->NoRewardedAdAvailable();
    pump(1);
    EXPECT_EQ(eng::engine().findAllWithTag("NoAdsAlert").size(), 1u) << "one alert at a time";
    eng::SceneObject* alert = eng::engine().findWithTag("NoAdsAlert");
    alert->transform.find("Panel/Ok")->object().get<eng::Button>()->click();
    pump(1);
    EXPECT_EQ(eng::engine().findWithTag("NoAdsAlert"), nullptr);
    EXPECT_NE(eng::engine().find("TestScreen"), nullptr) << "only the dialog closed";

    AdConstants::sawRewardedAd = true;
    AdController::instance->GaveReward();
    // Compares the total, not the increase, so an earlier payout would break it.
    EXPECT_EQ(eng::findObjectOfType<PluginCallBackManager>()->coins, 20);
    EXPECT_FALSE(AdConstants::sawRewardedAd);

    // The screen's listeners hold all four slots until they are disabled.
    eng::Signal<>* slots[] = {&AdController::loadNextScene, &AdController::gaveRewardMethod,
                              &AdController::noRewardedVideoMethod, &AdController::cancelRewardedAdMethod};
    for (eng::Signal<>* slot : slots) EXPECT_TRUE(slot->hasSubscribers());
    // The slots are static and outlive the screen; with no pump after this, setActive itself must
    // unsubscribe.
    eng::engine().find("TestScreen")->setActive(false);
    for (eng::Signal<>* slot : slots) EXPECT_FALSE(slot->hasSubscribers());
}

}  // namespace
}  // namespace ads_test
