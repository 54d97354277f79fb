// ContentLibrary: a file of named entries in the content folder (materials.json,
// particles.json): a JSON object of name -> entry, comments allowed. It is read on first use and
// again after the content folder changes. A missing file is an empty library; a file that cannot
// be read or parsed, or an entry that `read` refuses (a ReflectError), is one log line naming
// the file and the entry, and the rest is kept.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace eng {

template <class T>
class ContentLibrary {
public:
    /// Reads one entry named `name` from its JSON value.
    using Reader = void (*)(T& entry, const std::string& name, const json& value);

    ContentLibrary(const char* fileName, const char* what, Reader read)
        : fileName_(fileName), what_(what), read_(read) {}

    /// The entry named `name`, or none.
    const T* find(std::string_view name) {
        if (!loaded_ || contentDir_ != engine().contentDir) load();
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }

private:
    void load() {
        loaded_ = true;
        contentDir_ = engine().contentDir;
        entries_.clear();
        const auto file = contentDir_ / fileName_;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return;
        const auto text = readFile(file);
        if (!text) {
            logError("cannot read " + file.string());
            return;
        }
        json j = json::parse(*text, nullptr, false, true);
        if (j.is_discarded() || !j.is_object()) {
            logError(file.string() + ": not a JSON object of " + what_ + "s");
            return;
        }
        for (auto& [name, value] : j.items()) {
            T entry{};
            try {
                read_(entry, name, value);
            } catch (const ReflectError& e) {
                logError(file.string() + ": " + what_ + " '" + name + "': " + e.what());
                continue;
            }
            entries_.emplace(name, std::move(entry));
        }
    }

    const char* fileName_;
    const char* what_;
    Reader read_;
    bool loaded_ = false;
    std::filesystem::path contentDir_;
    std::map<std::string, T, std::less<>> entries_;
};

}  // namespace eng
