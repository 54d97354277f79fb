/*
 * Holds integer settings in memory and moves them to and from one JSON file. Changes stay in
 * memory until save(), and load() replaces the whole store.
 */
#include "platform/core/settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/data_dir.h"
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
    values_.clear();
    const auto text = readFile(file());
    // With no readable file the store stays empty, so getInt() returns the caller's fallback.
    if (!text) return;
    try {
        const auto j = nlohmann::json::parse(*text);
        // Values of other types are skipped: {"a": 3, "b": 2.5} loads only a.
        for (auto& [k, v] : j.items())
            if (v.is_number_integer()) values_[k] = v.get<int>();
    } catch (const std::exception& e) {
        logWarning("settings file " + file().string() + " is damaged and was ignored: " + e.what());
        // Drops entries read before the failure, so a half-loaded store is not kept.
        values_.clear();
    }
}

}  // namespace eng
