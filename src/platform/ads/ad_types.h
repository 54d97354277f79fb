// Values of the ad SDK interface: positions, sizes, requests, errors, rewards and the start-up
// status of the mediation adapters.
#pragma once

#include <map>
#include <string>

#include "platform/core/reflect.h"

namespace eng::ads {

/// Where a banner view sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// A banner size in density-independent units. A width of -1 stretches over the whole screen
/// width (the smart banner, whose height follows the screen: 32 below 400 units, 50 below 720,
/// else 90).
struct AdSize {
    int width = 320;
    int height = 50;
    bool operator==(const AdSize&) const = default;
    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    static AdSize SmartBanner() { return {-1, -1}; }
    bool isSmart() const { return width < 0; }
};

/// Targeting of one load; the house network ignores it, the test network records it.
struct AdRequest {
    std::map<std::string, std::string> extras;
};

/// Why an ad did not load or did not show.
struct AdError {
    int code = 0;
    std::string message;
    /// What the network said about the request (its source, latency, the creative tried).
    std::string responseInfo;
    /// The whole error as one text, as the SDK prints it.
    std::string fullText() const;
};

/// What a rewarded ad pays.
struct Reward {
    std::string type = "coins";
    double amount = 1.0;
};

enum class AdapterState { NotReady, Ready };

/// What initialize() reports: the mediation adapters by name and their state.
struct InitializationStatus {
    std::map<std::string, AdapterState> adapters;
    /// What an adapter says of itself, when it has something to say (why it is not ready).
    std::map<std::string, std::string> descriptions;
};

}  // namespace eng::ads

TRACTOR_ENUM(eng::ads::AdPosition, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center)
