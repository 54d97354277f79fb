#include "state/player_data_controller.h"

#include <system_error>

#include "platform/core/data_dir.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "state/player_data.h"
#include "state/record_file.h"

PlayerDataController* PlayerDataController::Instance = nullptr;

void PlayerDataController::onCreate() {
    Instance = this;
    Load();
    object().makePersistent();
}

void PlayerDataController::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::filesystem::path PlayerDataController::path() const { return record_file::inDataDir(fileName, "/GameState.Gd", refusedFileName_); }

void PlayerDataController::Load() {
    const std::filesystem::path file = path();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        LoadSaveDeafultData();
        return;
    }
    eng::logInfo("Path " + file.string());
    PlayerDataSerializeable record = defaultRecord();
    const record_file::ReadReport r = record_file::read(file, record);
    for (const auto& w : r.warnings) eng::logWarning("save file: " + w);
    if (r.read) completeLists(record);
    if (r.read && r.mismatch.empty()) {
        playerData = std::move(record);
        return;
    }
    // Nothing the player earned is deleted: the file is kept for support before a new one is
    // written, and of a file that does not match its record, what could be read is kept.
    const std::string aside = record_file::keepAside(file);
    if (r.read) {
        eng::logError("The save file " + file.string() + " does not match its record (" +
                      record_file::describe(r.mismatch) + "); it was kept as " + aside +
                      ", and what could be read was kept.");
        playerData = std::move(record);
        Save();
        return;
    }
    eng::logError("The save file " + file.string() + " is damaged (" + r.problem + "); it was kept as " + aside +
                  " and a new game was started.");
    LoadSaveDeafultData();
}

PlayerDataSerializeable PlayerDataController::defaultRecord() const {
    PlayerDataSerializeable record;
    const PlayerData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->get<PlayerData>() : nullptr;
    if (defaults) {
        record.PlayerCash = defaults->PlayerCash;
        record.PlayerGold = defaults->PlayerGold;
        for (const DataContainerCar& c : defaults->CarsList) record.CarsList.push_back(savedCar(c));
        for (const PlayerEnvironmentDefaultData& e : defaults->envioronmentList)
            record.envioronmentList.push_back(savedEnvironment(e));
    } else {
        eng::logWarning("PlayerDataController: no PlayerData defaults authored; the new record has no vehicles");
    }
    return record;
}

// A save cut short (damage, or an older build with fewer vehicles or environments) gets the
// missing entries from the defaults, so every authored tractor and environment has its record;
// what was saved is kept as it is.
void PlayerDataController::completeLists(PlayerDataSerializeable& record) const {
    const PlayerDataSerializeable defaults = defaultRecord();
    const size_t cars = record.CarsList.size();
    const size_t environments = record.envioronmentList.size();
    for (size_t i = cars; i < defaults.CarsList.size(); ++i) record.CarsList.push_back(defaults.CarsList[i]);
    for (size_t i = environments; i < defaults.envioronmentList.size(); ++i)
        record.envioronmentList.push_back(defaults.envioronmentList[i]);
    if (record.CarsList.size() != cars || record.envioronmentList.size() != environments)
        eng::logWarning("save file: it held " + std::to_string(cars) + " vehicles and " + std::to_string(environments) +
                        " environments; the missing ones start from their defaults");
}

void PlayerDataController::LoadSaveDeafultData() {
    playerData = defaultRecord();
    Save();
}

void PlayerDataController::Save() {
    std::string err;
    try {
        const auto bytes = eng::nrbf::encode(playerData);
        if (eng::writeFileAtomic(path(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &err)) {
            if (saveFailing_) eng::logInfo("The progress is saved again.");
            saveFailing_ = false;
            return;
        }
    } catch (const eng::nrbf::Error& e) {
        err = e.what();
    }
    if (!saveFailing_) eng::logError("The progress could not be saved (" + err + "); it is kept and saved at the next chance.");
    saveFailing_ = true;
}

void PlayerDataController::reflect(eng::Reflect<PlayerDataController>& r) {
    r.field("playerData", &PlayerDataController::playerData);
    r.field("defaultPlayerDataObject", &PlayerDataController::defaultPlayerDataObject);
    r.field("fileName", &PlayerDataController::fileName);
    r.op("Load", &PlayerDataController::Load).op("LoadSaveDeafultData", &PlayerDataController::LoadSaveDeafultData);
    r.op("Save", &PlayerDataController::Save);
}
TRACTOR_REGISTER(PlayerDataController);
