// The player's saved progress: the record written whole to the save file. Member names, order
// and types are the file's (MS-NRBF class records).
//
// Each record has one field list, its file layout (nrbfRecord below); the reflection table that
// the console and tests read is folded from the same list, and a layout that misses a member of
// the struct does not compile. A new saved field is added to the struct and to its layout.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/serializer/nrbf_record.h"

struct PlayerCar {
    int32_t ID = 0;
    int32_t UnlockPrice = 0;
    int32_t UpgradePrice = 0;
    int32_t UpgradeLevel = 0;
    float Speed = 0;
    float Acceleration = 0;
    float Control = 0;
    float N2O = 0;
    bool isLocked = false;
    bool isFullyUpgraded = false;
    bool operator==(const PlayerCar&) const = default;
    TRACTOR_RECORD(PlayerCar)
};

struct PlayerEnvironment {
    int32_t ID = 0;
    int32_t UnlockPrice = 0;
    bool isLocked = false;
    bool operator==(const PlayerEnvironment&) const = default;
    TRACTOR_RECORD(PlayerEnvironment)
};

struct PlayerDataSerializeable {
    // Defaults of a brand new record, before the authored start values are copied in.
    int32_t PlayerGold = 10000;
    int32_t PlayerCash = 100000;
    int32_t Rank = 1;
    int32_t xpoints = 0;
    std::vector<PlayerCar> CarsList;
    std::vector<PlayerEnvironment> envioronmentList;
    int32_t CurrentSelectedVehicle = 1;
    int32_t LastUnlockedVehicle = 1;
    int32_t CurrentMode = 1;
    int32_t CurrentEnvironment = 1;
    int32_t SelectedControl = 0;
    bool isSoundOn = true;
    bool isMusicOn = true;
    bool isRemoveAds = false;
    bool isPromoClicked = false;
    int32_t currentSelectMountainLevel = 1;
    int32_t currentSelectLevel = 1;
    bool isRateUSDone = false;
    int32_t LastUnlockedLevel = 1;
    int32_t LastUnlockedMountainLevel = 1;
    bool isHighQuality = false;
    float BestTime = 500000.0f;
    bool isNotFirstTime = false;
    float SensitivityValue = 0.0f;
    bool operator==(const PlayerDataSerializeable&) const = default;
    TRACTOR_RECORD(PlayerDataSerializeable)
};

inline auto nrbfRecord(eng::nrbf::Tag<PlayerCar>) {
    using eng::nrbf::field;
    return eng::nrbf::record("PlayerCar", field("ID", &PlayerCar::ID), field("UnlockPrice", &PlayerCar::UnlockPrice),
                             field("UpgradePrice", &PlayerCar::UpgradePrice),
                             field("UpgradeLevel", &PlayerCar::UpgradeLevel), field("Speed", &PlayerCar::Speed),
                             field("Acceleration", &PlayerCar::Acceleration), field("Control", &PlayerCar::Control),
                             field("N2O", &PlayerCar::N2O), field("isLocked", &PlayerCar::isLocked),
                             field("isFullyUpgraded", &PlayerCar::isFullyUpgraded));
}

inline auto nrbfRecord(eng::nrbf::Tag<PlayerEnvironment>) {
    using eng::nrbf::field;
    return eng::nrbf::record("PlayerEnvironment", field("ID", &PlayerEnvironment::ID),
                             field("UnlockPrice", &PlayerEnvironment::UnlockPrice),
                             field("isLocked", &PlayerEnvironment::isLocked));
}

inline auto nrbfRecord(eng::nrbf::Tag<PlayerDataSerializeable>) {
    using eng::nrbf::field;
    using P = PlayerDataSerializeable;
    return eng::nrbf::record(
        "PlayerDataSerializeable", field("PlayerGold", &P::PlayerGold), field("PlayerCash", &P::PlayerCash),
        field("Rank", &P::Rank), field("xpoints", &P::xpoints), field("CarsList", &P::CarsList),
        field("envioronmentList", &P::envioronmentList), field("CurrentSelectedVehicle", &P::CurrentSelectedVehicle),
        field("LastUnlockedVehicle", &P::LastUnlockedVehicle), field("CurrentMode", &P::CurrentMode),
        field("CurrentEnvironment", &P::CurrentEnvironment), field("SelectedControl", &P::SelectedControl),
        field("isSoundOn", &P::isSoundOn), field("isMusicOn", &P::isMusicOn), field("isRemoveAds", &P::isRemoveAds),
        field("isPromoClicked", &P::isPromoClicked),
        field("currentSelectMountainLevel", &P::currentSelectMountainLevel),
        field("currentSelectLevel", &P::currentSelectLevel), field("isRateUSDone", &P::isRateUSDone),
        field("LastUnlockedLevel", &P::LastUnlockedLevel),
        field("LastUnlockedMountainLevel", &P::LastUnlockedMountainLevel), field("isHighQuality", &P::isHighQuality),
        field("BestTime", &P::BestTime), field("isNotFirstTime", &P::isNotFirstTime),
        field("SensitivityValue", &P::SensitivityValue));
}
