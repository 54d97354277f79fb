// PromoController: the catalogue of the studio's other games, a persistent single instance.
// Store pages are the store's app-details address followed by a package identifier; the
// address prefix is authored here. Only identifiers made of letters, digits, '.' and '_' are
// opened, through the platform's address opener (scheme allow-list, never a shell).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.h"
#include "promo/ads_list.h"

class PromoController : public eng::Component {
    TRACTOR_COMPONENT(PromoController)
public:
    static PromoController* instance;
    std::vector<AdsList> adsList;
    std::string storePagePrefix = "https://play.google.com/store/apps/details?id=";

    void onCreate() override;
    void onDestroy() override;

    /// Opens the store page of `bundleId` (with this catalogue's prefix, or the default one when
    /// no catalogue runs); false, logged, for an identifier that is not a package name.
    static bool openStorePage(std::string_view bundleId);
    /// Opens a full address (a saved promo link), through the same opener.
    static bool openLink(std::string_view url);
};
