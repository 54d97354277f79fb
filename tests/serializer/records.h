// The records of the serializer tests: the game's saved records (src/state), its promo file
// records (src/promo) and a few shapes of our own, declared to the typed layer, with sample
// values and the peer's "key=value" text form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serializer/nrbf_record.h"
#include "promo/promo_data_serializeable_script.h"
#include "state/player_data_serializeable.h"

namespace nrbf_test {

// The game's saved records, as the save file holds them.
using ::PlayerCar;
using ::PlayerDataSerializeable;
using ::PlayerEnvironment;

// The promo file's records, as the game declares them (src/promo).
using ::PromoDataSerializeableScript;
using ::PromoDataSrialized;

/// Three lists of one element type around a string: how the formatter shares list metadata
/// and empty arrays.
struct EnvironmentLists {
    std::vector<PlayerEnvironment> First;
    std::string Note;
    std::vector<PlayerEnvironment> Second;
    std::vector<PlayerEnvironment> Third;
    bool operator==(const EnvironmentLists&) const = default;
};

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
