// The facade's placement choices and the first-time rule on the saved progress.
#include "ads/ad_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/scene_object.h"
#include "platform/serializer/nrbf_record.h"
#include "state/player_data_controller.h"

namespace ads_test {
namespace {

using Fill = eng::ads::TestNetwork::Fill;

class Facade : public AdRig {
protected:
    /// Starts with nothing loaded, then fills the interstitials asked for.
    void startWith(bool staticLoaded, bool videoLoaded) {
        // Manual leaves each load pending until the test raises its event. It must be set before
        // startAds, which makes the requests.
        net->autoFill = Fill::Manual;
        startAds();
        if (staticLoaded) net->onThread([a = last(FullScreenKind::StaticInterstitial)] { a->raiseLoaded(); });
        if (videoLoaded) net->onThread([a = last(FullScreenKind::VideoInterstitial)] { a->raiseLoaded(); });
        // Delivers the raised events to the adapter; until then it does not count the ads as
        // loaded.
        pump(2);
    }
};

// One row: which interstitials are loaded, what the reset returns and how many showings each kind
// must then have.
struct Loaded {
    bool staticLoaded, videoLoaded;
    bool resetShows;
    int staticShows, videoShows;  // of ShowPlacementAdForReset
};

class FacadePlacements : public Facade, public ::testing::WithParamInterface<Loaded> {};

TEST_P(FacadePlacements, PreferTheVideoAndTheResetAsksForTheStaticOne) {
    const Loaded c = GetParam();
    startWith(c.staticLoaded, c.videoLoaded);
    EXPECT_EQ(facade->isGamePlayAdReadyToShow(), c.staticLoaded || c.videoLoaded);
    // Requested before the placement, so that there is a visible banner for it to hide.
    facade->RequestBanner();
    EXPECT_EQ(facade->ShowPlacementAdForReset(), c.resetShows);
    EXPECT_EQ(last(FullScreenKind::StaticInterstitial)->shows, c.staticShows);
    EXPECT_EQ(last(FullScreenKind::VideoInterstitial)->shows, c.videoShows);
    // The banner goes only if something was shown: with just a video loaded the reset returns
    // false and the banner stays.
    EXPECT_EQ(net->banners().at(0)->shown.load(), !c.resetShows) << "a shown placement hides the banner";
}

// The static ad decides whether the reset shows anything, and the video decides which one appears.
const Loaded placements[] = {
    {false, false, false, 0, 0},
    {false, true, false, 0, 0},  // only a video: the reset shows nothing
    {true, false, true, 1, 0},
    {true, true, true, 0, 1},  // both: the reset goes through the placement, which prefers the video
};

INSTANTIATE_TEST_SUITE_P(Loaded, FacadePlacements, ::testing::ValuesIn(placements),
                         [](const ::testing::TestParamInfo<Loaded>& info) {
                             // Gives names such as StaticNoVideo. They must differ between rows
                             // and hold letters, digits or underscores only, as GoogleTest
                             // requires.
                             return std::string(info.param.staticLoaded ? "Static" : "NoStatic") +
                                    (info.param.videoLoaded ? "Video" : "NoVideo");
                         });

TEST_F(Facade, ThePauseAdIsAlwaysTheStaticOne) {
    // Both are loaded, so the static one is a choice and not the only ad at hand.
    startWith(true, true);
    facade->RequestBanner();
    facade->ShowPauseAd();
    EXPECT_EQ(last(FullScreenKind::StaticInterstitial)->shows, 1);
    EXPECT_EQ(last(FullScreenKind::VideoInterstitial)->shows, 0);
    EXPECT_FALSE(net->banners().at(0)->shown);
}

TEST_F(Facade, TheFirstMenuVisitOfAnInstallationShowsNoInterstitial) {
    eng::SceneObject* o = eng::engine().persistentScene().createObject("Store");
    // The store is added before the facade is asked, since the first-time flag lives in its saved
    // progress.
    auto* store = o->add<PlayerDataController>();
    ASSERT_FALSE(store->playerData.isNotFirstTime);
    startWith(true, true);
    // The question has a side effect: the first one answers no, sets the flag and saves it, so the
    // same question further down gets a yes.
    EXPECT_FALSE(facade->isMenuAdReadyToShow());
    EXPECT_TRUE(store->playerData.isNotFirstTime);
    const auto bytes = eng::readFile(store->path());
    ASSERT_TRUE(bytes);
    // Decoded from the file on disk, because the flag in memory would not prove that it was saved.
    const auto saved = eng::nrbf::decode<PlayerDataSerializeable>(
        {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    EXPECT_TRUE(saved.isNotFirstTime) << "the flag survives a restart";
    EXPECT_TRUE(facade->isMenuAdReadyToShow());
    // The same rule guards the menu's interstitial itself.
    store->playerData.isNotFirstTime = false;
    // The first call uses up the first visit and shows nothing; the second one shows the video.
    facade->showChartBoostInterstial();
    EXPECT_EQ(last(FullScreenKind::VideoInterstitial)->shows, 0);
    facade->showChartBoostInterstial();
    EXPECT_EQ(last(FullScreenKind::VideoInterstitial)->shows, 1);
}

}  // namespace
}  // namespace ads_test
