// SettingMenuManger: the settings pop-up of the menu scene. Sound and music switches, the three
// control schemes (on-screen buttons, tilt, steering wheel), high or low graphics quality, the
// gameplay frame-rate cap (30, 60 or none: state/frame_rate_cap.h), the ghost of a level's best
// run (on or off, kept in the settings store) and the privacy-policy pop-up; every change is
// saved at once. The About line shows the game's version and the commit it was built from, as
// --version prints them.
//
// A quality change shows a short notice for one second of real time (so it also ends while the
// time scale is 0) and then applies the toggle's state: quality level 4 when high, 1 when low.
// The player's choice is also applied at start-up (applySavedQuality); until the player has made
// one, the engine keeps the level it recommends for the machine.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/sprite.h"

namespace eng {
class Image;
class Text;
class Toggle;
}  // namespace eng
struct PlayerDataSerializeable;

class SettingMenuManger : public eng::Component {
    TRACTOR_COMPONENT(SettingMenuManger)
public:
    /// The three control-scheme choices.
    eng::Image* Tilt = nullptr;
    eng::Image* Steering = nullptr;
    eng::Image* buttons = nullptr;
    /// Two looks each: index 0 not chosen, index 1 chosen.
    std::vector<eng::Sprite> TiltSprite;
    std::vector<eng::Sprite> SteeringSprite;
    std::vector<eng::Sprite> buttonsSprite;
    eng::Toggle* toggleSound = nullptr;
    eng::Toggle* toggleMusic = nullptr;
    eng::Toggle* toggleQuality = nullptr;
    eng::Toggle* toggleGhosts = nullptr;
    /// The notice shown while the quality changes.
    eng::SceneObject* qualityDialog = nullptr;
    /// The part of that notice shown only when switching to high quality.
    eng::SceneObject* highQualityWarning = nullptr;
    /// The About line: "Tractor Cargo 1.0.0 (commit 2caf8e6)".
    eng::Text* aboutText = nullptr;
    /// The frame-rate choices in FrameRateCap::kChoices' order (30, 60, no cap).
    std::vector<eng::Image*> frameRateChoices;
    /// Two looks: index 0 not chosen, index 1 chosen.
    std::vector<eng::Sprite> frameRateSprite;

    static constexpr int kHighQualityLevel = 4;
    static constexpr int kLowQualityLevel = 1;
    static constexpr float kQualityNoticeSeconds = 1.0f;
    /// Settings-store key: 1 once the player has chosen a quality in this pop-up.
    static constexpr const char* kQualityChosenKey = "QualityChosen";

    void onEnable() override;
    void onDisable() override;

    void ToggleSound();
    void ToggleMusic();
    void ToggleQuality();
    void ToggleGhosts();
    /// Scheme buttons 0 (buttons), 1 (tilt), 2 (steering wheel).
    void ChangeController(int index);
    /// Frame-rate buttons 0 (30), 1 (60), 2 (no cap): saved in the settings store, applied when
    /// a level starts.
    void ChangeFrameRate(int index);
    void PrivacyPolicy();
    /// Applies the toggle's quality (the notice's routine calls it).
    void changeQuality();
    /// The notice's routine: one second of real time, then changeQuality().
    eng::Routine DecrementCount();

    /// At start-up: the player's saved quality once they have chosen one.
    static void applySavedQuality(const PlayerDataSerializeable& data);

private:
    void showFrameRate(int choice);
    int pendingQualityChanges_ = 0;
};
