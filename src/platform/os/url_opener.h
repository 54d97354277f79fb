// UrlOpener: hands a web or store address to the operating system, which opens the browser or
// the store app. Only addresses of the schemes fixed in url_opener.cpp are opened ("http",
// "https" and the store apps' "market" and "itms-apps"); anything else is refused with one log
// line, so no setting, downloaded catalogue or file can start a local program or open a file.
// The address goes to SDL_OpenURL as it is: no shell is involved, ever.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class UrlOpener {
public:
    /// Opens `url` when its scheme is allowed and it holds no spaces or control characters;
    /// false (and one log line) otherwise, or when the system could not open it.
    static bool open(std::string_view url);
    static bool isAllowed(std::string_view url);

    /// What actually opens an address. Until the window installs the system's opener, an
    /// allowed address is only logged (headless runs and tests open nothing).
    static void setSystemOpener(std::function<bool(const std::string&)> opener);
    /// The addresses handed to the opener so far, oldest first (tests and the console).
    static const std::vector<std::string>& opened();
    /// Back to the start: no opener, nothing opened (tests).
    static void reset();
};

}  // namespace eng
