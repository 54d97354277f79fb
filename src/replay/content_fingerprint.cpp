/*
 * Boils the content folder down to one 64-bit number that changes when a file is renamed, added or
 * edited.
 */
#include "replay/content_fingerprint.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/files.h"

namespace replay {

uint64_t contentFingerprint() {
    static std::map<std::filesystem::path, uint64_t> known;
    const std::filesystem::path& dir = eng::engine().contentDir;
    // A folder already hashed is not read again, so edits made while the program runs do not show.
    if (const auto it = known.find(dir); it != known.end()) return it->second;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(dir));
    // Directory iteration has no specified order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    };
    for (const auto& f : files) {
        // The generic form uses forward slashes on every platform, so the separator does not alter
        // the hash.
        mix(f.generic_string());
        mix(std::string_view("\0", 1));
        if (const auto bytes = eng::readFile(dir / f)) mix(*bytes);
    }
    return known[dir] = h;
}

}  // namespace replay
