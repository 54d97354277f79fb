#include "state/player_data_serializeable.h"

// The reflection tables are the file layouts: one field list per record.
void PlayerCar::reflect(eng::Reflect<PlayerCar>& r) { r.fields(nrbfRecord(eng::nrbf::Tag<PlayerCar>{}).fields); }

void PlayerEnvironment::reflect(eng::Reflect<PlayerEnvironment>& r) {
    r.fields(nrbfRecord(eng::nrbf::Tag<PlayerEnvironment>{}).fields);
}

void PlayerDataSerializeable::reflect(eng::Reflect<PlayerDataSerializeable>& r) {
    r.fields(nrbfRecord(eng::nrbf::Tag<PlayerDataSerializeable>{}).fields);
}
