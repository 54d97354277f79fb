#include "promo/promo_data.h"

#include "promo/promo_data_serializeable_script.h"

void PromoDataScript::reflect(eng::Reflect<PromoDataScript>& r) {
    r.field("Id", &PromoDataScript::Id).field("gameLink", &PromoDataScript::gameLink);
    r.field("isPromoClicked", &PromoDataScript::isPromoClicked);
}

void PromoData::reflect(eng::Reflect<PromoData>& r) { r.field("PromoListList", &PromoData::PromoListList); }
TRACTOR_REGISTER(PromoData);

void PromoDataSerializeableScript::reflect(eng::Reflect<PromoDataSerializeableScript>& r) {
    using P = PromoDataSerializeableScript;
    r.field("Id", &P::Id).field("gameLink", &P::gameLink).field("isPromoClicked", &P::isPromoClicked);
}

void PromoDataSrialized::reflect(eng::Reflect<PromoDataSrialized>& r) {
    r.field("PromoListList", &PromoDataSrialized::PromoListList);
}
