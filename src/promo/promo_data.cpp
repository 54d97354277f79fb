/*
 * Publishes the fields of the authored promo defaults and of the saved promo records, the latter
 * taken from their nrbfRecord layouts.
 */
#include "promo/promo_data.h"

#include "promo/promo_data_serializeable_script.h"

// PromoDataController::defaultRecord copies these three values by position into a saved record, so
// both structs must keep the same member order.
void PromoDataScript::reflect(eng::Reflect<PromoDataScript>& r) {
    r.field("Id", &PromoDataScript::Id).field("gameLink", &PromoDataScript::gameLink);
    r.field("isPromoClicked", &PromoDataScript::isPromoClicked);
}

void PromoData::reflect(eng::Reflect<PromoData>& r) { r.field("PromoListList", &PromoData::PromoListList); }
TRACTOR_REGISTER(PromoData);

// The file records' reflection tables are their file layouts: one field list per record.
void PromoDataSerializeableScript::reflect(eng::Reflect<PromoDataSerializeableScript>& r) {
    r.fields(nrbfRecord(eng::nrbf::Tag<PromoDataSerializeableScript>{}).fields);
}

void PromoDataSrialized::reflect(eng::Reflect<PromoDataSrialized>& r) {
    r.fields(nrbfRecord(eng::nrbf::Tag<PromoDataSrialized>{}).fields);
}
