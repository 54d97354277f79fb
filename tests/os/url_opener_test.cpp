// Which addresses the system may open: web and store pages only, never a program or a file; a
// refused one is logged on one line, whatever it holds.
#include "platform/os/url_opener.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

// Passes addresses to the opener with a recorder in place of the system's, so nothing is launched
// and what would be handed on can be counted. The opener and the log are shared, so each test
// resets the opener before and after its checks.
TEST(UrlOpener, OpensOnlyWebAndStoreAddresses) {
    eng::log().echo = false;
    eng::UrlOpener::reset();
    std::vector<std::string> handed;
    eng::UrlOpener::setSystemOpener([&](const std::string& u) {
        handed.push_back(u);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=x", true},
        {"HTTP://example.com", true},
        {"market://details?id=x", true},
        {"itms-apps://itunes.apple.com/app/id1", true},
        {"file:///etc/passwd", false},
        {"FILE:///etc/shadow", false},
        {"javascript:alert(1)", false},
        {"smb://host/share", false},
        {"intent://x#Intent;end", false},
        {"market:details?id=x", false},
        {"https://a.com/x y", false},
        {"https://a.com/\nrm", false},
        {"https://a.com/\r\nwarning: forged", false},
        {"https:/a", false},
        {"https://", false},
        {"/usr/bin/xterm", false},
        {"", false},
    };
    size_t opening = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(eng::UrlOpener::open(c.url), c.opens) << c.url;
        opening += c.opens;
    }
    // A refused address must not only return false but also never reach the system.
    EXPECT_EQ(handed.size(), opening);
    // The recorder refers to the local list, so it is dropped before that list goes.
    eng::UrlOpener::reset();
}

TEST(UrlOpener, ARefusedAddressIsLoggedOnOneLineWithItsControlCharactersEscaped) {
    eng::log().echo = false;
    eng::log().clearRecent();
    eng::UrlOpener::reset();
    EXPECT_FALSE(eng::UrlOpener::open("file:///x\r\nwarning: forged\x7f\\"));
    // Asserted before back() is called, which needs an entry.
    ASSERT_EQ(eng::log().recent().size(), 1u);
    // The backslash is doubled too, so a typed \x0d cannot be confused with an escaped carriage
    // return.
    EXPECT_EQ(eng::log().recent().back(),
              "Refused to open the address 'file:///x\\x0d\\x0awarning: forged\\x7f\\\\': not a web or store address");
    eng::UrlOpener::reset();
}

}  // namespace
