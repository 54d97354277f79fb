/*
 * Holds the state that the whole game shares as static members: the level and mode in play, the
 * flags of the current drive, the scene names and the links. A mode leads to its scene in two
 * steps, first to an environment number and then to a name. The members are registered for
 * reflection, and resetToStart() puts the level, mode and flags back but leaves the scene names,
 * links and MAX_LEVELS as they are.
 */
#include "state/m_constants.h"

#include "platform/core/engine.h"
#include "platform/core/env_setting.h"

int MConstants::CurrentLevelNumber = 1;
bool MConstants::isPlayerWin = false;
bool MConstants::isGameOver = false;
std::string MConstants::OffCityEnv = "Offroad_City_Env_Final";
std::string MConstants::MountainEnv = "Summer_5_day";
std::string MConstants::FreeModeEnv = "Offroad_City_Env_Final";
// The links are read once, when the statics are initialised, so a later change of the environment
// variable has no effect on them.
std::string MConstants::RATE_US =
    eng::envSetting("TRACTOR_RATE_US", "https://play.google.com/store/apps/details?id=com.greenfield.tractorcargo");
std::string MConstants::YOUTUBE_URL =
    eng::envSetting("TRACTOR_YOUTUBE_URL", "https://www.youtube.com/@GreenfieldGames");
std::string MConstants::FB_URL = eng::envSetting("TRACTOR_FB_URL", "https://www.facebook.com/GreenfieldGames");
bool MConstants::isPassengerPicked = false;
bool MConstants::isPassengerMissed = false;
bool MConstants::isGameStarted = false;
bool MConstants::isTimeOver = false;
bool MConstants::ISNATIVE_AD_LOADED = false;
// The last level of both series: unlocking and selecting stop here, and the level records accept 1
// to this number. Lowering it makes saved records above it count as damaged when they are next
// loaded.
int MConstants::MAX_LEVELS = 15;
bool MConstants::isGoodPicked = false;
MConstants::GAME_MODES MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;

std::string MConstants::sceneForEnvironment(int environment) {
    switch (environment) {
        case 1:
            return OffCityEnv;
        case 2:
            return MountainEnv;
        case 3:
            return FreeModeEnv;
        default:
            // An unknown number gives an empty name. sceneForMode() never gets here, because
            // environmentForMode() returns only 1, 2 or 3.
            return {};
    }
}

int MConstants::environmentForMode(GAME_MODES mode) {
    switch (mode) {
        case GAME_MODES::LEVEL:
            return 1;
        case GAME_MODES::MOUNTAIN_LEVELS:
            return 2;
        case GAME_MODES::FREE:
            return 3;
    }
    return 3;  // a value outside the enumeration plays like free driving
}

// MOUNTAIN_LEVELS gives environment 2 and so whatever MountainEnv holds at the time of the call.
std::string MConstants::sceneForMode(GAME_MODES mode) { return sceneForEnvironment(environmentForMode(mode)); }

// Repeats the starting values of the definitions above, so a change to one of those has to be made
// here as well.
void MConstants::resetToStart() {
    CurrentLevelNumber = 1;
    isPlayerWin = isGameOver = isPassengerPicked = isPassengerMissed = isGameStarted = isTimeOver = false;
    ISNATIVE_AD_LOADED = isGoodPicked = false;
    CurrentGameMode = GAME_MODES::LEVEL;
}

// Fields are registered one by one by address, so a new static stays unknown to reflection until
// it is added here.
void MConstants::reflect(eng::StaticReflect& r) {
    r.field("CurrentLevelNumber", &CurrentLevelNumber)
        .field("isPlayerWin", &isPlayerWin)
        .field("isGameOver", &isGameOver);
    r.field("OffCityEnv", &OffCityEnv).field("MountainEnv", &MountainEnv).field("FreeModeEnv", &FreeModeEnv);
    r.field("RATE_US", &RATE_US)
        .field("YOUTUBE_URL", &YOUTUBE_URL)
        .field("FB_URL", &FB_URL)
        .field("isPassengerPicked", &isPassengerPicked)
        .field("isPassengerMissed", &isPassengerMissed);
    r.field("isGameStarted", &isGameStarted)
        .field("isTimeOver", &isTimeOver)
        .field("ISNATIVE_AD_LOADED", &ISNATIVE_AD_LOADED);
    r.field("MAX_LEVELS", &MAX_LEVELS).field("isGoodPicked", &isGoodPicked).field("CurrentGameMode", &CurrentGameMode);
}
TRACTOR_REGISTER_STATIC(MConstants);
TRACTOR_STATIC_RESET(MConstants, &MConstants::resetToStart);
