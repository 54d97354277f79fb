#include "platform/os/url_opener.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

namespace {
struct State {
    std::vector<std::string> extra;
    std::function<bool(const std::string&)> opener;
    std::vector<std::string> opened;
};
State& state() {
    static State s;
    return s;
}

bool validSchemeName(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}
}  // namespace

std::string UrlOpener::schemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return {};
    std::string s(url.substr(0, colon));
    if (!validSchemeName(s)) return {};
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void UrlOpener::allowScheme(std::string_view scheme) {
    std::string s = schemeOf(std::string(scheme) + ":");
    if (s.empty()) return;
    auto& extra = state().extra;
    if (std::find(extra.begin(), extra.end(), s) == extra.end()) extra.push_back(s);
}

bool UrlOpener::isAllowed(std::string_view url) {
    const bool clean = !url.empty() && std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    if (!clean) return false;
    const std::string s = schemeOf(url);
    if (s.empty()) return false;
    // A web address needs a host after "//"; the store schemes have their own forms.
    if (s == "http" || s == "https") return url.size() > s.size() + 3 && url.substr(s.size(), 3) == "://";
    const auto& extra = state().extra;
    return std::find(extra.begin(), extra.end(), s) != extra.end() && url.size() > s.size() + 1;
}

bool UrlOpener::open(std::string_view url) {
    if (!isAllowed(url)) {
        logWarning("Refused to open the address '" + std::string(url.substr(0, 200)) + "': not a web or store address");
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
