/*
 * Publishes the authored progress defaults and converts authored vehicles and environments into
 * the records that are saved. PlayerDataController::defaultRecord runs the two conversions over
 * the lists of a PlayerData component.
 */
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

// An authored default and its saved record hold the same values; a member added to one alone
// stops the build here.
static_assert(eng::nrbf::memberCount<DataContainerCar>() == eng::nrbf::kFieldCount<PlayerCar>);
// Only the counts are compared. A member added to both sides passes, yet still needs its line in
// the conversion below: one left out compiles and takes the record's default.
static_assert(eng::nrbf::memberCount<PlayerEnvironmentDefaultData>() == eng::nrbf::kFieldCount<PlayerEnvironment>);

PlayerCar savedCar(const DataContainerCar& c) {
    // The names must follow PlayerCar's declaration order; they also keep neighbours of one type,
    // such as Speed and Acceleration, from being swapped unnoticed.
    return {.ID = c.ID,
            .UnlockPrice = c.UnlockPrice,
            .UpgradePrice = c.UpgradePrice,
            .UpgradeLevel = c.UpgradeLevel,
            .Speed = c.Speed,
            .Acceleration = c.Acceleration,
            .Control = c.Control,
            .N2O = c.N2O,
            .isLocked = c.isLocked,
            .isFullyUpgraded = c.isFullyUpgraded};
}

PlayerEnvironment savedEnvironment(const PlayerEnvironmentDefaultData& e) {
    return {.ID = e.ID, .UnlockPrice = e.UnlockPrice, .isLocked = e.isLocked};
}

// Of these, defaultRecord copies the gold, the cash and the two lists into a new record.
void PlayerData::reflect(eng::Reflect<PlayerData>& r) {
    r.field("PlayerGold", &PlayerData::PlayerGold).field("PlayerCash", &PlayerData::PlayerCash);
    r.field("CurrentPlayerLevel", &PlayerData::CurrentPlayerLevel).field("CurrentMode", &PlayerData::CurrentMode);
    r.field("CarsList", &PlayerData::CarsList).field("envioronmentList", &PlayerData::envioronmentList);
}
TRACTOR_REGISTER(PlayerData);
