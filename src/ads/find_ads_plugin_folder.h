// FindAdsPluginFolder: the advertising plug-in's empty marker. It sits on the advertising object,
// so the plug-in's own object can be found by type in any scene that holds it; it has no fields
// and no operations.
#pragma once

#include "platform/core/reflect.h"

class FindAdsPluginFolder : public eng::Component {
    TRACTOR_COMPONENT(FindAdsPluginFolder)
};
