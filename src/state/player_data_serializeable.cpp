#include "state/player_data_serializeable.h"

void PlayerCar::reflect(eng::Reflect<PlayerCar>& r) {
    r.field("ID", &PlayerCar::ID).field("UnlockPrice", &PlayerCar::UnlockPrice).field("UpgradePrice", &PlayerCar::UpgradePrice);
    r.field("UpgradeLevel", &PlayerCar::UpgradeLevel).field("Speed", &PlayerCar::Speed);
    r.field("Acceleration", &PlayerCar::Acceleration).field("Control", &PlayerCar::Control).field("N2O", &PlayerCar::N2O);
    r.field("isLocked", &PlayerCar::isLocked).field("isFullyUpgraded", &PlayerCar::isFullyUpgraded);
}

void PlayerEnvironment::reflect(eng::Reflect<PlayerEnvironment>& r) {
    r.field("ID", &PlayerEnvironment::ID).field("UnlockPrice", &PlayerEnvironment::UnlockPrice);
    r.field("isLocked", &PlayerEnvironment::isLocked);
}

void PlayerDataSerializeable::reflect(eng::Reflect<PlayerDataSerializeable>& r) {
    using P = PlayerDataSerializeable;
    r.field("PlayerGold", &P::PlayerGold).field("PlayerCash", &P::PlayerCash).field("Rank", &P::Rank);
    r.field("xpoints", &P::xpoints).field("CarsList", &P::CarsList).field("envioronmentList", &P::envioronmentList);
    r.field("CurrentSelectedVehicle", &P::CurrentSelectedVehicle).field("LastUnlockedVehicle", &P::LastUnlockedVehicle);
    r.field("CurrentMode", &P::CurrentMode).field("CurrentEnvironment", &P::CurrentEnvironment);
    r.field("SelectedControl", &P::SelectedControl).field("isSoundOn", &P::isSoundOn).field("isMusicOn", &P::isMusicOn);
    r.field("isRemoveAds", &P::isRemoveAds).field("isPromoClicked", &P::isPromoClicked);
    r.field("currentSelectMountainLevel", &P::currentSelectMountainLevel).field("currentSelectLevel", &P::currentSelectLevel);
    r.field("isRateUSDone", &P::isRateUSDone).field("LastUnlockedLevel", &P::LastUnlockedLevel);
    r.field("LastUnlockedMountainLevel", &P::LastUnlockedMountainLevel).field("isHighQuality", &P::isHighQuality);
    r.field("BestTime", &P::BestTime).field("isNotFirstTime", &P::isNotFirstTime).field("SensitivityValue", &P::SensitivityValue);
}
