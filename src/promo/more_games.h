// MoreGames: the more-games menu. While it is up the banner is hidden; each game button opens
// its authored package's store page.
#pragma once

#include <string>

#include "platform/core/reflect.h"

class MoreGames : public eng::Component {
    TRACTOR_COMPONENT(MoreGames)
public:
    void onEnable() override;
    void onDisable() override;
    void oNMoreGames(const std::string& URL);
};
