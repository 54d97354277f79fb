/*
 * Holds the promo records in memory and keeps them in step with their file. onCreate() claims the
 * single instance, asks for retries at scene loads and then calls Load(), whose result decides
 * whether playerData comes from the file or from the authored defaults. status_ carries the
 * outcome of one file operation to the next, so loading, saving and retrying all share it.
 */
#include "promo/promo_data_controller.h"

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
    record_file::retryAtSceneLoads(&PromoDataController::retryUnreadable);
    Load();
    object().makePersistent();
}

void PromoDataController::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::filesystem::path PromoDataController::path() const {
    return record_file::inDataDir(fileName, "/Promodata.Gd", refusedFileName_);
}

namespace {
const record_file::Texts kTexts{"promo file", "a new one was made", "The promo clicks", "the clicks there are kept"};
}  // namespace

void PromoDataController::Load() {
    PromoDataSrialized record = defaultRecord();
    // Noted before the load, which is handed status_ and may change it; afterwards a first failure
    // could not be told from a repeated one.
    const bool wasUnreadable = status_.unreadable;
    const record_file::Loaded loaded = record_file::load(path(), record, kTexts, status_);
    if (loaded == record_file::Loaded::Fresh) {
        LoadSaveDeafultData();
        return;
    }
    // The file keeps what it holds and is read again at the next scene load; meanwhile this run
    // plays on a new record's values (kept as they are when a retry fails again).
    if (loaded == record_file::Loaded::Unreadable) {
        // Only the first failure installs the default values. On a later one playerData may
        // already hold clicks made in this run, and replacing it would lose them.
        if (!wasUnreadable) playerData = std::move(record);
        return;
    }
    playerData = std::move(record);
    // What a partial read yielded is written back at once, so that the file matches playerData
    // again.
    if (loaded == record_file::Loaded::Partly) Save();
}

PromoDataSrialized PromoDataController::defaultRecord() const {
    PromoDataSrialized fresh;
    const PromoData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->get<PromoData>() : nullptr;
    if (defaults)
        for (const PromoDataScript& d : defaults->PromoListList)
            fresh.PromoListList.push_back({d.Id, d.gameLink, d.isPromoClicked});
    else
        eng::logWarning("PromoDataController: no PromoData defaults authored; the promo file starts empty");
    return fresh;
}

void PromoDataController::LoadSaveDeafultData() {
    playerData = defaultRecord();
    Save();
}

void PromoDataController::retryUnreadable() {
    // Loads again only while the file counts as unreadable; otherwise each scene load would
    // replace playerData for no reason.
    if (Instance && Instance->status_.unreadable) Instance->Load();
}

void PromoDataController::Save() { record_file::save(path(), playerData, status_, kTexts); }
