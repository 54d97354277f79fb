// The house-ad picture in the main menu as the player meets it: it shows a promoted game not
// clicked yet; a click marks it in the promo file, opens its store page, reports "PromoClicked"
// and shows another; once every game was clicked it stays hidden, also after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ads/internet_check.h"
#include "platform/analytics/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/scene_object.h"
#include "platform/core/template_library.h"
#include "platform/os/url_opener.h"
#include "platform/serializer/nrbf_record.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "promo/promo_click_controller.h"
#include "promo/promo_data_controller.h"
#include "support/engine_fixture.h"

namespace {

class HouseAdPicture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test_support::freshDataDir("house_ad");
        eng::UrlOpener::reset();
    }
    void TearDown() override { test_support::endTest(dir_); }

    /// A fresh process opening the menu scene (offline: the probe is off).
    PromoClickController* openMenu() {
        test_support::freshEngine(test_support::gameContentDir());
        eng::setDataDir(dir_);
        std::string err;
        eng::SceneObject* advertising = eng::engine().templates().get("Advertising", err);
        EXPECT_NE(advertising, nullptr) << err;
        if (!advertising) return nullptr;
        advertising->get<InternetCheck>()->probeUrl = InternetCheck::kOff;
        EXPECT_TRUE(eng::engine().loadSceneNow("UIScene", &err)) << err;
        for (int i = 0; i < 3; ++i) eng::engine().frame(1.0f / 30.0f);
        eng::SceneObject* house = eng::engine().find("UI/MainMenu/HouseAd");
        EXPECT_TRUE(house && house->activeInHierarchy()) << "the main menu shows the house-ad picture";
        return house ? house->get<PromoClickController>() : nullptr;
    }
    static bool pictureShown(PromoClickController* house) {
        return house->promoImage && house->promoImage->object().activeInHierarchy();
    }
    static PromoDataSrialized savedFile() {
        const auto bytes = eng::readFile(PromoDataController::Instance->path());
        if (!bytes) return {};
        return eng::nrbf::decode<PromoDataSrialized>(
            {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    }

    std::filesystem::path dir_;
};

TEST_F(HouseAdPicture, AClickThroughTheMenuMarksOpensAndMovesOnUntilEveryGameWasClicked) {
    PromoClickController* house = openMenu();
    ASSERT_NE(house, nullptr);
    ASSERT_NE(PromoDataController::Instance, nullptr);
    const auto& records = PromoDataController::Instance->playerData.PromoListList;
    ASSERT_EQ(records.size(), house->promoSpriteList.size()) << "one picture per authored promo";

    // The draws are random (with replacement), so an unclicked game can be missed now and then
    // and the picture hides; the menu shown again draws anew.
    std::set<int> clicked;
    for (int visit = 0; visit < 40 && clicked.size() < records.size(); ++visit) {
        if (pictureShown(house)) {
            const PromoDataSerializeableScript shown = house->promo;
            SCOPED_TRACE(shown.Id);
            EXPECT_EQ(clicked.count(shown.Id), 0u) << "a clicked game is never shown again";
            EXPECT_EQ(house->promoImage->sprite, house->promoSpriteList.at(shown.Id - 1));
            eng::UrlOpener::reset();
            eng::analytics().clearRecent();
            house->promoImage->object().get<eng::Button>()->click();
            clicked.insert(shown.Id);

            ASSERT_EQ(eng::UrlOpener::opened().size(), 1u);
            EXPECT_EQ(eng::UrlOpener::opened()[0], shown.gameLink);
            ASSERT_FALSE(eng::analytics().recent().empty());
            EXPECT_EQ(eng::analytics().recent().back().name, "PromoClicked");
            for (const auto& r : savedFile().PromoListList) {
                if (r.Id == shown.Id) {
                    EXPECT_TRUE(r.isPromoClicked) << "saved at once";
                }
            }
        }
        eng::SceneObject* menu = eng::engine().find("UI/MainMenu");
        menu->setActive(false);
        menu->setActive(true);
    }
    EXPECT_EQ(clicked.size(), records.size());
    EXPECT_FALSE(pictureShown(house)) << "every game clicked: the picture goes";

    // A restart reads the clicks back: the picture stays hidden.
    house = openMenu();
    ASSERT_NE(house, nullptr);
    EXPECT_FALSE(pictureShown(house));
    EXPECT_TRUE(std::all_of(PromoDataController::Instance->playerData.PromoListList.begin(),
                            PromoDataController::Instance->playerData.PromoListList.end(),
                            [](const auto& r) { return r.isPromoClicked; }));
}

}  // namespace
