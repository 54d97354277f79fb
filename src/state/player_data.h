// Authored default data of the progress store: read only when a new record is built.
#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"

struct DataContainerCar {
    int ID = 0;
    int UnlockPrice = 0;
    int UpgradePrice = 0;
    int UpgradeLevel = 0;
    float Speed = 0;
    float Acceleration = 0;
    float Control = 0;
    float N2O = 0;
    bool isLocked = false;
    bool isFullyUpgraded = false;
    TRACTOR_RECORD(DataContainerCar)
};

struct PlayerEnvironmentDefaultData {
    int ID = 0;
    int UnlockPrice = 0;
    bool isLocked = false;
    TRACTOR_RECORD(PlayerEnvironmentDefaultData)
};

/// The saved record of an authored vehicle default: the same ten values.
PlayerCar savedCar(const DataContainerCar& authored);
/// The saved record of an authored environment default: the same three values.
PlayerEnvironment savedEnvironment(const PlayerEnvironmentDefaultData& authored);

class PlayerData : public eng::Component {
    TRACTOR_COMPONENT(PlayerData)
public:
    int PlayerGold = 100;
    int PlayerCash = 100;
    int CurrentPlayerLevel = 1;  // not read
    int CurrentMode = 1;         // not read
    std::vector<DataContainerCar> CarsList;
    std::vector<PlayerEnvironmentDefaultData> envioronmentList;
};
