// GameOverMenuManager: the level-end screen on the HUD's game-over object. When the HUD shows it,
// it reads the outcome flags, shows the completion or the failure panel and the pay, and has the
// level end settled on the progress record (state/level_end.h: the pay, the progression, the rate
// prompt and the skip, saved at once); then it waits for a button: next level, retry, back to the
// menus, or skip a failed level for 500 gold. A full-screen ad may come first and the rate prompt
// may open on top. It also shows how the level went: the time, the crates kept, the coins, the
// level's best time and the stars of a win, which the level's records keep
// (state/level_records.h).
//
// It pays once per level end however often it is shown, and its exits act once: a double press
// cannot skip twice, charge twice or move the level on by two. It also sets the time scale back
// to 1, since its waits run on game time and a level may end under the pause screen's slow motion.
#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace eng {
class DrivingControls;
class Selectable;
class Text;
}  // namespace eng

class GameOverMenuManager : public eng::Component {
    TRACTOR_COMPONENT(GameOverMenuManager)
public:
    eng::SceneObject* SkipUI = nullptr;
    eng::SceneObject* skipButton = nullptr;
    eng::SceneObject* CompleteUI = nullptr;
    eng::SceneObject* FailUI = nullptr;
    eng::SceneObject* RateUsUI = nullptr;
    eng::SceneObject* winImage = nullptr;
    eng::SceneObject* loseImage = nullptr;
    eng::Text* goldReward = nullptr;
    eng::Text* reasonToFail = nullptr;
    /// One line under the reason that says what happened (a crate fell off, the water, gave up);
    /// may be empty.
    eng::Text* reasonDetail = nullptr;
    eng::DrivingControls* controls = nullptr;
    eng::SceneObject* GameOverMenu = nullptr;
    eng::SceneObject* ViewAdvertisment = nullptr;
    /// The cash and experience credited, and the level's name; each may be empty.
    eng::Text* cashReward = nullptr;
    eng::Text* xpReward = nullptr;
    eng::Text* levelTitle = nullptr;
    /// The "next level" button; hidden in free mode. After the last level of a series it leads to
    /// the mode choice.
    eng::SceneObject* nextButton = nullptr;
    /// Where the keyboard and controller focus starts after a win (NEXT) and a loss (RETRY).
    eng::Selectable* winFocus = nullptr;
    eng::Selectable* loseFocus = nullptr;
    /// How the level went, each may be empty: the time it took ("1:23.4") and its caption (with
    /// the limit of a timed level), the crates kept of the load ("15/16"), the coins collected,
    /// the level's best time and the NEW BEST badge, the lit star of each of the three places,
    /// and the caption of the third star (its par time).
    eng::Text* timeText = nullptr;
    eng::Text* timeCaption = nullptr;
    eng::Text* cratesText = nullptr;
    eng::Text* coinsText = nullptr;
    eng::Text* bestText = nullptr;
    eng::SceneObject* newBestBadge = nullptr;
    std::vector<eng::SceneObject*> stars;
    eng::Text* parCaption = nullptr;

    /// What this level end paid (for the screen and the console).
    int gold = 0;
    int cash = 0;
    int experience = 0;
    /// The stars this level end earned.
    int starsEarned = 0;

    void onEnable() override;
    void ShowAd();
    void NextLevel();
    void LoadsceneOnnext();
    void Retry();
    void Continue();
    void skipButtonClick();
    void skipLevelNoClick();
    void skipLevelYesClick();
    void closeRateUs();
    void RateUSURL();
    void NeverShoRateUS();

    /// Formats `seconds` by one of the keys of the time formats ("0:00.00", "#00:00", ...);
    /// "error" for an unknown key. Worked in 32-bit floats, as the clock keeps its time.
    static std::string FloatToTime(float seconds, const std::string& format);

private:
    void settle();
    void showHowItWent(bool won, bool recorded);
    bool beginExit();
    eng::Routine exitToMenu();
    bool settled_ = false;
    bool exiting_ = false;
};
