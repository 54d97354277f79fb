#include "state/player_data_controller.h"

#include <system_error>

#include "platform/core/data_dir.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "state/player_data.h"

PlayerDataController* PlayerDataController::Instance = nullptr;

void PlayerDataController::onCreate() {
    Instance = this;
    Load();
    object().makePersistent();
}

void PlayerDataController::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::filesystem::path PlayerDataController::path() const { return eng::dataDir().string() + fileName; }

namespace {
/// A free name beside `file` that says it is damaged: GameState.Gd.damaged, .damaged-2, ...
std::filesystem::path damagedName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path p = file.string() + ".damaged";
    for (int n = 2; std::filesystem::exists(p, ec); ++n) p = file.string() + ".damaged-" + std::to_string(n);
    return p;
}
}  // namespace

void PlayerDataController::Load() {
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
            playerData = eng::nrbf::decode<PlayerDataSerializeable>({data, bytes->size()}, &warnings);
            for (const auto& w : warnings) eng::logWarning("save file: " + w);
            return;
        } catch (const eng::nrbf::Error& e) {
            problem = e.what();
        }
    } else {
        problem = "it cannot be read";
    }
    // Nothing the player earned is deleted: the damaged file is kept for support.
    const std::filesystem::path aside = damagedName(file);
    std::filesystem::rename(file, aside, ec);
    eng::logError("The save file " + file.string() + " is damaged (" + problem + "); it was kept as " +
                  (ec ? std::string("it is (it could not be moved)") : aside.string()) + " and a new game was started.");
    LoadSaveDeafultData();
}

void PlayerDataController::LoadSaveDeafultData() {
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
    playerData = std::move(record);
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
