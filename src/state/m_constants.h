// The process-wide game state: mode, level, outcome flags of the level in play, scene names.
// Static fields only; nothing here is saved. The values survive scene loads because they are
// class-level, so the menu can write the player's choice and the level scene read it.
#pragma once

#include <string>

#include "platform/core/reflect.h"

class MConstants {
public:
    enum class GAME_MODES { FREE, LEVEL, MOUNTAIN_LEVELS };
    enum class GOODS_TYPES {
        CEMENT_GOODS,
        HEYSACK_GOODS,
        PLASTIC_GOODS,
        WOOD_GOODS,
        TREE_GOODS,
        BOX_GOODS,
        SACK_GOODS
    };
    enum class LVL_ENV { SUMMER_04, SUMMER_05, WINTER_04, WINTER_05, AUTOMN_04, AUTOMN_05 };

    static int CurrentLevelNumber;
    static bool isPlayerWin;
    static bool isGameOver;
    static std::string OffCityEnv;
    static std::string MountainEnv;
    static std::string FreeModeEnv;
    /// The game's page in the app store; a setting ($TRACTOR_RATE_US overrides the default).
    static std::string RATE_US;
    /// The maker's video channel and social-network page; settings ($TRACTOR_YOUTUBE_URL and
    /// $TRACTOR_FB_URL override the defaults).
    static std::string YOUTUBE_URL;
    static std::string FB_URL;
    static bool isPassengerPicked;
    static bool isPassengerMissed;
    static bool isGameStarted;
    static bool isTimeOver;
    static bool ISNATIVE_AD_LOADED;
    static int MAX_LEVELS;
    static bool isGoodPicked;
    static GAME_MODES CurrentGameMode;

    /// The gameplay scene of environment 1, 2 or 3; empty for any other number.
    static std::string sceneForEnvironment(int environment);
    /// The environment a mode is played in: LEVEL 1, MOUNTAIN_LEVELS 2, FREE 3.
    static int environmentForMode(GAME_MODES mode);
    /// The gameplay scene of a mode: sceneForEnvironment(environmentForMode(mode)).
    static std::string sceneForMode(GAME_MODES mode);
    /// Back to the values of a fresh process (tests).
    static void resetToStart();

    static void reflect(eng::StaticReflect& r);
};

TRACTOR_ENUM(MConstants::GAME_MODES, FREE, LEVEL, MOUNTAIN_LEVELS)
TRACTOR_ENUM(MConstants::GOODS_TYPES, CEMENT_GOODS, HEYSACK_GOODS, PLASTIC_GOODS, WOOD_GOODS, TREE_GOODS, BOX_GOODS,
             SACK_GOODS)
TRACTOR_ENUM(MConstants::LVL_ENV, SUMMER_04, SUMMER_05, WINTER_04, WINTER_05, AUTOMN_04, AUTOMN_05)
