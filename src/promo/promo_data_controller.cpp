#include "promo/promo_data_controller.h"

#include <system_error>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "promo/promo_data.h"

PromoDataController* PromoDataController::Instance = nullptr;

void PromoDataController::reflect(eng::Reflect<PromoDataController>& r) {
    r.field("playerData", &PromoDataController::playerData);
    r.field("defaultPlayerDataObject", &PromoDataController::defaultPlayerDataObject);
    r.field("fileName", &PromoDataController::fileName);
    r.op("Load", &PromoDataController::Load).op("LoadSaveDeafultData", &PromoDataController::LoadSaveDeafultData);
    r.op("Save", &PromoDataController::Save);
}
TRACTOR_REGISTER(PromoDataController);

void PromoDataController::onCreate() {
    if (Instance && Instance != this) {  // the menu scene loaded again: the first store stays
        object().setActive(false);
        eng::engine().destroy(&object());
        return;
    }
    Instance = this;
    Load();
    object().makePersistent();
}

void PromoDataController::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::filesystem::path PromoDataController::path() const { return eng::dataDir().string() + fileName; }

namespace {
/// A free name beside `file` that says it is damaged: Promodata.Gd.damaged, .damaged-2, ...
std::filesystem::path damagedName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path p = file.string() + ".damaged";
    for (int n = 2; std::filesystem::exists(p, ec); ++n) p = file.string() + ".damaged-" + std::to_string(n);
    return p;
}
}  // namespace

void PromoDataController::Load() {
    const std::filesystem::path file = path();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        LoadSaveDeafultData();
        return;
    }
    eng::logInfo("Path " + eng::dataDir().string() + fileName);
    std::string problem;
    if (const auto bytes = eng::readFile(file)) {
        try {
            std::vector<std::string> warnings;
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
            playerData = eng::nrbf::decode<PromoDataSrialized>({data, bytes->size()}, &warnings);
            for (const auto& w : warnings) eng::logWarning("promo file: " + w);
            return;
        } catch (const eng::nrbf::Error& e) {
            problem = e.what();
        }
    } else {
        problem = "it cannot be read";
    }
    const std::filesystem::path aside = damagedName(file);
    std::filesystem::rename(file, aside, ec);
    eng::logError("The promo file " + file.string() + " is damaged (" + problem + "); it was kept as " +
                  (ec ? std::string("it is (it could not be moved)") : aside.string()) + " and a new one was made.");
    LoadSaveDeafultData();
}

void PromoDataController::LoadSaveDeafultData() {
    PromoDataSrialized fresh;
    const PromoData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->get<PromoData>() : nullptr;
    if (defaults)
        for (const PromoDataScript& d : defaults->PromoListList) fresh.PromoListList.push_back({d.Id, d.gameLink, d.isPromoClicked});
    else
        eng::logWarning("PromoDataController: no PromoData defaults authored; the promo file starts empty");
    playerData = std::move(fresh);
    Save();
}

void PromoDataController::Save() {
    std::string err;
    try {
        const auto bytes = eng::nrbf::encode(playerData);
        if (eng::writeFileAtomic(path(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &err)) {
            saveFailing_ = false;
            return;
        }
    } catch (const eng::nrbf::Error& e) {
        err = e.what();
    }
    if (!saveFailing_) eng::logError("The promo clicks could not be saved (" + err + "); they are kept and saved at the next chance.");
    saveFailing_ = true;
}
