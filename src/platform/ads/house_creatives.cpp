/*
 * Turns the JSON text of a catalogue into checked Creative records. parseCreatives() first checks
 * the document's shape, then builds the entries one by one through the small readers text() and
 * colour(), which leave a default in place when a value is missing or malformed. An entry that
 * can't be used is reported in problems and skipped, so one bad entry doesn't cost the others.
 */
#include "platform/ads/house_creatives.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/ui/sprite.h"

namespace eng::ads {

namespace {

constexpr size_t kMaxText = 120;
const char* const kFormats[] = {"banner", "native", "static", "video", "rewarded"};

// A value that is missing or not a string gives the fallback; an empty string counts as given.
// Longer texts are cut to kMaxText bytes.
std::string text(const nlohmann::json& j, const char* key, std::string fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return fallback;
    std::string s = it->get<std::string>();
    if (s.size() > kMaxText) s.resize(kMaxText);
    return s;
}

// Reads "#rrggbb": "#2e7d32" gives 46, 125 and 50, so about 0.18, 0.49 and 0.2. On failure `out`
// is untouched, which is how the caller's default colour survives.
bool colour(const nlohmann::json& j, const char* key, Color& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    const std::string s = it->get<std::string>();
    unsigned r = 0, g = 0, b = 0;
    if (s.size() != 7 || s[0] != '#' || std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3) return false;
    out = Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    return true;
}

}  // namespace

bool Creative::fits(const std::string& format) const {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

CreativeSet parseCreatives(const std::string& source, const std::string& where) {
    CreativeSet set;
    nlohmann::json doc;
    try {
        // The last two arguments make a syntax error throw, caught below, and let the catalogue
        // contain comments.
        doc = nlohmann::json::parse(source, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        set.problems.push_back(where + ": not valid JSON (" + e.what() + ")");
        return set;
    }
    if (!doc.is_object() || !doc.contains("creatives") || !doc["creatives"].is_array()) {
        set.problems.push_back(where + ": not a creatives catalogue (an object with a \"creatives\" array)");
        return set;
    }
    int index = 0;
    for (const auto& j : doc["creatives"]) {
        // The index counts from 0 and moves on for skipped entries too, so it matches the position
        // in the array.
        const std::string at = where + ": creative " + std::to_string(index++);
        if (!j.is_object()) {
            set.problems.push_back(at + " is not an object");
            continue;
        }
        Creative c;
        c.id = text(j, "id", "");
        c.title = text(j, "title", "");
        if (c.id.empty() || c.title.empty()) {
            set.problems.push_back(at + " has no id or no title");
            continue;
        }
        // Unknown format names are dropped without a report as long as one known name remains.
        if (auto f = j.find("formats"); f != j.end() && f->is_array())
            for (const auto& v : *f)
                if (v.is_string() &&
                    std::find(std::begin(kFormats), std::end(kFormats), v.get<std::string>()) != std::end(kFormats))
                    c.formats.push_back(v.get<std::string>());
        if (c.formats.empty()) {
            set.problems.push_back(at + " (" + c.id + ") has no known format");
            continue;
        }
        c.body = text(j, "body", "");
        // Passing the field's present value as the fallback keeps the default from Creative.
        c.cta = text(j, "cta", c.cta);
        c.rating = text(j, "rating", "");
        c.link = text(j, "link", "");
        c.icon = text(j, "icon", c.icon);
        if (!Sprite::known(c.icon)) c.icon = "Star";
        colour(j, "color", c.color);
        colour(j, "accent", c.accent);
        // A length of 3 becomes 5 and 90 becomes 60; without a number the default stays.
        if (auto l = j.find("length"); l != j.end() && l->is_number())
            c.length = std::clamp(l->get<float>(), 5.0f, 60.0f);
        set.creatives.push_back(std::move(c));
    }
    return set;
}

}  // namespace eng::ads
