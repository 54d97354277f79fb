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

/// Reads the integer values of a JSON object into `values`; what is wrong with the text, or "".
std::string readValues(const std::string& text, std::map<std::string, int>& values) {
    try {
        const auto j = nlohmann::json::parse(text);
        if (!j.is_object()) return std::string("it holds ") + j.type_name() + ", not an object";
        for (auto& [k, v] : j.items())
            if (v.is_number_integer()) values[k] = v.get<int>();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}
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
            log().writeForPlayer(LogLevel::Error,
                                 "The settings file " + file().string() + " could not be read (" + why +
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
    if (!text && systemError != 0) return;
    // Refused for what it is (not a regular file, too large), not JSON or not an object: damaged.
    const std::string damage = text ? readValues(*text, values_) : why;
    if (damage.empty()) return;
    // Kept for support like a damaged save, so the next save writes a new file beside it.
    values_.clear();
    log().writeForPlayer(LogLevel::Error, "The settings file " + file().string() + " is damaged (" + damage +
                                              "); it was kept as " + keepAside(file()) +
                                              " and the settings start from their defaults.");
}

}  // namespace eng
