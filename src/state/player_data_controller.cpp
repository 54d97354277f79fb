#include "state/player_data_controller.h"

#include "platform/core/data_dir.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "state/player_data.h"
#include "state/record_file.h"

PlayerDataController* PlayerDataController::Instance = nullptr;

void PlayerDataController::onCreate() {
    Instance = this;
    record_file::retryAtSceneLoads(&PlayerDataController::retryUnreadable);
    Load();
    object().makePersistent();
}

void PlayerDataController::onDestroy() {
    // An older store that goes after a newer one took over must leave the pointer alone.
    if (Instance == this) Instance = nullptr;
}

std::filesystem::path PlayerDataController::path() const {
    return record_file::inDataDir(fileName, "/GameState.Gd", refusedFileName_);
}

namespace {
const record_file::Texts kTexts{"save file", "a new game was started", "The progress", "your progress there is kept"};
}  // namespace

void PlayerDataController::Load() {
    PlayerDataSerializeable record = defaultRecord();
    const bool wasUnreadable = status_.unreadable;
    const record_file::Loaded loaded = record_file::load(path(), record, kTexts, status_);
    if (loaded == record_file::Loaded::Fresh) {
        LoadSaveDeafultData();
        return;
    }
    // The file keeps what it holds and is read again at the next scene load; meanwhile this run
    // plays on a new record's values (kept as they are when a retry fails again).
    if (loaded == record_file::Loaded::Unreadable) {
        if (!wasUnreadable) playerData = std::move(record);
        return;
    }
    completeLists(record);
    playerData = std::move(record);
    if (loaded == record_file::Loaded::Partly) Save();
}

PlayerDataSerializeable PlayerDataController::defaultRecord() const {
    PlayerDataSerializeable record;
    // Without authored defaults the gold and cash keep the initial values of
    // PlayerDataSerializeable.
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
// what was saved is kept as it is, except that an environment the defaults give away (unlocked,
// no price) is unlocked in every save: older builds sold FARM ROADS, which is now free.
void PlayerDataController::completeLists(PlayerDataSerializeable& record) const {
    const PlayerDataSerializeable defaults = defaultRecord();
    const size_t cars = record.CarsList.size();
    const size_t environments = record.envioronmentList.size();
    for (size_t i = cars; i < defaults.CarsList.size(); ++i) record.CarsList.push_back(defaults.CarsList[i]);
    for (size_t i = environments; i < defaults.envioronmentList.size(); ++i)
        record.envioronmentList.push_back(defaults.envioronmentList[i]);
    for (size_t i = 0; i < environments && i < defaults.envioronmentList.size(); ++i) {
        const PlayerEnvironment& free = defaults.envioronmentList[i];
        PlayerEnvironment& saved = record.envioronmentList[i];
        if (!free.isLocked && free.UnlockPrice == 0 && saved.ID == free.ID) {
            saved.isLocked = false;
            saved.UnlockPrice = 0;
        }
    }
    if (record.CarsList.size() != cars || record.envioronmentList.size() != environments)
        eng::logWarning("save file: it held " + std::to_string(cars) + " vehicles and " + std::to_string(environments) +
                        " environments; the missing ones start from their defaults");
}

// Discards the progress in memory and overwrites the file with the defaults.
void PlayerDataController::LoadSaveDeafultData() {
    playerData = defaultRecord();
    Save();
}

void PlayerDataController::retryUnreadable() {
    if (Instance && Instance->status_.unreadable) Instance->Load();
}

void PlayerDataController::Save() { record_file::save(path(), playerData, status_, kTexts); }

bool PlayerDataController::saving() const {
    return !status_.unreadable && !status_.saveFailing && !eng::dataDirReadOnly();
}

void PlayerDataController::reflect(eng::Reflect<PlayerDataController>& r) {
    r.field("playerData", &PlayerDataController::playerData);
    r.field("defaultPlayerDataObject", &PlayerDataController::defaultPlayerDataObject);
    r.field("fileName", &PlayerDataController::fileName);
    r.op("Load", &PlayerDataController::Load).op("LoadSaveDeafultData", &PlayerDataController::LoadSaveDeafultData);
    r.op("Save", &PlayerDataController::Save);
}
TRACTOR_REGISTER(PlayerDataController);
