#include "state/player_data.h"

void DataContainerCar::reflect(eng::Reflect<DataContainerCar>& r) {
    using D = DataContainerCar;
    r.field("ID", &D::ID).field("UnlockPrice", &D::UnlockPrice).field("UpgradePrice", &D::UpgradePrice);
    r.field("UpgradeLevel", &D::UpgradeLevel).field("Speed", &D::Speed).field("Acceleration", &D::Acceleration);
    r.field("Control", &D::Control).field("N2O", &D::N2O).field("isLocked", &D::isLocked);
    r.field("isFullyUpgraded", &D::isFullyUpgraded);
}

void PlayerEnvironmentDefaultData::reflect(eng::Reflect<PlayerEnvironmentDefaultData>& r) {
    using E = PlayerEnvironmentDefaultData;
    r.field("ID", &E::ID).field("UnlockPrice", &E::UnlockPrice).field("isLocked", &E::isLocked);
}

void PlayerData::reflect(eng::Reflect<PlayerData>& r) {
    r.field("PlayerGold", &PlayerData::PlayerGold).field("PlayerCash", &PlayerData::PlayerCash);
    r.field("CurrentPlayerLevel", &PlayerData::CurrentPlayerLevel).field("CurrentMode", &PlayerData::CurrentMode);
    r.field("CarsList", &PlayerData::CarsList).field("envioronmentList", &PlayerData::envioronmentList);
}
TRACTOR_REGISTER(PlayerData)
