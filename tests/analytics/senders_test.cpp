// The analytics senders: the helper sends what it is given, the plug-in's dispatcher follows its
// back-end choice (reset to the engine's on every enable), and both live on as one persistent
// copy however often their scene loads.
#include "analytics/custom_event_script.h"
#include "analytics/orlu_analysis_manager.h"
#include "analytics_fixture.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/os/app_version.h"

namespace {

// Tests call load() first and then talk to the two singletons; what reached the engine is read
// back through names() or the recorded parameters, oldest event first.
class Senders : public AnalyticsTest {
protected:
    void load(const char* scene) {
        std::string err;
        // load() has to return void, because ASSERT_TRUE reports a failure by returning from the
        // function it stands in.
        ASSERT_TRUE(eng::engine().loadSceneNow(scene, &err)) << err;
        eng::engine().frame(1.0f / 30.0f);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : eng::analytics().recent()) n.push_back(e.name);
        return n;
    }
};

TEST_F(Senders, OneSenderOfEachKindOutlivesEveryLoadOfItsScene) {
    load("analytics_senders");
    CustomEventScript* helper = CustomEventScript::instance;
    OrluAnalysisManager* dispatcher = OrluAnalysisManager::Instance;
    // Both pointers are kept for comparison after the later loads and are dereferenced below, so a
    // null has to end the test here.
    ASSERT_TRUE(helper && dispatcher);
    // An unrelated scene comes first, then the senders' own scene twice: the copies must survive
    // losing their scene and also win over the ones a new load brings.
    load("render_empty");
    load("analytics_senders");
    load("analytics_senders");
    EXPECT_EQ(CustomEventScript::instance, helper);
    EXPECT_EQ(OrluAnalysisManager::Instance, dispatcher);
    EXPECT_TRUE(helper->object().persistent());
    // The pointer checks above would still pass with a second, idle copy in the world; the counts
    // rule that out.
    EXPECT_EQ(eng::findObjectsOfType<CustomEventScript>().size(), 1u);
    EXPECT_EQ(eng::findObjectsOfType<OrluAnalysisManager>().size(), 1u);

    helper->AddCustomEvent("SelectEnviroment", {{"Enviroment", "2"}});
    ASSERT_EQ(eng::analytics().recent().size(), 1u);
    EXPECT_EQ(eng::analytics().recent()[0].params, (eng::AnalyticsParams{{"Enviroment", "2"}}));
}

TEST_F(Senders, EnablingSelectsTheEngineBackEndWhateverWasAuthored) {
    load("analytics_senders");  // authored NONE
    OrluAnalysisManager& d = *OrluAnalysisManager::Instance;
    // The scene says NONE, so finding ENGINE here means that enabling overwrote the authored
    // value.
    EXPECT_EQ(d.analyticsType, OrluAnalysisManager::AnalyticsType::ENGINE);
    d.AdAnalysis("ADMOB_STATIC");
    ASSERT_EQ(names(), std::vector<std::string>{"Ads_Analysis"});
    // The application version is the key of the parameter and the ad's name is its value, not the
    // other way round.
    EXPECT_EQ(eng::analytics().recent()[0].params, (eng::AnalyticsParams{{eng::applicationVersion(), "ADMOB_STATIC"}}));

    // A choice made at run time is lost in the same way: switching the object off and on enables
    // the component again, which puts ENGINE back.
    d.analyticsType = OrluAnalysisManager::AnalyticsType::NONE;
    d.object().setActive(false);
    d.object().setActive(true);
    EXPECT_EQ(d.analyticsType, OrluAnalysisManager::AnalyticsType::ENGINE);
}

// One row of the table below. Two flags are needed because silence has two forms: FIREBASE and
// FACEBOOK neither send nor log, while NONE logs that nothing was sent.
struct BackEnd {
    OrluAnalysisManager::AnalyticsType type;
    bool sends;
    bool logsNone;
};

class BackEnds : public Senders, public ::testing::WithParamInterface<BackEnd> {};

TEST_P(BackEnds, OnlyTheEngineBackEndSendsAndOnlyNoneSaysSo) {
    load("analytics_senders");
    OrluAnalysisManager& d = *OrluAnalysisManager::Instance;
    // Set before load(), the type would be reset to ENGINE and each row would test the same back
    // end.
    d.analyticsType = GetParam().type;  // set after enabling
    d.AdAnalysis("ADMOB_REWARDED");
    d.miniEvents("Opened");
    if (GetParam().sends) {
        EXPECT_EQ(names(), (std::vector<std::string>{"Ads_Analysis", "Mini_Events"}));
        EXPECT_EQ(eng::analytics().recent()[1].params, (eng::AnalyticsParams{{"Events", "Opened"}}));
    } else {
        EXPECT_TRUE(names().empty());
    }
    EXPECT_EQ(logged("No analytics sent"), GetParam().logsNone);
}

INSTANTIATE_TEST_SUITE_P(Types, BackEnds,
                         ::testing::Values(BackEnd{OrluAnalysisManager::AnalyticsType::ENGINE, true, false},
                                           BackEnd{OrluAnalysisManager::AnalyticsType::FIREBASE, false, false},
                                           BackEnd{OrluAnalysisManager::AnalyticsType::FACEBOOK, false, false},
                                           BackEnd{OrluAnalysisManager::AnalyticsType::NONE, false, true}));

// Despite the method's name, the argument false is what stops the clock, and true sets it running
// again at normal speed.
TEST_F(Senders, HidingTheGameStopsTime) {
    load("analytics_senders");
    OrluAnalysisManager::Instance->OnHideGame(false);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    OrluAnalysisManager::Instance->OnHideGame(true);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

}  // namespace
