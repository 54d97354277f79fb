// The menu scene as the player meets it: "UIScene" from content/, loaded from an empty data
// folder, with a scripted ad facade when a test wants ads to be loaded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/ads_manager.h"
#include "analytics/usage_data_consent.h"
#include "menu/main_menu_manager.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/settings.h"
#include "platform/os/share_sheet.h"
#include "platform/os/url_opener.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

/// An ad facade whose loaded ads the test decides.
class MenuScriptedAds : public AdsManager {
    TRACTOR_COMPONENT(MenuScriptedAds)
public:
    bool rewarded = false;
    bool video = false;

protected:
    bool rewardedAdLoaded() override { return rewarded; }
    bool videoInterstitialAvailable() override { return video; }
};

class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        dataDir_ = test_support::freshDataDir("menu");
    }
    void TearDown() override { test_support::endTest(dataDir_); }

    /// Loads "UIScene"; with `ads`, a scripted facade is there first (so the menu creates none).
    /// The usage-data question counts as answered (no) unless the test plays a first run.
    void open(MenuScriptedAds** ads = nullptr) {
        if (!firstRun_) eng::settings().setInt(UsageDataConsent::kKey, 0);
        if (ads) {
            eng::SceneObject* o = eng::engine().persistentScene().createObject("Ads");
            *ads = o->add<MenuScriptedAds>();
        }
        std::string err;
        ASSERT_TRUE(eng::engine().loadSceneNow("UIScene", &err)) << err;
        frames(2);
    }
    bool firstRun_ = false;
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::engine().frame(1.0f / 30.0f);
    }
    MainMenuManager& menu() const { return *MainMenuManager::Instance; }
    PlayerDataSerializeable& data() const { return PlayerDataController::Instance->playerData; }
    eng::SceneObject* find(const std::string& path) const { return eng::engine().find(path); }
    bool shown(const std::string& path) const {
        eng::SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    void back() {
        eng::engine().input.setKey(eng::Key::Escape, true);
        frames(1);
        eng::engine().input.setKey(eng::Key::Escape, false);
        frames(1);
    }

    std::filesystem::path dataDir_;
};
