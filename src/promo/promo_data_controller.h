// PromoDataController: the promo click file "/Promodata.Gd" in the data folder, kept in memory
// as playerData and written whole (atomically) after a change. A bad file is kept aside as
// "<name>.damaged" and a new one is built from the authored defaults; one that could not be
// opened or read is left alone and read again at the next scene load (see record_file.h).
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/reflect.h"
#include "promo/promo_data_serializeable_script.h"
#include "state/record_file.h"

class PromoDataController : public eng::Component {
    TRACTOR_COMPONENT(PromoDataController)
public:
    static PromoDataController* Instance;

    PromoDataSrialized playerData;
    /// Carries the PromoData defaults.
    eng::SceneObject* defaultPlayerDataObject = nullptr;
    /// Appended to the data folder (it begins with the path separator); a name that would lead
    /// out of the folder is refused for the default, with a log line.
    std::string fileName = "/Promodata.Gd";

    void onCreate() override;
    void onDestroy() override;

    /// Reads the file as the progress store reads the save file (PlayerDataController::Load).
    void Load();
    void LoadSaveDeafultData();
    /// The records of a new file: the authored defaults (defaultPlayerDataObject).
    PromoDataSrialized defaultRecord() const;
    /// On failure the records stay in memory, one line is logged, and the next Save() retries.
    void Save();
    std::filesystem::path path() const;

private:
    /// Reads the file again when it could not be read (at a scene load).
    static void retryUnreadable();

    record_file::Status status_;
    mutable std::string refusedFileName_;  // the refused fileName logged last
};
