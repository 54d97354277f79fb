/*
 * Connects the game's sound objects to the engine and keeps the two mixers in step with the saved
 * switches. onCreate publishes the effects group and the click sound through engine-wide statics,
 * and onDestroy takes them back. OnRefreshAudioSettings reads the progress store afresh on each
 * call, so whoever changes a switch updates the store first and calls it afterwards.
 */
#include "menu/sc_game_manager.h"

#include "menu/setting_menu_manger.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/selectable.h"
#include "platform/vehicle/vehicle_audio.h"
#include "state/player_data_controller.h"

SCGameManager* SCGameManager::Instance = nullptr;

void SCGameManager::reflect(eng::Reflect<SCGameManager>& r) {
    r.field("soundMixer", &SCGameManager::soundMixer)
        .field("musicMixer", &SCGameManager::musicMixer)
        .field("SoundMixerGroup", &SCGameManager::SoundMixerGroup)
        .field("clickSound", &SCGameManager::clickSound);
    r.op("OnRefreshAudioSettings", &SCGameManager::OnRefreshAudioSettings);
}
TRACTOR_REGISTER(SCGameManager);

void SCGameManager::onCreate() {
    Instance = this;
    object().makePersistent();
    eng::VehicleAudio::outputGroup = SoundMixerGroup;
    eng::Selectable::defaultClickSound = clickSound;
    // Made once per run, when the menu first opens: the moment to apply the saved settings.
    if (PlayerDataController::Instance)
        SettingMenuManger::applySavedQuality(PlayerDataController::Instance->playerData);
}

void SCGameManager::onFirstFrame() { OnRefreshAudioSettings(); }

void SCGameManager::onDestroy() {
    // onCreate lets the newest instance take over, so an older one must leave the shared pointers
    // alone when it goes.
    if (Instance != this) return;
    Instance = nullptr;
    // Cleared only while they still hold this object's values, so that a replacement set by other
    // code survives.
    if (eng::VehicleAudio::outputGroup == SoundMixerGroup) eng::VehicleAudio::outputGroup = nullptr;
    if (eng::Selectable::defaultClickSound == clickSound) eng::Selectable::defaultClickSound = nullptr;
}

void SCGameManager::OnRefreshAudioSettings() {
    const PlayerDataController* store = PlayerDataController::Instance;
    const bool sound = store ? store->playerData.isSoundOn : true;
    const bool music = store ? store->playerData.isMusicOn : true;
    // On the decibel scale -80 dB is an amplitude factor of 10^(-80/20) = 0.0001, in effect
    // silence, while 0 dB leaves the level unchanged.
    if (soundMixer) soundMixer->setFloat("SoundVol", sound ? kOnDb : kOffDb);
    if (musicMixer) musicMixer->setFloat("MusicVol", music ? kOnDb : kOffDb);
}
