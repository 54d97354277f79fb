/*
 * Registers the marker type with nothing to reflect.
 */
#include "ads/find_ads_plugin_folder.h"

void FindAdsPluginFolder::reflect(eng::Reflect<FindAdsPluginFolder>&) {}
TRACTOR_REGISTER(FindAdsPluginFolder);
