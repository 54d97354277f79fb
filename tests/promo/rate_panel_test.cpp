// The two-page rate panel from its template: every showing starts on page one, a final answer is
// saved at once, closing leaves the prompt to come again, and each showing acts once. The modal
// dialog helper holds time while it is up and lets it go with OK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/template_library.h"
#include "platform/core/time.h"
#include "platform/os/url_opener.h"
#include "platform/ui/button.h"
#include "promo/ios_rate_menu_support_manager.h"
#include "promo/rate_ui_menu_manager.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

namespace {

// Runs the rate panel as the game builds it, from its template, and presses its buttons by path.
// Each showing begins with setActive(true), and the answer goes through the PlayerDataController
// in the store object to a file. savedDone() reads that file with a second controller, so a flag
// changed only in memory does not pass. The data folder must be set before the store is created.
// The dialog test at the end stands apart from the fixture and resets the engine itself.
class RatePanel : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        // The process id keeps test programs running at the same time out of each other's folders.
        dir_ = std::filesystem::temp_directory_path() / ("tractor_rate_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        eng::setDataDir(dir_);
        store = eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
        std::string err;
        eng::SceneObject* t = eng::engine().templates().get("RatePanel", err);
        // Stops here with the loader's message, since the next line dereferences the template.
        ASSERT_TRUE(t) << err;
        panel = eng::engine().instantiate(*t);
    }
    void TearDown() override {
        test_support::endTest(dir_);
        // The time scale is global and would carry over into the next test.
        eng::Time::setTimeScale(1.0f);
    }
    // The path starts at the panel and must name an existing child with a Button, as nothing here
    // checks for null.
    void click(const char* path) { panel->transform.find(path)->object().get<eng::Button>()->click(); }
    bool shown(const char* path) { return panel->transform.find(path)->object().activeSelf(); }
    bool savedDone() {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Reader");
        // The reader stays inactive and Load is called by hand, so it does nothing beyond reading
        // the file.
        o->setActive(false);
        auto* reader = o->add<PlayerDataController>();
        reader->Load();
        return reader->playerData.isRateUSDone;
    }

    std::filesystem::path dir_;
    PlayerDataController* store = nullptr;
    eng::SceneObject* panel = nullptr;
};

TEST_F(RatePanel, EveryShowingStartsOnThePageThatAsksWhetherThePlayerEnjoysIt) {
    panel->setActive(true);
    EXPECT_TRUE(shown("Page1"));
    EXPECT_FALSE(shown("Page2"));
    click("Page1/YesButton");
    EXPECT_FALSE(shown("Page1"));
    EXPECT_TRUE(shown("Page2"));
    click("Page2/LaterButton");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(savedDone()) << "closing is no answer: the prompt comes again";
    EXPECT_TRUE(eng::UrlOpener::opened().empty());

    // The last showing ended on Page2, so this proves that activation itself turns back to Page1.
    panel->setActive(true);
    EXPECT_TRUE(shown("Page1"));
    EXPECT_FALSE(shown("Page2"));
    click("Page1/NoButton");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(store->playerData.isRateUSDone);
}

TEST_F(RatePanel, RatingOpensTheStorePageOnceAndSavesTheAnswerAtOnce) {
    panel->setActive(true);
    click("Page1/YesButton");
    RateUIMenuManager& m = *panel->get<RateUIMenuManager>();
    // Called directly, with no frame in between: the second call meets a panel already hidden and
    // must not open a second page.
    m.RateUSURL();
    m.RateUSURL();  // twice in one frame
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_EQ(eng::UrlOpener::opened().size(), 1u);
    EXPECT_EQ(eng::UrlOpener::opened()[0], MConstants::RATE_US);
    EXPECT_TRUE(savedDone());
}

TEST_F(RatePanel, NeverAskingAgainIsSavedAtOnce) {
    panel->setActive(true);
    click("Page1/YesButton");
    click("Page2/NeverButton");
    EXPECT_FALSE(panel->activeSelf());
    // Refusing for good sets the same flag as rating does; only the store page stays unopened.
    EXPECT_TRUE(savedDone());
    EXPECT_TRUE(eng::UrlOpener::opened().empty());
}

TEST(RateDialog, HoldsTimeWhileUpAndOkLetsTheGameGoOn) {
    eng::engine().reset();
    eng::SceneObject* dialog = eng::engine().persistentScene().createObject("Dialog");
    auto* d = dialog->add<IOSRateMenuSupportManager>();
    eng::engine().frame(1.0f / 60.0f);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    // Plays the part of other code restarting time. The dialog must set the scale to 0 again on
    // the next frame, not just when it appears.
    eng::Time::setTimeScale(1.0f);
    eng::engine().frame(1.0f / 60.0f);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    d->okButtonCLicked();
    eng::engine().frame(1.0f / 60.0f);  // the same frame's step runs before the dialog is gone
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    eng::engine().frame(1.0f / 60.0f);
    EXPECT_TRUE(eng::findObjectsOfType<IOSRateMenuSupportManager>().empty());
    eng::engine().reset();
}

}  // namespace
