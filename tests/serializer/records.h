// Test-local copies of the game's saved records (the real ones live in src/state), declared to
// the typed layer, with sample values and the peer's "key=value" text form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serializer/nrbf_record.h"

namespace nrbf_test {

struct PlayerCar {
    std::int32_t ID = 0;
    std::int32_t UnlockPrice = 0;
    std::int32_t UpgradePrice = 0;
    std::int32_t UpgradeLevel = 0;
    float Speed = 0;
    float Acceleration = 0;
    float Control = 0;
    float N2O = 0;
    bool isLocked = false;
    bool isFullyUpgraded = false;
    bool operator==(const PlayerCar&) const = default;
};

struct PlayerEnvironment {
    std::int32_t ID = 0;
    std::int32_t UnlockPrice = 0;
    bool isLocked = false;
    bool operator==(const PlayerEnvironment&) const = default;
};

struct PlayerDataSerializeable {
    std::int32_t PlayerGold = 10000;
    std::int32_t PlayerCash = 100000;
    std::int32_t Rank = 1;
    std::int32_t xpoints = 0;
    std::vector<PlayerCar> CarsList;
    std::vector<PlayerEnvironment> envioronmentList;
    std::int32_t CurrentSelectedVehicle = 1;
    std::int32_t LastUnlockedVehicle = 1;
    std::int32_t CurrentMode = 1;
    std::int32_t CurrentEnvironment = 1;
    std::int32_t SelectedControl = 0;
    bool isSoundOn = true;
    bool isMusicOn = true;
    bool isRemoveAds = false;
    bool isPromoClicked = false;
    std::int32_t currentSelectMountainLevel = 1;
    std::int32_t currentSelectLevel = 1;
    bool isRateUSDone = false;
    std::int32_t LastUnlockedLevel = 1;
    std::int32_t LastUnlockedMountainLevel = 1;
    bool isHighQuality = false;
    float BestTime = 500000.0f;
    bool isNotFirstTime = false;
    float SensitivityValue = 0.0f;
    bool operator==(const PlayerDataSerializeable&) const = default;
};

struct PromoDataSerializeableScript {
    std::int32_t Id = 0;
    std::string gameLink;
    bool isPromoClicked = false;
    bool operator==(const PromoDataSerializeableScript&) const = default;
};

struct PromoDataSrialized {
    std::vector<PromoDataSerializeableScript> PromoListList;
    bool operator==(const PromoDataSrialized&) const = default;
};

/// Three lists of one element type around a string: how the formatter shares list metadata
/// and empty arrays.
struct EnvironmentLists {
    std::vector<PlayerEnvironment> First;
    std::string Note;
    std::vector<PlayerEnvironment> Second;
    std::vector<PlayerEnvironment> Third;
    bool operator==(const EnvironmentLists&) const = default;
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

inline auto nrbfRecord(eng::nrbf::Tag<PromoDataSerializeableScript>) {
    using eng::nrbf::field;
    using P = PromoDataSerializeableScript;
    return eng::nrbf::record("PromoDataSerializeableScript", field("Id", &P::Id), field("gameLink", &P::gameLink),
                             field("isPromoClicked", &P::isPromoClicked));
}

inline auto nrbfRecord(eng::nrbf::Tag<PromoDataSrialized>) {
    return eng::nrbf::record("PromoDataSrialized",
                             eng::nrbf::field("PromoListList", &PromoDataSrialized::PromoListList));
}

inline auto nrbfRecord(eng::nrbf::Tag<EnvironmentLists>) {
    using eng::nrbf::field;
    using E = EnvironmentLists;
    return eng::nrbf::record("EnvironmentLists", field("First", &E::First), field("Note", &E::Note),
                             field("Second", &E::Second), field("Third", &E::Third));
}

/// A save with `cars` vehicles and `environments` environments, every field set to something
/// distinct from its default.
PlayerDataSerializeable sampleSave(int cars, int environments);

/// A promo file with one record per link, ids from 1.
PromoDataSrialized samplePromo(const std::vector<std::string>& links);

/// `n` environments with ids from `firstId`.
std::vector<PlayerEnvironment> sampleEnvironments(int n, int firstId);

/// The peer's text form of a record: "key=value" lines in declaration order (see nrbf_peer.cs).
template <eng::nrbf::Declared T>
std::string toText(const T& record);

/// The record a peer's text describes; fails the current test on a line it cannot use.
template <eng::nrbf::Declared T>
T fromText(const std::string& text);

}  // namespace nrbf_test
