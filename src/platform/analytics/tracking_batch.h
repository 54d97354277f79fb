// The body of one upload, in the batch shape that the common tracking HTTP APIs accept, so the
// studio can point the game at an existing collector:
//     {"batch":[{"type":"track","event":"level_start","properties":{"level_index":"3"},
//                "timestamp":"2024-05-01T12:34:56.789Z","messageId":"0b7e...","anonymousId":"<install id>",
//                "context":{"app":{...},"os":{...},"device":{...},"library":{...},"sessionId":"9f2c..."}}],
//      "sentAt":"2024-05-01T12:35:20.004Z"}
// The install id is a random UUID kept in the data folder, never anything read from the device;
// the context says only what build and system sent the event.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/analytics/analytics.h"

namespace eng {

std::string trackingBatch(const std::vector<AnalyticsEvent>& events, const std::string& anonymousId,
                          const std::string& sentAt);
/// The context every event carries (app name and version, operating system, device kind).
const json& trackingContext();

/// A random (version 4) UUID.
std::string randomUuid(std::mt19937_64& random);
/// The UUID text of 128 bits, with the given version and the RFC 4122 variant set in them.
std::string formatUuid(std::uint64_t hi, std::uint64_t lo, int version);
/// Wall-clock time now, UTC, ISO 8601 with milliseconds.
std::string utcNow();

}  // namespace eng
