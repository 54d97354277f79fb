#include "platform/os/url_opener.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

namespace {
struct State {
    std::function<bool(const std::string&)> opener;
    std::vector<std::string> opened;
};
State& state() {
    static State s;
    return s;
}

// What may be opened, fixed here and nowhere else: web pages and the store apps' pages
// (Android's "market://", iOS's "itms-apps://"). No setting, catalogue or file adds to it.
constexpr std::string_view kSchemes[] = {"http", "https", "market", "itms-apps"};

/// The scheme of `url` in lower case ("https"), or empty when it has none.
std::string schemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return {};
    std::string s(url.substr(0, colon));
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

bool UrlOpener::isAllowed(std::string_view url) {
    const bool clean = !url.empty() && std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    if (!clean) return false;
    const std::string s = schemeOf(url);
    if (std::find(std::begin(kSchemes), std::end(kSchemes), s) == std::end(kSchemes)) return false;
    // Each of them names a host or a page after "//".
    return url.size() > s.size() + 3 && url.substr(s.size(), 3) == "://";
}

bool UrlOpener::open(std::string_view url) {
    if (!isAllowed(url)) {
        logWarning("Refused to open the address '" + printable(url.substr(0, 200)) + "': not a web or store address");
        return false;
    }
    State& st = state();
    st.opened.emplace_back(url);
    if (!st.opener) {
        logInfo("Open address " + std::string(url));
        return true;
    }
    if (st.opener(std::string(url))) return true;
    logWarning("The system could not open the address " + std::string(url));
    return false;
}

void UrlOpener::setSystemOpener(std::function<bool(const std::string&)> opener) { state().opener = std::move(opener); }

const std::vector<std::string>& UrlOpener::opened() { return state().opened; }

void UrlOpener::reset() { state() = State{}; }
TRACTOR_STATIC_RESET(UrlOpener, &UrlOpener::reset);

}  // namespace eng
