#include "promo/promo_data_controller.h"

#include <system_error>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "promo/promo_data.h"
#include "state/record_file.h"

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

std::filesystem::path PromoDataController::path() const { return record_file::inDataDir(fileName, "/Promodata.Gd", refusedFileName_); }

void PromoDataController::Load() {
    const std::filesystem::path file = path();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        LoadSaveDeafultData();
        return;
    }
    eng::logInfo("Path " + file.string());
    PromoDataSrialized record = defaultRecord();
    const record_file::ReadReport r = record_file::read(file, record);
    for (const auto& w : r.warnings) eng::logWarning("promo file: " + w);
    if (r.read && r.mismatch.empty()) {
        playerData = std::move(record);
        return;
    }
    const std::string aside = record_file::keepAside(file);
    if (r.read) {
        eng::logError("The promo file " + file.string() + " does not match its record (" +
                      record_file::describe(r.mismatch) + "); it was kept as " + aside +
                      ", and what could be read was kept.");
        playerData = std::move(record);
        Save();
        return;
    }
    eng::logError("The promo file " + file.string() + " is damaged (" + r.problem + "); it was kept as " + aside +
                  " and a new one was made.");
    LoadSaveDeafultData();
}

PromoDataSrialized PromoDataController::defaultRecord() const {
    PromoDataSrialized fresh;
    const PromoData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->get<PromoData>() : nullptr;
    if (defaults)
        for (const PromoDataScript& d : defaults->PromoListList) fresh.PromoListList.push_back({d.Id, d.gameLink, d.isPromoClicked});
    else
        eng::logWarning("PromoDataController: no PromoData defaults authored; the promo file starts empty");
    return fresh;
}

void PromoDataController::LoadSaveDeafultData() {
    playerData = defaultRecord();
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
