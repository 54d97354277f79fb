// Every place the menu scene takes an address from (the menu's address settings, an ad's install
// link, the promo file's game links) opens web and store pages only: a file, a script, a share
// or a line break in the address opens nothing, whichever setting came first.
#include <gtest/gtest.h>

#include "ads/internet_check.h"
#include "ads/local_server.h"
#include "menu/main_menu_manager.h"
#include "platform/ads/house_network.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/template_library.h"
#include "platform/os/url_opener.h"
#include "promo/promo_click_controller.h"
#include "promo/promo_data_controller.h"
#include "state/m_constants.h"
#include "support/engine_fixture.h"

namespace {

TEST(HostileAddresses, OpenNothingFromAnySourceAndStorePagesOpen) {
    const std::filesystem::path dir = test_support::freshDataDir("hostile_address");
    test_support::freshEngine(test_support::gameContentDir());
    eng::setDataDir(dir);
    std::string err;
    eng::SceneObject* advertising = eng::engine().templates().get("Advertising", err);
    ASSERT_NE(advertising, nullptr) << err;
    advertising->get<InternetCheck>()->probeUrl =
        "http://127.0.0.1:" + std::to_string(ads_test::LocalServer::refusedPort()) + "/";
    ASSERT_TRUE(eng::engine().loadSceneNow("UIScene", &err)) << err;
    for (int i = 0; i < 3; ++i) eng::engine().frame(1.0f / 30.0f);
    MainMenuManager* menu = MainMenuManager::Instance;
    auto* house = dynamic_cast<eng::ads::HouseNetwork*>(eng::ads::network());
    eng::SceneObject* picture = eng::engine().find("UI/MainMenu/HouseAd");
    ASSERT_TRUE(menu && house && house->openLink && picture && PromoDataController::Instance);
    auto* promo = picture->get<PromoClickController>();
    const std::string rateUs = MConstants::RATE_US, youtube = MConstants::YOUTUBE_URL, fb = MConstants::FB_URL;

    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"smb://192.0.2.1/share", false},
        {"https://play.google.com/x\r\nwarning: forged", false},
        {"https://play.google.com/store/apps/details?id=com.greenfield.x", true},
        {"market://details?id=com.greenfield.x", true},
        {"itms-apps://itunes.apple.com/app/id1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        eng::UrlOpener::reset();
        // The settings, which once chose an allowed scheme for the whole process.
        MConstants::RATE_US = MConstants::YOUTUBE_URL = MConstants::FB_URL = c.url;
        menu->RateUs();
        menu->YoutubeSub();
        menu->FB();
        // An ad's install link, through the opener the advertising object gave the network.
        house->openLink(c.url);
        // The promo file's game links as read.
        for (auto& r : PromoDataController::Instance->playerData.PromoListList) {
            r.gameLink = c.url;
            r.isPromoClicked = false;
        }
        promo->refreshPromoData();
        ASSERT_NE(promo->promo.Id, 0);
        promo->PromoteGame();

        const std::vector<std::string> want(c.opens ? 5 : 0, c.url);
        EXPECT_EQ(eng::UrlOpener::opened(), want);
    }
    MConstants::RATE_US = rateUs, MConstants::YOUTUBE_URL = youtube, MConstants::FB_URL = fb;
    eng::UrlOpener::reset();
    test_support::endTest(dir);
}

}  // namespace
