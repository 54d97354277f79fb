/*
 * Ends a level on screen: picks the kind of ending, pays it, records it and leads on to the next
 * scene. The game mode, level number and win flag are read from MConstants, so they must be set
 * before this object is enabled. onEnable prepares the HUD and may put an ad first, then calls
 * settle on the first showing; settle fills the panels, has showHowItWent record the run, and last
 * settles the pay on the progress record. The exit buttons share the flag in beginExit, so the
 * first one pressed decides where the player goes. Without a progress record the screen still
 * shows its figures but stores nothing.
 */
#include "level/screens/game_over_menu_manager.h"

#include <cmath>
#include <map>
#include <string>

#include "ads/ads_manager.h"
#include "level/drive_info_panel.h"
#include "level/hud_menu_manager.h"
#include "level/level.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "level/screens/level_up_menu_manager.h"
#include "level/timer.h"
#include "menu/main_menu_manager.h"
#include "menu/menu_event.h"
#include "menu/star_row.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/os/url_opener.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/minimap.h"
#include "state/level_end.h"
#include "state/level_records.h"
#include "state/m_constants.h"
#include "state/progress_records.h"

// The strings ShowAd and LoadsceneOnnext are also passed to invoke further down, so a rename has
// to cover both places.
void GameOverMenuManager::reflect(eng::Reflect<GameOverMenuManager>& r) {
    r.field("SkipUI", &GameOverMenuManager::SkipUI)
        .field("skipButton", &GameOverMenuManager::skipButton)
        .field("CompleteUI", &GameOverMenuManager::CompleteUI)
        .field("FailUI", &GameOverMenuManager::FailUI)
        .field("RateUsUI", &GameOverMenuManager::RateUsUI)
        .field("winImage", &GameOverMenuManager::winImage)
        .field("loseImage", &GameOverMenuManager::loseImage)
        .field("goldReward", &GameOverMenuManager::goldReward)
        .field("reasonToFail", &GameOverMenuManager::reasonToFail)
        .field("reasonDetail", &GameOverMenuManager::reasonDetail)
        .field("controls", &GameOverMenuManager::controls)
        .field("GameOverMenu", &GameOverMenuManager::GameOverMenu)
        .field("ViewAdvertisment", &GameOverMenuManager::ViewAdvertisment)
        .field("cashReward", &GameOverMenuManager::cashReward)
        .field("xpReward", &GameOverMenuManager::xpReward)
        .field("levelTitle", &GameOverMenuManager::levelTitle)
        .field("nextButton", &GameOverMenuManager::nextButton)
        .field("winFocus", &GameOverMenuManager::winFocus)
        .field("loseFocus", &GameOverMenuManager::loseFocus)
        .field("timeText", &GameOverMenuManager::timeText)
        .field("timeCaption", &GameOverMenuManager::timeCaption)
        .field("cratesText", &GameOverMenuManager::cratesText)
        .field("coinsText", &GameOverMenuManager::coinsText)
        .field("bestText", &GameOverMenuManager::bestText)
        .field("newBestBadge", &GameOverMenuManager::newBestBadge)
        .field("stars", &GameOverMenuManager::stars)
        .field("parCaption", &GameOverMenuManager::parCaption)
        .field("gold", &GameOverMenuManager::gold)
        .field("cash", &GameOverMenuManager::cash)
        .field("experience", &GameOverMenuManager::experience)
        .field("starsEarned", &GameOverMenuManager::starsEarned);
    r.op("ShowAd", &GameOverMenuManager::ShowAd)
        .op("NextLevel", &GameOverMenuManager::NextLevel)
        .op("LoadsceneOnnext", &GameOverMenuManager::LoadsceneOnnext)
        .op("Retry", &GameOverMenuManager::Retry)
        .op("Continue", &GameOverMenuManager::Continue)
        .op("skipButtonClick", &GameOverMenuManager::skipButtonClick)
        .op("skipLevelNoClick", &GameOverMenuManager::skipLevelNoClick)
        .op("skipLevelYesClick", &GameOverMenuManager::skipLevelYesClick)
        .op("closeRateUs", &GameOverMenuManager::closeRateUs)
        .op("RateUSURL", &GameOverMenuManager::RateUSURL)
        .op("NeverShoRateUS", &GameOverMenuManager::NeverShoRateUS);
}
TRACTOR_REGISTER(GameOverMenuManager);

namespace {

using Mode = MConstants::GAME_MODES;

// Accepts null, so an object left unassigned skips its own step and the rest of the screen still
// works.
void setActive(eng::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

bool mountain() { return MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS; }

}  // namespace

void GameOverMenuManager::onEnable() {
    // Comes before the invoke below, whose one-second delay would drag on under a slowed time
    // scale.
    eng::engine().setTimeScale(1.0f);
    HudMenuManager* hud = HudMenuManager::instance;
    if (hud) {
        hud->LapCompleteRemove();
        // Nothing of the level is pressed any more: no revive offer left behind the screen.
        if (hud->RevivePopup) hud->RevivePopup->setActive(false);
    }
    setActive(SkipUI, false);
    AdsManager* ads = AdsManager::instance;
    // Testing settled_ first means that a repeated showing goes straight to the menu with no
    // second ad.
    if (!settled_ && ads && ads->isGamePlayAdReadyToShow()) {
        setActive(ViewAdvertisment, true);
        setActive(GameOverMenu, false);
        // The notice stays up for a second, then ShowAd swaps it for the menu. Meanwhile settle
        // already fills the hidden menu, so it is complete when it appears.
        invoke("ShowAd", 1.0f);
    } else {
        setActive(GameOverMenu, true);
    }
    eng::DrivingControls* c = controls ? controls : eng::DrivingControls::instance;
    // Set ahead of the settled_ check, so a repeated showing sets the flag again too.
    if (c) c->isHandBreakByGameOver = true;
    if (settled_) return;  // shown again: the level end is already paid and saved
    // Raised before settle runs, so a second enable arriving during it returns above instead of
    // paying again.
    settled_ = true;
    settle();
}

namespace {
/// The level-end events' parameters: the level, and the level clock's whole seconds where it runs.
eng::AnalyticsParams levelEndParams(int level) {
    eng::AnalyticsParams p{{"level_index", std::to_string(level)}};
    // Rounds to the nearest second: 83.6 is sent as 84. Without a Timer the key is left out rather
    // than sent as zero.
    if (Timer::Instance) p["seconds"] = std::to_string(std::lround(Timer::Instance->time));
    return p;
}
}  // namespace

void GameOverMenuManager::settle() {
    HudMenuManager* hud = HudMenuManager::instance;
    const int level = MConstants::CurrentLevelNumber;
    const bool won = MConstants::isPlayerWin;
    const bool free = MConstants::CurrentGameMode == Mode::FREE;
    progress::LevelEnd end = progress::LevelEnd::Lost;
    // The order of the tests matters. Giving up before the first checkpoint counts as GaveUp, not
    // LostAtTheStart, because the cause is tested first. A free-mode loss without a checkpoint
    // stays a plain Lost.
    if (won)
        end = progress::LevelEnd::Won;
    else if (LevelOutcome::cause() == LossCause::GaveUp)
        end = progress::LevelEnd::GaveUp;
    else if (!free && !LevelOutcome::passedACheckpoint())
        end = progress::LevelEnd::LostAtTheStart;
    // Worked out once and kept: the same pay fills the texts here and goes to settleLevelEnd
    // below, so the amounts shown are the ones handed over for settling.
    const progress::LevelPay pay = progress::drawLevelPay(level, end, free);
    gold = pay.gold;
    cash = pay.cash;
    experience = pay.experience;
    if (won) {
        setActive(CompleteUI, true);
        setActive(winImage, true);
        setActive(FailUI, false);
        sendMenuEvent(mountain() ? "level_complete_m" : "level_complete", levelEndParams(level));
        setActive(loseImage, false);
    } else {
        setActive(CompleteUI, false);
        setActive(FailUI, true);
        setActive(loseImage, true);
        if (reasonToFail) reasonToFail->text = LevelOutcome::failureText();
        if (reasonDetail) reasonDetail->text = LevelOutcome::detailText();
        // A loss in free mode sends no failure event and leaves the HUD's audio and reset button
        // as they are; the failure panel and its texts above still appear.
        if (!free) {
            eng::AnalyticsParams params = levelEndParams(level);
            params["reason"] = LevelOutcome::failureText();
            sendMenuEvent(mountain() ? "level_fail_m" : "level_fail", params);
            if (hud) {
                hud->StopAudio();
                if (hud->ResetBtn) hud->ResetBtn->setActive(false);
            }
        }
        setActive(winImage, false);
    }
    if (goldReward) goldReward->text = std::to_string(gold);
    if (cashReward) cashReward->text = std::to_string(cash);
    if (xpReward) xpReward->text = std::to_string(experience);
    if (levelTitle)
        levelTitle->text = free ? "FREE DRIVE" : (mountain() ? "MOUNTAIN LEVEL " : "LEVEL ") + std::to_string(level);
    if (nextButton) nextButton->setActive(!free);
    if (eng::Selectable* focus = won ? winFocus : loseFocus) eng::ui().setFocus(focus);
    // Switches off the topmost object of the minimap's hierarchy, so everything that hangs under
    // that root disappears with it.
    if (eng::Minimap* map = eng::findObjectOfType<eng::Minimap>()) map->transform().root()->object().setActive(false);

    PlayerDataSerializeable* p = progress::data();
    // Runs before the null check on the record, so a level played without one still shows its
    // time, crates and stars. With a record, the run is recorded here before the pay is settled
    // below.
    showHowItWent(won, p != nullptr);
    if (!p) {
        setActive(skipButton, false);
        return;
    }
    // Must come before rankUpDue, which compares the experience total that this call has just
    // raised.
    const progress::LevelEndOffers offers = progress::settleLevelEnd(*p, MConstants::CurrentGameMode, level, won, pay);
    if (offers.ratePrompt) setActive(RateUsUI, true);
    setActive(skipButton, offers.skip);
    // Enough experience for the next rank: the menu offers the rank-up reward when it next opens.
    if (LevelUpMenuManager::rankUpDue(*p)) MainMenuManager::isRankUp = true;
    if (AdsManager* ads = AdsManager::instance) ads->RemoveBanner();
}

void GameOverMenuManager::showHowItWent(bool won, bool recorded) {
    const Level* level = LevelsManager::levelInPlay();
    const Timer* clock = Timer::Instance;
    const HudMenuManager* hud = HudMenuManager::instance;
    const float seconds = clock ? clock->levelTime() : 0.0f;
    // The null test on level comes first, so a true value also guarantees that level->time may be
    // read for the caption below. Survival missions get the plain caption even when they are
    // timed.
    const bool timed = level && level->isTimedMission && !level->isSurvivalMission;
    // The load as it was delivered: the finish's stop may throw a crate after it.
    const int loaded = DriveInfoPanel::cratesLoaded();
    // A negative finishCrates means that no count was taken at the finish. With 15 stored and one
    // more crate lost afterwards, a win still shows 15. A loss uses the current count.
    const int kept = won && hud && hud->finishCrates >= 0 ? hud->finishCrates : DriveInfoPanel::cratesLeft();
    const float par = level ? level->parTime : 0.0f;
    auto clockText = [](float s) { return FloatToTime(s, "0:00.0"); };

    if (timeText) timeText->text = clockText(seconds);
    if (timeCaption) timeCaption->text = timed ? "TIME (LIMIT " + FloatToTime(level->time, "#0:00") + ")" : "TIME";
    if (cratesText) cratesText->text = std::to_string(kept) + "/" + std::to_string(loaded);
    if (coinsText)
        coinsText->text = std::to_string(DriveInfoPanel::instance ? DriveInfoPanel::instance->coinsCollected() : 0);
    // A par of zero, which is also what a missing level gives, means there is no time to beat, so
    // the caption falls back to the general wording.
    if (parCaption) parCaption->text = par > 0.0f ? "UNDER " + FloatToTime(par, "#0:00") : "IN TIME";

    const auto mode = MConstants::CurrentGameMode;
    const int number = MConstants::CurrentLevelNumber;
    // Without a progress store (a level scene started on its own) nothing is recorded.
    const progress::LevelResult result =
        recorded ? progress::recordLevelEnd(mode, number, won, seconds, kept, loaded, par)
                 : progress::LevelResult{progress::starsEarned(won, kept, loaded, seconds, par), {}, false};
    starsEarned = result.stars;
    showStars(stars, result.stars);
    // A best time of zero stands for no time recorded yet and is shown as a dash.
    if (bestText) bestText->text = result.record.bestTime > 0.0f ? clockText(result.record.bestTime) : "-";
    setActive(newBestBadge, result.newBest);
}

void GameOverMenuManager::ShowAd() {
    if (AdsManager* ads = AdsManager::instance) ads->ShowPlacementAd();
    setActive(ViewAdvertisment, false);
    setActive(GameOverMenu, true);
}

// Returns true to the first caller only. Nothing here lowers the flag again, so a caller that gets
// true has to go through with loading a scene, or the loading overlay stays up and the other exits
// stay dead.
bool GameOverMenuManager::beginExit() {
    if (exiting_) return false;
    exiting_ = true;
    if (HudMenuManager* hud = HudMenuManager::instance; hud && hud->loading) hud->loading->setActive(true);
    return true;
}

void GameOverMenuManager::NextLevel() {
    if (!beginExit()) return;
    MainMenuManager::isGoToGrage = false;
    // MAX_LEVELS is itself a playable level: from the one before it the number still goes up by
    // one, and from MAX_LEVELS the player goes to the mode choice.
    if (MConstants::CurrentLevelNumber < MConstants::MAX_LEVELS) {
        if (MConstants::CurrentGameMode == Mode::LEVEL)
            MainMenuManager::isGoToCampaign = true;
        else if (mountain())
            MainMenuManager::isGoToMountain = true;
        // Raised at once, while the load follows a second later. LoadsceneOnnext reloads the scene
        // it is in, so this number is what makes the next level differ from the last.
        MConstants::CurrentLevelNumber += 1;
        invoke("LoadsceneOnnext", 1.0f);
    } else {
        MainMenuManager::isModeScreen = true;
        eng::engine().loadScene("UIScene");
    }
}

void GameOverMenuManager::LoadsceneOnnext() {
    eng::Scene* s = object().scene();
    if (!s) return;
    const int index = eng::engine().buildIndexOf(s->name());
    // A negative index means the scene is not in the build list, so it is loaded by its name
    // instead.
    if (index >= 0)
        eng::engine().loadSceneAsync(index);
    else
        eng::engine().loadSceneAsync(s->name());
}

void GameOverMenuManager::Retry() {
    if (!beginExit()) return;
    PlayerDataSerializeable* p = progress::data();
    // Done before the environment is read from the same record, so the scene is chosen from the
    // record as this call leaves it.
    if (p) progress::retryLevel(*p, MConstants::CurrentGameMode, MConstants::CurrentLevelNumber);
    // Without a record, environment 0 is used.
    const int environment = p ? p->CurrentEnvironment : 0;
    std::string scene = MConstants::sceneForEnvironment(environment);
    if (scene.empty()) {
        // A damaged environment number would leave the loading overlay up for good: play the
        // current mode's scene instead.
        scene = MConstants::sceneForMode(MConstants::CurrentGameMode);
        eng::logWarning("Retry: environment " + std::to_string(environment) + " does not exist; playing " + scene);
    }
    eng::engine().loadScene(scene);
    sendMenuEvent(mountain() ? "level_start_m" : "level_start",
                  {{"level_index", std::to_string(MConstants::CurrentLevelNumber)}});
}

void GameOverMenuManager::Continue() {
    if (!beginExit()) return;
    startRoutine(exitToMenu());
}

eng::Routine GameOverMenuManager::exitToMenu() {
    // Counts game time, which runs at normal speed because onEnable set the scale to 1. The
    // loading overlay from beginExit covers the wait.
    co_await eng::waitSeconds(2.0f);
    eng::engine().loadScene("UIScene");
    sendMenuEvent("GameOverExit");
}

void GameOverMenuManager::skipButtonClick() { setActive(SkipUI, true); }

void GameOverMenuManager::skipLevelNoClick() { setActive(SkipUI, false); }

void GameOverMenuManager::skipLevelYesClick() {
    setActive(SkipUI, false);
    PlayerDataSerializeable* p = progress::data();
    // Pays only once, and only with the gold still there.
    if (exiting_ || !p || !progress::skipLevel(*p, MConstants::CurrentGameMode)) return;
    NextLevel();
}

// Only hides the prompt and leaves the record alone, unlike the two answers below, which both call
// rateDone.
void GameOverMenuManager::closeRateUs() { setActive(RateUsUI, false); }

void GameOverMenuManager::RateUSURL() {
    setActive(RateUsUI, false);
    if (PlayerDataSerializeable* p = progress::data()) progress::rateDone(*p);
    eng::UrlOpener::open(MConstants::RATE_US);
}

void GameOverMenuManager::NeverShoRateUS() {
    setActive(RateUsUI, false);
    if (PlayerDataSerializeable* p = progress::data()) progress::rateDone(*p);
}

namespace {
/// Fills "{index:pattern}" placeholders; a pattern's zeros are the digits always written.
std::string fill(const std::string& pattern, const int* values) {
    std::string out;
    // Expects well-formed patterns: one digit from 0 to 2 after the brace, then a colon and a
    // closing brace. Nothing checks this, so a new row in the format table has to keep to it.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            out += pattern[i];
            continue;
        }
        const size_t colon = pattern.find(':', i), close = pattern.find('}', i);
        const int index = pattern[i + 1] - '0';
        int width = 0;
        // Only zeros count towards the width. "#00" therefore gives 2, and a "#" changes nothing.
        for (size_t k = colon + 1; k < close; ++k) width += pattern[k] == '0' ? 1 : 0;
        const int v = values[index];
        std::string digits = std::to_string(v < 0 ? -v : v);
        // Pads on the left and never cuts: with width 2, 5 becomes "05" and 123 stays "123".
        if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
        out += (v < 0 ? "-" : "") + digits;
        // Continues after the closing brace, since the loop's own increment steps past it.
        i = close;
    }
    return out;
}
}  // namespace

std::string GameOverMenuManager::FloatToTime(float seconds, const std::string& format) {
    struct Format {
        const char* pattern;
        bool minutes;  // the values are minutes, seconds (and a fraction); else seconds and a fraction
        int digits;    // digits of the fraction, 0 for none
    };
    // Built on the first call and kept. Keys that differ only by a leading "#", such as "0:00.0"
    // and "#0:00.0", give the same text.
    static const std::map<std::string, Format> formats = {
        {"0:00.00", {"{0:0}:{1:00}.{2:00}", true, 2}},
        {"0:00.0", {"{0:0}:{1:00}.{2:0}", true, 1}},
        {"0:00.000", {"{0:0}:{1:00}.{2:000}", true, 3}},
        {"#0:00.00", {"{0:#0}:{1:00}.{2:00}", true, 2}},
        {"#0:00.0", {"{0:#0}:{1:00}.{2:0}", true, 1}},
        {"#0:00.000", {"{0:#0}:{1:00}.{2:000}", true, 3}},
        {"#0:00", {"{0:#0}:{1:00}", true, 0}},
        {"#00:00", {"{0:#00}:{1:00}", true, 0}},
        {"00.00", {"{0:00}:{1:00}", false, 2}},
        {"00.000", {"{0:00}:{1:000}", false, 3}},
        {"00.0", {"{0:00}:{1:0}", false, 1}},
        {"#0.0", {"{0:#0}:{1:0}", false, 1}},
        {"#00.000", {"{0:#00}:{1:000}", false, 3}},
    };
    const auto it = formats.find(format);
    if (it == formats.end()) return "error";
    const Format& f = it->second;
    const float t = seconds;
    // For 83.47 seconds this gives 1 minute, and the next line gives 83 % 60 = 23 seconds.
    const int m = static_cast<int>(std::floor(t / 60.0f));
    const int s = static_cast<int>(std::floor(t)) % 60;
    int fraction = 0;
    if (f.digits > 0) {
        const float scale = std::pow(10.0f, static_cast<float>(f.digits));
        // Cuts the fraction off instead of rounding, so a time never reads later than it was. For
        // 83.47 and one digit, 834.7 modulo 10 is 4.7, which becomes 4, and "0:00.0" yields
        // "1:23.4".
        fraction = static_cast<int>(std::floor(std::fmod(t * scale, scale)));
    }
    // Lines the values up with the placeholder numbers: patterns with minutes take minutes,
    // seconds and fraction, the others seconds and fraction. The last place merely repeats the
    // fraction there.
    const int values[3] = {f.minutes ? m : s, f.minutes ? s : fraction, fraction};
    return fill(f.pattern, values);
}
