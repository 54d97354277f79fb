// PromoData: the authored promo defaults that seed a new promo click file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/reflect.h"

struct PromoDataScript {
    int32_t Id = 0;
    std::string gameLink;
    bool isPromoClicked = false;
    TRACTOR_RECORD(PromoDataScript)
};

class PromoData : public eng::Component {
    TRACTOR_COMPONENT(PromoData)
public:
    std::vector<PromoDataScript> PromoListList;
};
