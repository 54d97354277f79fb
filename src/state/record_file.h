// The game's saved record files (the save file, the promo click file): read safely, and kept
// aside before anything is written over a file that did not read as its record.
//
// A record file is read only when it is a regular file of at most the serializer's input limit
// (a FIFO, a device or a folder of that name is refused, never opened for reading), and it is
// read over the defaults of a new record: what the file lacks keeps the default, what it holds
// is kept. A file whose members do not match the record is kept aside like a damaged one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/files.h"
#include "platform/serializer/nrbf_record.h"

namespace record_file {

/// What reading a record file found.
struct ReadReport {
    bool read = false;                  ///< the record was read (all of it, unless `mismatch`)
    std::string problem;                ///< why not, when !read
    std::vector<std::string> warnings;  ///< tolerated oddities, for the log
    eng::nrbf::Mismatch mismatch;       ///< members missing from the file or unknown to the record
};

/// Reads `file` over `record` (see the top of this file). On a failure `record` is unchanged.
template <eng::nrbf::Declared T>
ReadReport read(const std::filesystem::path& file, T& record) {
    ReadReport r;
    const auto bytes = eng::readFile(file, eng::nrbf::Limits::maxInputBytes, &r.problem);
    if (!bytes) return r;
    try {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        eng::nrbf::decodeInto<T>({data, bytes->size()}, record, &r.warnings, &r.mismatch);
        r.read = true;
    } catch (const eng::nrbf::Error& e) {
        r.problem = e.what();
    }
    return r;
}

/// "missing PlayerDataSerializeable.CarsList; not known PlayerDataSerializeable.CassList".
std::string describe(const eng::nrbf::Mismatch& mismatch);

/// Moves `file` aside to a free name that says it is damaged (X.damaged, X.damaged-2, ...), so
/// nothing the player earned is lost when a new file is written. The new name, or a phrase
/// saying it stayed where it is.
std::string keepAside(const std::filesystem::path& file);

/// The data folder followed by `fileName` ("/GameState.Gd", or a file in a folder of its own),
/// or by `fallback` when `fileName` would lead out of the data folder: a ".." step, a link that
/// points elsewhere, or no separator first. A refused name is logged once: `lastRefused` holds
/// the one logged last.
std::filesystem::path inDataDir(const std::string& fileName, std::string_view fallback, std::string& lastRefused);

}  // namespace record_file
