// SCGameManager: the sound manager. A persistent object that the menu scene creates from the
// SCGameManager template when its single instance is missing. It applies the saved sound and
// music switches to the game's two mixers and owns the sound-effects group through which the
// vehicle sounds, the level's effects and the button clicks play:
//
//   SCGameManager                 the click source plays through "UI"
//     SoundMixer   (AudioMixer exposing "SoundVol")  ── SFX, UI
//     MusicMixer   (AudioMixer exposing "MusicVol")  ── Music
//
// Scene sources reach these groups by name (AudioSource::mixerGroup "SFX" or "Music"). A level
// started without the menu scene has no sound manager: its sources then play at the mixers'
// default level, as if both switches were on.
#pragma once

#include "platform/core/component.h"

namespace eng {
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
}  // namespace eng

class SCGameManager : public eng::Component {
    TRACTOR_COMPONENT(SCGameManager)
public:
    static SCGameManager* Instance;

    /// Mixer of the sound effects, exposing "SoundVol".
    eng::AudioMixer* soundMixer = nullptr;
    /// Mixer of the music, exposing "MusicVol".
    eng::AudioMixer* musicMixer = nullptr;
    /// Output group of the sound effects (the vehicle package's sources among them).
    eng::AudioMixerGroup* SoundMixerGroup = nullptr;
    /// Played by every button and toggle without a click sound of its own.
    eng::AudioSource* clickSound = nullptr;

    /// Decibels of an exposed volume switched on and off.
    static constexpr float kOnDb = 0.0f;
    static constexpr float kOffDb = -80.0f;

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    /// Applies isSoundOn and isMusicOn of the saved progress to the mixers (both on without a
    /// progress store).
    void OnRefreshAudioSettings();
};
