// Which addresses the system may open: web and store pages only, never a program or a file.
#include "platform/os/url_opener.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

TEST(UrlOpener, OpensOnlyWebAndAllowedStoreAddresses) {
    eng::log().echo = false;
    eng::UrlOpener::reset();
    eng::UrlOpener::allowScheme("market");
    std::vector<std::string> handed;
    eng::UrlOpener::setSystemOpener([&](const std::string& u) {
        handed.push_back(u);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case c :
         {Case{"https://play.google.com/store/apps/details?id=x", true}, Case{"HTTP://example.com", true},
          Case{"market://details?id=x", true}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
          Case{"intent://x#Intent;end", false}, Case{"https://a.com/x y", false}, Case{"https://a.com/\nrm", false},
          Case{"https:/a", false}, Case{"/usr/bin/xterm", false}, Case{"", false}, Case{"itms-apps://x", false}}) {
        EXPECT_EQ(eng::UrlOpener::open(c.url), c.opens) << c.url;
    }
    EXPECT_EQ(handed.size(), 3u);
    eng::UrlOpener::reset();
}

}  // namespace
