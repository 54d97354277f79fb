/*
 * Keeps one catalogue component alive from scene to scene and opens web addresses for its callers.
 * onCreate() claims the static instance and onDestroy() gives it up. The two openers are static
 * and need no running catalogue.
 */
#include "promo/promo_controller.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/os/url_opener.h"

PromoController* PromoController::instance = nullptr;

void AdsList::reflect(eng::Reflect<AdsList>& r) {
    r.field("Name", &AdsList::Name).field("Icon", &AdsList::Icon).field("RectangleIcon", &AdsList::RectangleIcon);
    r.field("BundleId", &AdsList::BundleId).field("PunchLine", &AdsList::PunchLine).field("Rating", &AdsList::Rating);
}

void PromoController::reflect(eng::Reflect<PromoController>& r) {
    r.field("adsList", &PromoController::adsList).field("storePagePrefix", &PromoController::storePagePrefix);
}
TRACTOR_REGISTER(PromoController);

void PromoController::onCreate() {
    // When the extra copy is destroyed, onDestroy() finds that it is not the instance and leaves
    // the pointer alone.
    if (instance && instance != this) {  // the menu scene loaded again: the first catalogue stays
        object().setActive(false);
        eng::engine().destroy(&object());
        return;
    }
    instance = this;
    object().makePersistent();
}

void PromoController::onDestroy() {
    if (instance == this) instance = nullptr;
}

namespace {
bool isPackageName(std::string_view id) {
    if (id.empty() || id.size() > 150) return false;
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return false;
    return true;
}
}  // namespace

bool PromoController::openStorePage(std::string_view bundleId) {
    if (!isPackageName(bundleId)) {
        eng::logWarning("Promotion: '" + eng::printable(bundleId) + "' is not a package name; no store page opened");
        return false;
    }
    // With no catalogue running, a temporary component supplies the prefix from its member
    // initialiser.
    const std::string prefix = instance ? instance->storePagePrefix : PromoController().storePagePrefix;
    return eng::UrlOpener::open(prefix + std::string(bundleId));
}

bool PromoController::openLink(std::string_view url) { return eng::UrlOpener::open(url); }
