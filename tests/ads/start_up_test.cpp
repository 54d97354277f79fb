// The connectivity probe against a local server and its address setting, the SDK start-up, the
// banner backdrop and the menu's native slot.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ads/ad_fixture.h"
#include "ads/bg_manager.h"
#include "ads/custom_native_controller.h"
#include "platform/ads/ad_sdk.h"
#include "platform/analytics/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/os/app_version.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

namespace ads_test {
namespace {

// Counts the recent log lines that contain `line` anywhere, so text around it does not matter.
// Comparing with an exact number also catches a message logged twice.
int countLog(const std::string& line) {
    const auto& r = eng::log().recent();
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; }));
}

class StartUp : public AdRig {};

// Each case gets a new rig and its own probe, pumps frames until the probe is done, then checks
// the verdict in every place it goes: the probe's fields, the rate-menu switch, the log and the
// analytics event.
TEST_F(StartUp, TheProbeDecidesOnlineOnlyOnATimelyGoodAnswer) {
    struct Case {
        const char* name;
        int status;    // 0: nothing listens; -1: not a web address; -2: the probe is off
        double delay;  // seconds before the server answers
        bool online;
        // A fragment of the message. "onnect" and "imed out" leave out the first letter, so its
        // case does not matter.
        const char* reason = "";  // in the line after "------No Internet------"
        size_t bodyBytes = 2;
    };
    // The 7 s answer has to come after the probe has given up. The large page is (3 << 20) / 2 =
    // 1572864 bytes, one and a half MiB, and must still count as online.
    const Case cases[] = {
        {"200", 200, 0.0, true},
        {"error status", 503, 0.0, false, "HTTP 503"},
        {"refused port", 0, 0.0, false, "onnect"},
        {"answer after 7 s", 200, 7.0, false, "imed out"},
        {"not a web address", -1, 0.0, false, "not an http or https address"},
        {"a page over 1 MiB", 200, 0.0, true, "", (size_t{3} << 20) / 2},
        {"off", -2, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Declared outside the branches so that the server lives until the checks are done. Its
        // destructor cuts a running delay short, so the 7 s case does not wait for the answer.
        std::unique_ptr<LocalServer> local;
        std::string url;
        if (c.status > 0) {
            local = std::make_unique<LocalServer>(c.status, std::string(c.bodyBytes, 'k'), c.delay);
            url = local->url();
        } else if (c.status == -2) {
            url = InternetCheck::kOff;
        } else if (c.status < 0) {
            url = "file:///etc/hostname";  // the probe only ever speaks http or https
        } else {
            // Nothing listens on this port, so the connection is refused at once instead of timing
            // out.
            url = "http://127.0.0.1:" + std::to_string(LocalServer::refusedPort()) + "/";
        }
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Advertising");
        // Kept inactive until the address is set and the other components are added, so the probe
        // cannot start on its default address or without them.
        o->setActive(false);
        auto* probe = o->add<InternetCheck>();
        probe->probeUrl = url;
        o->add<MediationInitialization>();
        o->add<AdmobAdListener>();
        o->setActive(true);
        const uint64_t framesBefore = eng::engine().frameCount;
        // The limit is high because the slow case depends on real time, not on a number of frames.
        ASSERT_TRUE(pumpUntil([&] { return !probe->probing(); }, 20000));
        EXPECT_EQ(probe->isInternetAvailable, c.online);
        EXPECT_EQ(AdConstants::shouldShowRateMenu, c.online);
        EXPECT_EQ(countLog(c.online ? "------Internet Available------" : "------No Internet------"), 1);
        EXPECT_EQ(countLog("Connectivity probe off"), c.status == -2 ? 1 : 0);
        // When the probe is off there is no failure to explain; its own log line is checked above.
        if (!c.online && c.status != -2) {
            // The reason follows on a line of its own.
            const auto& r = eng::log().recent();
            const auto at = std::find(r.begin(), r.end(), "------No Internet------");
            ASSERT_NE(at, r.end());
            ASSERT_NE(std::next(at), r.end());
            // rfind with position 0 can match only at the start of the line, so a result of 0
            // means that the line begins with this text.
            EXPECT_EQ(at[1].rfind("The connectivity probe of " + url + " failed: ", 0), 0u) << at[1];
            EXPECT_NE(at[1].find(c.reason), std::string::npos) << at[1];
        }
        // Exactly one of the two flags is up: mediation when online, the ad controller when not.
        EXPECT_EQ(probe->initializeMediation, c.online);
        EXPECT_EQ(probe->initializeAdController, !c.online);
        // Stops the test here if nothing was sent, since back() on an empty list is undefined.
        ASSERT_FALSE(eng::analytics().recent().empty());
        const eng::AnalyticsEvent& sent = eng::analytics().recent().back();
        EXPECT_EQ(sent.name, "Ads_Analysis");
        // The version is the parameter's key and the verdict its value.
        EXPECT_EQ(sent.params,
                  (eng::AnalyticsParams{{eng::applicationVersion(), c.online ? "Net_True" : "Net_False"}}));
        if (c.delay > 0) {
            // The menu kept drawing while the probe waited for its time-out.
            EXPECT_GT(eng::engine().frameCount - framesBefore, 100u);
            // A probe that timed out is not tried again within the case.
            EXPECT_EQ(local->requests(), 1);
        }
    }
}

TEST(ProbeAddress, IsASettingThatTheEnvironmentOverrides) {
    const char* outer = std::getenv("TRACTOR_PROBE_URL");  // CTest runs every test with it off
    // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer from
    // getenv.
    const std::string kept = outer ? outer : "";
    // Unset and empty are separate cases that both give the default address; "off" gives the
    // constant that disables the probe.
    const struct {
        const char* env;  // nullptr: not set
        const char* url;
    } cases[] = {{nullptr, "https://example.com/"},
                 {"", "https://example.com/"},
                 {"http://127.0.0.1:8765/", "http://127.0.0.1:8765/"},
                 {"off", InternetCheck::kOff}};
    for (const auto& c : cases) {
        if (c.env)
            ::setenv("TRACTOR_PROBE_URL", c.env, 1);
        else
            ::unsetenv("TRACTOR_PROBE_URL");
        // A new object for each case, since the address is settled by the time the constructor
        // returns.
        EXPECT_EQ(InternetCheck().probeUrl, c.url) << (c.env ? c.env : "(not set)");
    }
    // `outer` is only tested for null here, never read through; the value comes from the copy.
    if (outer)
        ::setenv("TRACTOR_PROBE_URL", kept.c_str(), 1);
    else
        ::unsetenv("TRACTOR_PROBE_URL");
}

// First no adapter is ready, so nothing may load. Then, on a new rig, the adapter is ready and a
// second good probe must not start the SDK again.
TEST_F(StartUp, TheSdkStartsOnceAndLoadsOnlyWhenAnAdapterIsReady) {
    // Filled in before startAds(), which brings the status to the game.
    net->status.adapters = {{"HouseAdapter", eng::ads::AdapterState::NotReady},
                            {"Other", eng::ads::AdapterState::NotReady}};
    // What a server's broken answer says comes with its bytes: they cannot start a forged line.
    net->status.descriptions = {{"HouseAdapter",
                                 "creatives.json: creative 0 has no id or no title; "
                                 "ad server http://127.0.0.1/: not valid JSON ('\r\nerror: x')"}};
    startAds();
    EXPECT_EQ(countLog("Adapter: HouseAdapter not ready."), 1);
    // The doubled backslashes stand for literal ones: the log must show \x0d\x0a as printable text
    // where the description had a real line break.
    EXPECT_EQ(countLog("Adapter: HouseAdapter: creatives.json: creative 0 has no id or no title; ad server "
                       "http://127.0.0.1/: not valid JSON ('\\x0d\\x0aerror: x')"),
              1)
        << "and why";
    EXPECT_FALSE(MediationInitialization::Instance->isMediationInitialized);
    EXPECT_TRUE(net->banners().empty());
    EXPECT_EQ(countLog("------Admob Initialized Successful------"), 0);

    // The new rig also drops the statuses set above, so HouseAdapter reports ready again.
    TearDown();
    SetUp();
    startAds();
    // The two spaces are part of the logged text; with one, the search would find nothing.
    EXPECT_EQ(countLog("Adapter: HouseAdapter  ready."), 1);
    EXPECT_EQ(countLog("------Admob Initialized Successful------"), 1);
    EXPECT_FALSE(net->banners().empty());
    // A second good probe does not start the SDK again.
    InternetCheck::Instance->CheckInternetAvailablity();
    pumpUntil([] { return !InternetCheck::Instance->probing(); });
    // A few more frames give an unwanted second start the time to show up in the log.
    pump(4);
    // One start against two good probes: the next count proves that the second probe really
    // finished.
    EXPECT_EQ(countLog("------Initializing Admob------"), 1);
    EXPECT_EQ(countLog("------Internet Available------"), 2);
}

// With mediation switched off, the success line must still appear and a rewarded ad must still be
// requested, so loading does not hang on the SDK start.
TEST_F(StartUp, WithoutMediationLoadingStartsAtOnce) {
    startAds(true, [](eng::SceneObject& o) { o.get<MediationInitialization>()->shouldInitializeMediation = false; });
    EXPECT_EQ(countLog("------Admob Initialized Successful------"), 1);
    EXPECT_FALSE(net->ads(FullScreenKind::Rewarded).empty());
}

class Backdrop : public AdRig {
protected:
    // Builds a canvas with one rectangle per slot and activates it only when BgManager has all
    // three. The caller destroys the object if it needs more than one in a test.
    BgManager* make() {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Backdrop");
        o->setActive(false);
        o->add<eng::Canvas>();
        // The order matters: the children are fetched by index below, 0 for Top, 1 for TopRight
        // and 2 for Native.
        for (const char* n : {"Top", "TopRight", "Native"}) {
            eng::SceneObject* p = eng::engine().persistentScene().createObject(n, o);
            p->add<eng::UIRect>();
        }
        auto* bg = o->add<BgManager>();
        bg->rectTransformTop = o->transform.children()[0]->object().get<eng::UIRect>();
        bg->rectTransformTopRight = o->transform.children()[1]->object().get<eng::UIRect>();
        bg->rectTransformBottomLeftNative = o->transform.children()[2]->object().get<eng::UIRect>();
        o->setActive(true);
        return bg;
    }
};

// Sets a screen size per case, checks the density that follows from it, then checks how much
// larger than the ad the backdrop becomes.
TEST_F(Backdrop, MarginsFollowTheScreenDensity) {
    struct Case {
        int screenShortSide;  // pixels; the desktop counts its shorter side as 720 units
        int dpi;
        int extraW, extraH;
    };
    // The density is the short side times 160 / 720, so 1440 gives 320. The margin is 50 by 10 at
    // 160 dpi, 100 by 20 from 240 to 400, and 150 by 30 at 480.
    const Case cases[] = {
        {1440, 320, 100, 20}, {1080, 240, 100, 20}, {1800, 400, 100, 20}, {2160, 480, 150, 30}, {720, 160, 50, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Multiplying before dividing keeps the integer width exact: 1440 * 16 / 9 = 2560.
        eng::graphics().setScreenSize(c.screenShortSide * 16 / 9, c.screenShortSide);
        EXPECT_NEAR(eng::ads::screenDpi(), float(c.dpi), 0.01f);
        BgManager* bg = make();
        bg->SetPosition(640, 100, eng::ads::AdPosition::Top);
        const eng::vec2 size = bg->rectTransformTop->screenRect().size();
        // At 320 dpi the 640 by 100 banner gets a backdrop of 740 by 120.
        EXPECT_NEAR(size.x, 640.0f + c.extraW, 0.5f);
        EXPECT_NEAR(size.y, 100.0f + c.extraH, 0.5f);
        EXPECT_GE(countLog("Screen.dpi " + std::to_string(c.dpi)), 1);
        EXPECT_TRUE(bg->rectTransformTop->object().activeSelf());
        EXPECT_FALSE(bg->rectTransformTopRight->object().activeSelf());
        bg->SetNativePosition(600, 500, eng::ads::AdPosition::BottomLeft);
        EXPECT_TRUE(bg->rectTransformBottomLeftNative->object().activeSelf());
        EXPECT_TRUE(bg->rectTransformTop->object().activeSelf()) << "the native backdrop leaves the banner's alone";
        // Hides the banner's backdrop only; the native one has to stay up.
        bg->HideBg();
        EXPECT_FALSE(bg->rectTransformTop->object().activeSelf());
        EXPECT_TRUE(bg->rectTransformBottomLeftNative->object().activeSelf());
        // Each case builds its own backdrop, so this one is removed and a frame is run before the
        // next is made.
        eng::engine().destroy(&bg->object());
        pump(1);
    }
    // The screen size is global and would otherwise carry over into later tests.
    eng::graphics().reset();
}

TEST_F(Backdrop, RemoveAdsShowsNoBackdrop) {
    startAds(true, [](eng::SceneObject& o) { o.get<AdsManager>()->removeAds = true; });
    BgManager* bg = make();
    bg->SetPosition(640, 100, eng::ads::AdPosition::TopRight);
    EXPECT_FALSE(bg->rectTransformTopRight->object().activeSelf());
    EXPECT_FALSE(bg->rectTransformTop->object().activeSelf());
    // The position is still recorded although nothing is shown.
    EXPECT_EQ(bg->currentPosition, eng::ads::AdPosition::TopRight);
    // The facade's switch: no native banner, no static interstitial reported.
    facade->ShowHideNativeAd(true);
    EXPECT_TRUE(net->banners().empty());
    EXPECT_FALSE(facade->IsInterstitialAvailable());
}

// Opening the panel must hide the banner and show the loaded native ad, or else the house panel,
// or neither if ads were removed by purchase. Closing it must bring the banner back.
TEST_F(Backdrop, TheNativeSlotShowsTheSdkBannerOrTheHousePanel) {
    struct Case {
        const char* name;
        bool nativeLoaded, removeAdsBought, housePanel;
    };
    const Case cases[] = {
        {"native loaded", true, false, false},
        {"no native", false, false, true},
        {"no native, ads removed", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        eng::SceneObject* store = eng::engine().persistentScene().createObject("Store");
        // The purchase is in place before the ads start.
        store->add<PlayerDataController>()->playerData.isRemoveAds = c.removeAdsBought;
        startAds();
        // The rig's banners come in request order: 0 is the ordinary banner, 1 the native one.
        // at() throws if either is missing.
        auto native = net->banners().at(1);
        if (c.nativeLoaded) {
            // The event is raised through the network's thread, and the two frames after it let
            // the game take it in.
            net->onThread([native] { native->raiseLoaded(); });
            pump(2);
        }
        auto banner = net->banners().at(0);
        // The banner has to be up first, or its hiding by the panel would prove nothing.
        facade->RequestBanner();
        EXPECT_TRUE(banner->shown);
        eng::SceneObject* panel = eng::engine().persistentScene().createObject("Panel");
        // Inactive until CustomNativeAd is set, because activating the panel triggers the swap.
        panel->setActive(false);
        eng::SceneObject* house = eng::engine().persistentScene().createObject("House", panel);
        panel->add<CustomNativeController>()->CustomNativeAd = house;
        panel->setActive(true);
        EXPECT_FALSE(banner->shown) << "the banner never covers the panel";
        EXPECT_EQ(native->shown.load(), c.nativeLoaded);
        EXPECT_EQ(house->activeSelf(), c.housePanel);
        // Deactivating the panel undoes the swap, whichever of the three cases ran.
        panel->setActive(false);
        EXPECT_FALSE(native->shown);
        EXPECT_TRUE(banner->shown);
    }
}

}  // namespace
}  // namespace ads_test
