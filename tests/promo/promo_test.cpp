// Cross-promotion: the catalogue's buttons and cards, the promo click file and the house-ad
// picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/analytics/analytics.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/os/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "promo/cross_promotion.h"
#include "promo/more_games.h"
#include "promo/promo_button.h"
#include "promo/promo_click_controller.h"
#include "promo/promo_controller.h"
#include "promo/promo_data.h"
#include "promo/promo_data_controller.h"
#include "support/engine_fixture.h"

namespace {

// Drives the promotion components on objects built in code in the persistent scene, then checks
// the picture shown, the store link opened and the file written. Catalogue tests fill a
// PromoController, whose static instance buttons and cards read. Click-record tests activate a
// PromoDataController, which works on a file in the test's own data folder. Links are judged
// through the list UrlOpener keeps. Data has to be in place before its reader runs, so most
// helpers build the object inactive and switch it on last.
const char* kPrefix = "https://play.google.com/store/apps/details?id=";

class Promo : public ::testing::Test {
protected:
    // The log, the analytics list and the random generator are shared by the whole process, so
    // each test starts by clearing or seeding them. The fixed seed makes the draws repeat from run
    // to run.
    void SetUp() override {
        eng::engine().reset();
        eng::log().echo = false;
        eng::log().clearRecent();
        eng::analytics().clearRecent();
        eng::Random::seed(11);
        dir_ = test_support::freshDataDir("promo");
    }
    void TearDown() override { test_support::endTest(dir_); }
    // Call this before button(): a button picks its game during the frame that button() runs, and
    // the list must be filled by then.
    PromoController* catalogue(std::vector<AdsList> games) {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Catalogue");
        auto* c = o->add<PromoController>();
        c->adsList = std::move(games);
        return c;
    }
    // A game that is not wide keeps a default RectangleIcon, which is how the catalogue marks a
    // missing wide picture. The two sprites differ, so a test can tell which one a button took.
    static AdsList game(const std::string& id, bool wide) {
        AdsList g;
        g.Name = id;
        g.BundleId = "com.greenfield." + id;
        g.Icon = {"Star", {1, 1, 1, 1}};
        if (wide) g.RectangleIcon = {"Rounded", {0.2f, 0.5f, 0.2f, 1}};
        return g;
    }
    PromoDataController* store(std::vector<PromoDataScript> defaults) {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("PromoStore");
        // The object stays inactive until the default records and defaultPlayerDataObject are set,
        // so the controller finds both when it is switched on. Activation also writes the promo
        // file if there is none.
        o->setActive(false);
        o->add<PromoData>()->PromoListList = std::move(defaults);
        auto* s = o->add<PromoDataController>();
        s->defaultPlayerDataObject = o;
        o->setActive(true);
        return s;
    }
    PromoButton* button(bool wide, int adId) {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("PromoButton");
        o->setActive(false);
        o->add<eng::Image>();
        o->add<eng::Button>();
        auto* b = o->add<PromoButton>();
        b->myIconImage = o->get<eng::Image>();
        b->RectangleIcon = wide;
        b->adId = adId;
        o->setActive(true);
        // One frame lets the button start and choose a game, so callers can read randomIndex and
        // bundleID at once.
        eng::engine().frame(1.0f / 30.0f);
        return b;
    }
    std::filesystem::path dir_;
};

// Id 2 appears twice on purpose, to show that a click marks duplicates too. The order matters as
// well: the record for Id n can be found at index n - 1, which the house-ad test uses to look up
// the link.
const std::vector<PromoDataScript> kDefaults = {{1, std::string(kPrefix) + "com.greenfield.farmtruck", false},
                                                {2, std::string(kPrefix) + "com.greenfield.snowplough", false},
                                                {2, std::string(kPrefix) + "com.greenfield.snowplough", false}};

TEST_F(Promo, AButtonShowsAGameOpensItsStorePageAndShowsAnotherLater) {
    catalogue({game("farmtruck", false), game("snowplough", true), game("mountainbus", false)});
    struct Case {
        const char* name;
        bool wide;
        int adId;
        std::vector<int> allowed;  // indices it may show
        int keptAdId;              // -2: any valid index
    };
    // The catalogue has indices 0 to 2 and only index 1 has a wide picture, so the wide case
    // allows just that one. An adId of -1 asks for a random game and stays -1, while 7 lies past
    // the end and must be replaced.
    const Case cases[] = {
        {"random icon", false, -1, {0, 1, 2}, -1},
        {"wide picture only among those that have one", true, -1, {1}, -1},
        {"fixed game", false, 2, {2}, 2},
        {"fixed game past the list switches and keeps it", false, 7, {0, 1, 2}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromoButton* b = button(c.wide, c.adId);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), b->randomIndex), c.allowed.end()) << b->randomIndex;
        // For the adId of 7, the button draws a valid index and stores it in adId, so the two must
        // agree whichever game was drawn.
        if (c.keptAdId == -2) {
            EXPECT_EQ(b->adId, b->randomIndex);
            EXPECT_LT(b->adId, 3);
        } else {
            EXPECT_EQ(b->adId, c.keptAdId);
        }
        const AdsList& shown = PromoController::instance->adsList[b->randomIndex];
        EXPECT_EQ(b->bundleID, shown.BundleId);
        EXPECT_EQ(b->myIconImage->sprite, c.wide ? shown.RectangleIcon : shown.Icon);
        // Emptying the list here means the count below covers this click alone, not those of
        // earlier cases.
        eng::UrlOpener::reset();
        b->button->click();
        ASSERT_EQ(eng::UrlOpener::opened().size(), 1u);
        EXPECT_EQ(eng::UrlOpener::opened()[0], kPrefix + shown.BundleId);
        EXPECT_TRUE(b->isInvoking("Setup"));
        // The click leaves a delayed Setup call pending. Advancing 2.1 s has to be enough for it
        // to run, so a longer delay in the button would fail here.
        eng::engine().advance(2.1);
        EXPECT_FALSE(b->isInvoking("Setup")) << "it showed the next game";
        // The frame after destroy lets the removal take effect before the next case builds its
        // button.
        eng::engine().destroy(&b->object());
        eng::engine().frame(1.0f / 30.0f);
    }
}

TEST_F(Promo, AButtonWithNothingToShowNeitherHangsNorShowsAWrongPicture) {
    catalogue({game("farmtruck", false), game("mountainbus", false)});
    // Both games lack a wide picture, so a draw repeated until it met one would never end.
    PromoButton* wide = button(true, -1);  // none has a wide picture: the icon stands in
    EXPECT_EQ(wide->myIconImage->sprite, PromoController::instance->adsList[wide->randomIndex].Icon);
    PromoController::instance->adsList.clear();
    // Setup is called directly, with the list now empty. It must switch the image off and clear
    // the old bundleID, or the click below would still open the previous game's page.
    wide->Setup();
    EXPECT_FALSE(wide->myIconImage->enabled());
    EXPECT_TRUE(wide->bundleID.empty());
    eng::UrlOpener::reset();
    wide->OnButtonClick();
    EXPECT_TRUE(eng::UrlOpener::opened().empty());
}

TEST_F(Promo, StorePagesOpenOnlyForPackageNames) {
    eng::SceneObject* o = eng::engine().persistentScene().createObject("MoreGames");
    auto* more = o->add<MoreGames>();
    // Apart from the empty string, each of these holds a character that has no place in a package
    // name: a slash, a space, a colon or a question mark.
    for (const char* bad : {"", "com.x/../../etc", "com.x y", "javascript:alert(1)", "com.x?ref=1&y"})
        more->oNMoreGames(bad);
    EXPECT_TRUE(eng::UrlOpener::opened().empty());
    // The underscore and the digit are legal in a package name, so this guards against a check
    // that is too strict.
    more->oNMoreGames("com.greenfield.ferry_captain2");
    ASSERT_EQ(eng::UrlOpener::opened().size(), 1u);
    EXPECT_EQ(eng::UrlOpener::opened()[0], std::string(kPrefix) + "com.greenfield.ferry_captain2");
}

TEST_F(Promo, TheFirstStartWritesThePromoFileAndClicksSurviveARestart) {
    PromoDataController* s = store(kDefaults);
    ASSERT_TRUE(std::filesystem::exists(s->path()));
    EXPECT_EQ(s->path(), eng::dataDir().string() + "/Promodata.Gd");
    ASSERT_EQ(s->playerData.PromoListList.size(), 3u);
    s->playerData.PromoListList[0].isPromoClicked = true;
    s->Save();
    eng::engine().reset();
    // With empty defaults, the three records can only come from the file saved before the reset.
    PromoDataController* again = store({});
    EXPECT_TRUE(again->playerData.PromoListList[0].isPromoClicked);
    EXPECT_EQ(again->playerData.PromoListList.size(), 3u) << "read from the file, not the defaults";
}

TEST_F(Promo, ADamagedPromoFileIsKeptAsideAndRebuilt) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"garbage", "not a promo file"},
        {"empty", ""},
        {"truncated", std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff", 9)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        eng::engine().reset();
        // Wiping the folder removes the previous case's .damaged copy, so the check below can only
        // find one made in this pass.
        std::filesystem::remove_all(dir_);
        eng::setDataDir(dir_);
        ASSERT_TRUE(eng::writeFileAtomic(eng::dataDir().string() + "/Promodata.Gd", bytes));
        PromoDataController* s = store(kDefaults);
        EXPECT_EQ(s->playerData.PromoListList.size(), 3u);
        EXPECT_TRUE(std::filesystem::exists(s->path().string() + ".damaged"));
        EXPECT_EQ(eng::readFile(s->path().string() + ".damaged"), bytes);
        bool said = false;
        for (const auto& l : eng::log().recent()) said |= l.find("The promo file") != std::string::npos;
        EXPECT_TRUE(said);
    }
}

TEST_F(Promo, ThePictureShowsUnclickedGamesAndAClickMarksEveryRecordOfIt) {
    PromoDataController* s = store(kDefaults);
    eng::SceneObject* o = eng::engine().persistentScene().createObject("HouseAd");
    o->setActive(false);
    eng::SceneObject* pic = eng::engine().persistentScene().createObject("Picture", o);
    auto* img = pic->add<eng::Image>();
    auto* house = o->add<PromoClickController>();
    house->promoImage = img;
    house->promoSpriteList = {{"Crate", {}}, {"Flag", {}}};
    o->setActive(true);
    ASSERT_TRUE(pic->activeSelf());
    // The Id is copied because PromoteGame draws another game and so changes house->promo.
    const int shown = house->promo.Id;
    ASSERT_TRUE(shown == 1 || shown == 2);
    // Sprites are matched by Id, counted from 1: Id 2 takes promoSpriteList[1].
    EXPECT_EQ(img->sprite, house->promoSpriteList[shown - 1]);
    house->PromoteGame();
    // If Id 2 was shown, both of its records must be marked. With one left unclicked, the same
    // game could be drawn again.
    for (const auto& r : s->playerData.PromoListList) {
        if (r.Id == shown) {
            EXPECT_TRUE(r.isPromoClicked);
        }
    }
    ASSERT_EQ(eng::UrlOpener::opened().size(), 1u);
    EXPECT_EQ(eng::UrlOpener::opened()[0], kDefaults[shown - 1].gameLink);
    ASSERT_FALSE(eng::analytics().recent().empty());
    EXPECT_EQ(eng::analytics().recent().back().name, "PromoClicked");
    // The clicked game is never drawn again.
    EXPECT_NE(house->promo.Id, shown);
    // Every game clicked: the picture goes.
    for (auto& r : s->playerData.PromoListList) r.isPromoClicked = true;
    house->refreshPromoData();
    EXPECT_FALSE(pic->activeSelf());
    // An Id without a picture hides it too.
    s->playerData.PromoListList = {{5, "https://example.org/x", false}};
    // Id 5 would need sprite index 4, but the list has two entries. The record is unclicked, so
    // the missing sprite alone is the reason to hide.
    house->refreshPromoData();
    EXPECT_FALSE(pic->activeSelf());
}

TEST_F(Promo, ACardClosesButAnEmbeddedOneStays) {
    // With a single game in the catalogue, the card's choice is certain.
    catalogue({game("farmtruck", true)});
    for (bool embedded : {false, true}) {
        SCOPED_TRACE(embedded);
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Card");
        o->setActive(false);
        auto* card = o->add<CrossPromotion>();
        card->isCustomNativePromo = embedded;
        o->setActive(true);
        EXPECT_EQ(card->bundleID, "com.greenfield.farmtruck");
        card->OnInstallClick();
        eng::engine().frame(1.0f / 30.0f);
        // The two sides must match: a plain card is gone after the frame, an embedded one is still
        // found.
        EXPECT_EQ(eng::engine().find("Card") == nullptr, !embedded);
        if (embedded) eng::engine().destroy(o), eng::engine().frame(1.0f / 30.0f);
    }
    // One link from each pass: the embedded card opens the store page too, although it stays.
    EXPECT_EQ(eng::UrlOpener::opened().size(), 2u);
}

}  // namespace
