// The key-value store of integer settings, persisted as JSON in the data folder and written
// atomically on save().
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace eng {

class Settings {
public:
    bool hasKey(std::string_view key) const { return values_.count(std::string(key)) != 0; }
    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value) { values_[std::string(key)] = value; }
    void deleteKey(std::string_view key) { values_.erase(std::string(key)); }
    /// Writes the store to settings.json in the data folder; false (logged) when it cannot.
    /// Nothing is written while the file could not be read or the data folder is read-only.
    bool save() const;
    /// Reads settings.json from the data folder; a damaged file (not JSON, or not an object) is
    /// kept aside as settings.json.damaged and the store starts empty. A file
    /// that could not be opened or read is said once, left alone and read again at the next
    /// scene load; the store meanwhile holds no values.
    void load();
    void clear() { values_.clear(); }

private:
    std::map<std::string, int> values_;
    bool unreadable_ = false;
};

Settings& settings();

}  // namespace eng
