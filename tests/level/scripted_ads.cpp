// The scripted ad facade of the level rule tests.
#include "level_fixture.h"

void ScriptedAds::reflect(eng::Reflect<ScriptedAds>& r) { r.base<AdsManager>(); }
TRACTOR_REGISTER(ScriptedAds);
