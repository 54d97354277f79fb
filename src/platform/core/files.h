// Small file helpers: whole-file reads, atomic replacement and its leftovers, keeping a damaged
// file aside.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// Largest file readFile() takes unless told otherwise.
inline constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

/// The whole of a regular file of at most `maxBytes`, or nullopt with the reason in `error`
/// ("it is not a regular file", "it is larger than N bytes", or the system's message). A FIFO, a
/// device or a folder is never read, so it can neither hang the caller nor flood its memory; a
/// link to a regular file is followed. `systemError` tells a file that could not be reached
/// from a bad one: the system's error number when opening or reading failed (EACCES, EMFILE,
/// EIO, ...), 0 when the file was refused for what it is.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxReadBytes,
                                    std::string* error = nullptr, int* systemError = nullptr);
/// What `path` is, for a message: "a folder", "a FIFO", "a device", "a socket", "missing" or "a
/// regular file" (links followed).
std::string fileKind(const std::filesystem::path& path);
/// The same for a file mode (S_IFLNK is "a symbolic link").
std::string kindOf(unsigned mode);
/// `path` is `folder` or lies inside it (both made absolute, links resolved as far as they exist,
/// ".." taken into account).
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder);
/// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
/// file: writes a temporary file of this writer's own in the same folder (so two writers never
/// share one), flushes it to disk, renames it over. Only a regular file or a missing name is
/// replaced: a device, FIFO, socket, folder or symbolic link there is refused ("cannot replace
/// PATH: it is a FIFO") and left as it is.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);
/// Opens `path` to append to it (read and write, created 0644 when missing): a descriptor, or -1
/// with the reason in `error`. Only a regular file is opened: a link at `path` is not followed,
/// and a FIFO, device or folder is refused without waiting for a reader.
int openForAppend(const std::filesystem::path& path, std::string* error = nullptr);
/// Deletes the temporary files writeFileAtomic() left in `folder` (not below it) when its process
/// was killed mid-write, and returns how many. Only for a folder no other writer uses at the
/// moment, such as the data folder while this process holds its lock.
int removeStaleTemporaries(const std::filesystem::path& folder);
/// Moves `file` aside to a free name that says it is damaged (X.damaged, X.damaged-2, ...), so
/// nothing the player earned is lost when a new file is written. The new name, or a phrase
/// saying it stayed where it is.
std::string keepAside(const std::filesystem::path& file);

}  // namespace eng
