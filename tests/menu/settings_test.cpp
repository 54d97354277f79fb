// The settings pop-up of the menu scene: the switches set the mixers in decibels and save at
// once, the scheme buttons set the vehicle package's switches, the frame-rate buttons save the
// gameplay cap, and the quality notice stays up for a second of real time (also with time
// stopped) before the quality changes; the About line shows the version.
#include "platform/core/settings.h"

#include <tuple>

#include "analytics/custom_event_script.h"
#include "menu/sc_game_manager.h"
#include "menu/setting_menu_manger.h"
#include "menu_fixture.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/time.h"
#include "platform/os/app_version.h"
#include "platform/render/quality.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/control_scheme.h"
#include "state/frame_rate_cap.h"

namespace {

// Works the settings pop-up of the real menu scene: a test opens it, operates a switch or button
// found by its scene path, then compares live state such as mixers, control scheme or quality
// level with what was stored. The engine's settings and quality level outlive a test, so both are
// put back before and after each one. The pop-up has to be open before the lookups for its
// switches are used, because they dereference what the path search returns. Saved choices are read
// through a second data controller, so a change made only in the live record does not count as
// saved.
class Settings : public MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        eng::settings().clear();
        // Level 2 is neither of the levels the switch leads to (4 for high, 1 for low), so
        // applying either choice shows as a change.
        eng::Quality::setLevel(2, true);
        eng::analytics().clearRecent();
    }
    void TearDown() override {
        MenuScene::TearDown();
        eng::settings().clear();
        eng::Quality::setLevel(2, true);
        // A test may have stopped time, and a scale of 0 left behind would freeze game time for
        // the next one.
        eng::Time::setTimeScale(1.0f);
    }
    void openSettings() {
        open();
        // Events sent while the menu opened are dropped, so that lastEvent sees only those from
        // the pop-up onwards.
        eng::analytics().clearRecent();
        menu().openSettings();
        frames(1);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(shown("UI/Settings"));
    }
    eng::Toggle& toggle(const char* row) {
        return *find(std::string("UI/Settings/Card/") + row + "/Switch")->get<eng::Toggle>();
    }
    SettingMenuManger& settings() { return *find("UI/Settings")->get<SettingMenuManger>(); }
    static float db(eng::AudioMixer* mixer, const char* name) {
        // Starts at a level that no test expects, so a lookup that writes nothing cannot pass for
        // 0 or -80 dB.
        float v = 99.0f;
        EXPECT_TRUE(mixer->getFloat(name, v));
        return v;
    }
    /// The record as the save file holds it now.
    static PlayerDataSerializeable saved() {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Reader");
        // Switched off before the controller is added, so the reader never sits on an active
        // object and is filled by the explicit Load.
        o->setActive(false);
        auto* reader = o->add<PlayerDataController>();
        reader->Load();
        // Copied out by value, because the reader goes away with its object on the next line.
        PlayerDataSerializeable d = reader->playerData;
        eng::engine().destroy(o);
        return d;
    }
    /// Frames of 1/60 s of real time (game time follows the time scale).
    void realFrames(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just below a whole number
        // loses none: 0.9 s gives 54 frames, 0.2 s gives 12.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) eng::engine().frame(1.0f / 60.0f);
    }
    std::string lastEvent(const char* param) {
        // The newest event carrying this parameter: other senders (real-time ones among them)
        // may add events after it on a busy machine.
        const auto& r = eng::analytics().recent();
        for (auto it = r.rbegin(); it != r.rend(); ++it)
            if (it->params.count(param)) return it->name + ":" + it->params.at(param);
        return "";
    }
};

TEST_F(Settings, SoundOffSilencesTheEffectsSavesAndLeavesTheMusic) {
    openSettings();
    SCGameManager& sound = *SCGameManager::Instance;
    // activate flips the switch, so it has to start on for the flip to mean off.
    ASSERT_TRUE(toggle("Sound").isOn());
    toggle("Sound").activate();
    EXPECT_FLOAT_EQ(db(sound.soundMixer, "SoundVol"), -80.0f);
    EXPECT_FLOAT_EQ(db(sound.musicMixer, "MusicVol"), 0.0f);
    EXPECT_FALSE(saved().isSoundOn);

    // Off and on again while the effects are silent: the music must come back to 0 dB by its own
    // switch and not follow the sound one.
    toggle("Music").activate();
    toggle("Music").activate();
    EXPECT_FLOAT_EQ(db(sound.musicMixer, "MusicVol"), 0.0f);
    EXPECT_TRUE(saved().isMusicOn);
    toggle("Music").activate();
    EXPECT_FLOAT_EQ(db(sound.musicMixer, "MusicVol"), -80.0f);
    EXPECT_FALSE(saved().isMusicOn);
}

TEST_F(Settings, SchemeButtonsSetTheSteeringSaveAndReport) {
    openSettings();
    find("UI/Settings/Card/Controls/Tilt")->get<eng::Button>()->click();
    EXPECT_TRUE(eng::ControlScheme::tilt);
    EXPECT_FALSE(eng::ControlScheme::steeringWheel);
    EXPECT_EQ(saved().SelectedControl, 1);
    EXPECT_EQ(lastEvent("ControllerType"), "ChangeController:Tilt");
    const SettingMenuManger& s = settings();
    // Each button has a pair of sprites, index 1 for the chosen scheme and 0 otherwise, so just
    // one of the three may show index 1.
    EXPECT_EQ(s.Tilt->sprite, s.TiltSprite[1]);
    EXPECT_EQ(s.buttons->sprite, s.buttonsSprite[0]);
    EXPECT_EQ(s.Steering->sprite, s.SteeringSprite[0]);

    settings().ChangeController(5);  // no such scheme: nothing changes, the record is saved
    EXPECT_TRUE(eng::ControlScheme::tilt);
    EXPECT_EQ(saved().SelectedControl, 1);
}

TEST_F(Settings, OpeningShowsTheSavedChoicesWithoutChangingThem) {
    open();
    // The record has to change after the menu exists but before the pop-up reads it, hence open
    // here and not openSettings.
    data().SelectedControl = 2;
    data().isMusicOn = false;
    data().isHighQuality = true;
    PlayerDataController::Instance->Save();
    // Cleared right before opening, so the ChangeController event found below comes from showing
    // the saved scheme; no button is pressed.
    eng::analytics().clearRecent();
    menu().openSettings();
    frames(1);
    EXPECT_EQ(settings().Steering->sprite, settings().SteeringSprite[1]);
    EXPECT_TRUE(eng::ControlScheme::steeringWheel);
    EXPECT_EQ(lastEvent("ControllerType"), "ChangeController:Steering");
    EXPECT_FALSE(toggle("Music").isOn());
    EXPECT_TRUE(toggle("Graphics").isOn());
    EXPECT_FALSE(shown("UI/Settings/QualityNotice"));
    EXPECT_EQ(find("UI/Settings/Card/About")->get<eng::Text>()->text, "Tractor Cargo " + eng::applicationVersionText());
    // Longer than the one-second notice, so a change queued by mistake on opening would have
    // reached level 4 by the check.
    realFrames(2.0);
    EXPECT_EQ(eng::Quality::level(), 2) << "showing the saved state changes no quality";
}

struct QualitySwitch {
    bool high;
    int level;
};

// Joins the pop-up's fixture with a parameter, so one test body covers both directions of the
// switch.
class QualityChange : public Settings, public ::testing::WithParamInterface<QualitySwitch> {};

TEST_P(QualityChange, TheNoticeStaysASecondOfRealTimeThenTheLevelChanges) {
    openSettings();
    eng::Time::setTimeScale(0.0f);  // time stopped (an ad over the menu): the wait is real time
    // For high the switch is first put off, and activate then flips it on. It is set silently so
    // that this preparation starts no notice of its own.
    toggle("Graphics").setIsOnWithoutNotify(!GetParam().high);  // showing the other choice
    toggle("Graphics").activate();
    EXPECT_TRUE(shown("UI/Settings/QualityNotice"));
    // The warning belongs to the step up to high quality only; going to low shows the notice
    // without it.
    EXPECT_EQ(shown("UI/Settings/QualityNotice/Card/Warning"), GetParam().high);
    // The delay is bracketed: after 54 frames (0.9 s) the old level must still hold, and 12 more
    // (1.1 s in all) must be past the change.
    realFrames(0.9);
    EXPECT_TRUE(shown("UI/Settings/QualityNotice"));
    EXPECT_EQ(eng::Quality::level(), 2);
    realFrames(0.2);
    EXPECT_FALSE(shown("UI/Settings/QualityNotice"));
    EXPECT_EQ(eng::Quality::level(), GetParam().level);
    EXPECT_EQ(saved().isHighQuality, GetParam().high);
    EXPECT_EQ(lastEvent("Quality"), std::string("ChangeQuality:") + (GetParam().high ? "High" : "Low"));
}

INSTANTIATE_TEST_SUITE_P(HighAndLow, QualityChange, ::testing::Values(QualitySwitch{true, 4}, QualitySwitch{false, 1}));

TEST_F(Settings, ClosingDuringTheNoticeStillAppliesTheChoice) {
    openSettings();
    toggle("Graphics").activate();  // to high
    realFrames(0.3);
    // Closing cuts the wait short at 0.3 s. No frame runs before the checks, so the level and the
    // save must both be done within this call.
    menu().CloseSubMenu();
    EXPECT_EQ(eng::Quality::level(), 4);
    EXPECT_TRUE(saved().isHighQuality);
}

TEST_F(Settings, TheChosenQualityIsAppliedAtStartUpAndTheMachinesLevelBeforeAnyChoice) {
    PlayerDataSerializeable d;
    d.isHighQuality = true;
    SettingMenuManger::applySavedQuality(d);
    EXPECT_EQ(eng::Quality::level(), 2) << "never chosen: the engine's own level stays";
    // The record's flag cannot tell a default from a choice, so this separate key decides whether
    // the flag is used: the same record left level 2 alone before it was set.
    eng::settings().setInt(SettingMenuManger::kQualityChosenKey, 1);
    SettingMenuManger::applySavedQuality(d);
    EXPECT_EQ(eng::Quality::level(), 4);
    d.isHighQuality = false;
    SettingMenuManger::applySavedQuality(d);
    EXPECT_EQ(eng::Quality::level(), 1);
}

TEST_F(Settings, FrameRateButtonsSaveTheCapAndTheChoiceShowsAgainOnOpening) {
    openSettings();
    const SettingMenuManger& s = settings();
    // An ASSERT, because the checks below index the three buttons directly.
    ASSERT_EQ(s.frameRateChoices.size(), 3u);
    EXPECT_EQ(s.frameRateChoices[0]->sprite, s.frameRateSprite[1]) << "30 until the player chooses";
    const struct {
        const char* button;
        int saved;
    } cases[] = {{"NoCap", 0}, {"Sixty", 60}, {"Thirty", 30}};
    // The first click is on NoCap because 30 is already the default, so every click has to change
    // the stored cap. Ending on Thirty leaves 30 for the check after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        find(std::string("UI/Settings/Card/FrameRate/Choices/") + c.button)->get<eng::Button>()->click();
        eng::settings().load();  // as the next start reads it
        // The fallback of -5 is no cap at all, so a missing key cannot be mistaken for 0, which
        // means no cap.
        EXPECT_EQ(eng::settings().getInt(FrameRateCap::kKey, -5), c.saved);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.frameRateChoices[i]->sprite, s.frameRateSprite[FrameRateCap::kChoices[i] == c.saved ? 1 : 0]);
    }
    // The choices have indices 0 to 2, so 3 is the first one past the end.
    settings().ChangeFrameRate(3);  // no such choice: nothing changes
    EXPECT_EQ(eng::settings().getInt(FrameRateCap::kKey, -5), 30);

    // Stored behind the pop-up's back, so only opening it again can move the mark from the first
    // button to the second. The reference s is used after the close, which relies on the pop-up
    // being hidden and not destroyed.
    eng::settings().setInt(FrameRateCap::kKey, 60);
    menu().CloseSubMenu();
    menu().openSettings();
    frames(1);
    EXPECT_EQ(s.frameRateChoices[1]->sprite, s.frameRateSprite[1]);
    EXPECT_EQ(s.frameRateChoices[0]->sprite, s.frameRateSprite[0]);
}

TEST_F(Settings, PrivacyOpensOverTheSettingsAndEachWayOutReturnsThere) {
    openSettings();
    const char* ways[] = {"UI/Privacy/Card/RefuseButton", "UI/Privacy/Card/CloseButton", nullptr};  // nullptr: Escape
    for (const char* way : ways) {
        SCOPED_TRACE(way ? way : "Escape");
        find("UI/Settings/Card/PrivacyButton")->get<eng::Button>()->click();
        frames(1);
        EXPECT_TRUE(shown("UI/Privacy"));
        // None of the three ways out gives consent, so each visit must show the same status.
        EXPECT_EQ(find("UI/Privacy/Card/Status")->get<eng::Text>()->text, "You do not share usage data.");
        if (way)
            find(way)->get<eng::Button>()->click();
        else
            back();
        frames(1);
        EXPECT_FALSE(shown("UI/Privacy"));
        EXPECT_TRUE(shown("UI/Settings"));
    }
    back();  // and the settings themselves close to the menu
    EXPECT_FALSE(menu().isSubMenuVisible);
    // The refusal given above is held by the shared analytics, so it is taken back for the tests
    // that follow.
    eng::analytics().setConsent(eng::AnalyticsConsent::Unknown);
}

TEST_F(Settings, TheUsageDataQuestionIsPutUntilAnsweredAndTheAnswerIsKept) {
    firstRun_ = true;
    const auto consent = [] { return eng::analytics().consent(); };
    // Closed without an answer: nothing is recorded, and the next visit to the menu asks again.
    open();
    ASSERT_TRUE(shown("UI/Privacy"));
    EXPECT_EQ(eng::ui().focused(), find("UI/Privacy/Card/AgreeButton")->get<eng::Selectable>());
    find("UI/Privacy/Card/CloseButton")->get<eng::Button>()->click();
    frames(1);
    EXPECT_FALSE(shown("UI/Privacy"));
    // No key at all means unanswered, which differs from a refusal stored as 0; that is why the
    // next open asks again.
    EXPECT_FALSE(eng::settings().hasKey(UsageDataConsent::kKey));
    open();
    ASSERT_TRUE(shown("UI/Privacy"));

    // Each answer is saved in the settings store, handed to the analytics and not asked again.
    for (const auto& [button, stored, applied] : {std::tuple{"AgreeButton", 1, eng::AnalyticsConsent::Granted},
                                                  std::tuple{"RefuseButton", 0, eng::AnalyticsConsent::Refused}}) {
        // The first pass stores an answer, and with that key still there the second pass would not
        // be asked.
        eng::settings().deleteKey(UsageDataConsent::kKey);
        open();
        ASSERT_TRUE(shown("UI/Privacy"));
        find(std::string("UI/Privacy/Card/") + button)->get<eng::Button>()->click();
        frames(1);
        EXPECT_FALSE(shown("UI/Privacy")) << button;
        EXPECT_EQ(eng::settings().getInt(UsageDataConsent::kKey, -1), stored) << button;
        // Memory is emptied and filled again from the file, so the answer checked next cannot be a
        // leftover.
        eng::settings().clear();
        eng::settings().load();
        EXPECT_EQ(UsageDataConsent::recorded(), applied) << "kept in settings.json";
        EXPECT_EQ(consent(), applied) << button;
        open();
        EXPECT_FALSE(shown("UI/Privacy")) << button;
    }
    eng::analytics().setConsent(eng::AnalyticsConsent::Unknown);
}

TEST_F(Settings, SoundOffLeavesTheMusicOnAfterTheMenuComesBack) {
    openSettings();
    toggle("Sound").activate();  // effects off, music on
    // Back from a level (left through the pause screen, which mutes while it is up).
    eng::AudioListener::setVolume(0.0f);
    ASSERT_TRUE(eng::engine().loadSceneNow("UIScene", nullptr));
    frames(2);
    // The master volume has to return to 1 even with the effects off: at 0 it would silence the
    // music as well. Only the effects' mixer carries the switch.
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f);
    // Looked up after the load, since the scene change may have replaced the manager.
    SCGameManager& sound = *SCGameManager::Instance;
    EXPECT_FLOAT_EQ(db(sound.soundMixer, "SoundVol"), -80.0f);
    EXPECT_FLOAT_EQ(db(sound.musicMixer, "MusicVol"), 0.0f);
    // The menu's own sound switch is the effects' too.
    menu().ToggleSound(true);
    EXPECT_FLOAT_EQ(db(sound.soundMixer, "SoundVol"), 0.0f);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(saved().isSoundOn);
}

}  // namespace
