// The promo click file's records: which promoted games the player has clicked. Class and member
// names, order and types are the file's (MS-NRBF), the misspelt PromoDataSrialized included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/serializer/nrbf_record.h"

struct PromoDataSerializeableScript {
    int32_t Id = 0;
    /// The full store page address of the promoted game.
    std::string gameLink;
    bool isPromoClicked = false;
    bool operator==(const PromoDataSerializeableScript&) const = default;
    TRACTOR_RECORD(PromoDataSerializeableScript)
};

struct PromoDataSrialized {
    std::vector<PromoDataSerializeableScript> PromoListList;
    bool operator==(const PromoDataSrialized&) const = default;
    TRACTOR_RECORD(PromoDataSrialized)
};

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
