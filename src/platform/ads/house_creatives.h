// The house network's creatives: our own ads, read from content/ads/creatives.json and,
// when an ad server address is set, from the server's answer in the same form. A creative is
// data only (texts, colours, a picture name, a store address): nothing in it is run.
//
//   { "creatives": [ { "id": "tc-town", "formats": ["banner", "static", "rewarded"],
//                      "title": "Tractor Cargo", "body": "15 town deliveries", "cta": "PLAY",
//                      "icon": "Crate", "color": "#2e7d32", "accent": "#ffd54a",
//                      "link": "https://...", "rating": "4.6", "length": 15 } ] }
//
// Formats: "banner", "native" (the medium rectangle over a menu panel), "static", "video",
// "rewarded". `length` is the seconds a video or rewarded ad plays (5 to 60).
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace eng::ads {

struct Creative {
    std::string id;
    std::vector<std::string> formats;
    std::string title, body, cta = "INSTALL", icon = "Star", link, rating;
    Color color{0.18f, 0.49f, 0.2f, 1.0f};
    Color accent{1.0f, 0.84f, 0.29f, 1.0f};
    float length = 15.0f;
    bool fits(const std::string& format) const;
};

struct CreativeSet {
    std::vector<Creative> creatives;
    /// Entries that were skipped and why, for the log (the rest still serve).
    std::vector<std::string> problems;
};

/// Parses a catalogue; a text that is not a catalogue gives no creatives and one problem.
CreativeSet parseCreatives(const std::string& text, const std::string& source);

}  // namespace eng::ads
