// gzip compression of a request body (Content-Encoding: gzip) and of a recorded drive's file, and
// its inverse for the drive's reader and for tests and tools that read what was sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

std::string gzipCompress(std::string_view data);
/// nullopt when `data` is not a whole gzip stream, or would unpack to more than `maxBytes`.
std::optional<std::string> gzipDecompress(std::string_view data, size_t maxBytes = size_t{64} << 20);

}  // namespace eng
