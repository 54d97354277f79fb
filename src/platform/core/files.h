// Small file helpers: whole-file reads and atomic replacement.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// The whole file, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);
/// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
/// file: writes a temporary file in the same folder, flushes it to disk, renames it over.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace eng
