#include "platform/core/settings.h"

#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace eng {

namespace {
std::filesystem::path file() { return dataDir() / "settings.json"; }
}  // namespace

Settings& settings() {
    static Settings s;
    return s;
}

int Settings::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? fallback : it->second;
}

bool Settings::save() const {
    if (unreadable_ || dataDirReadOnly()) return false;  // said when it was found
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string err;
    if (!writeFileAtomic(file(), j.dump(2) + "\n", &err)) {
        logError("settings not saved: " + err);
        return false;
    }
    return true;
}

void Settings::load() {
    std::string why;
    int systemError = 0;
    const auto text = readFile(file(), kMaxReadBytes, &why, &systemError);
    // No file, or no folder to hold one, is a store without values.
    if (!text && systemError != 0 && systemError != ENOENT && systemError != ENOTDIR) {
        if (!unreadable_) {
            values_.clear();
            logError("The settings file " + file().string() + " could not be read (" + why +
                     "); the settings there are kept, and this run will not save them");
            static bool hooked = false;
            if (!hooked)
                engine().hooks.sceneLoading.push_back([] {
                    if (settings().unreadable_) settings().load();
                });
            hooked = true;
        }
        unreadable_ = true;
        return;
    }
    if (unreadable_) logInfo("The settings file " + file().string() + " can be read again.");
    unreadable_ = false;
    values_.clear();
    if (!text) return;
    try {
        const auto j = nlohmann::json::parse(*text);
        for (auto& [k, v] : j.items())
            if (v.is_number_integer()) values_[k] = v.get<int>();
    } catch (const std::exception& e) {
        logWarning("settings file " + file().string() + " is damaged and was ignored: " + e.what());
        values_.clear();
    }
}

}  // namespace eng
