/*
 * Separates the rule, a static test over the facts it is given, from the step that reads the real
 * device and raises two shared flags.
 */
#include "analytics/orlu_device_settings.h"

#include "ads/ad_constants.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

void OrluDeviceSettings::reflect(eng::Reflect<OrluDeviceSettings>& r) {
    r.op("LowDeviceCheck", &OrluDeviceSettings::LowDeviceCheck);
}
TRACTOR_REGISTER(OrluDeviceSettings);

void OrluDeviceSettings::onCreate() { LowDeviceCheck(); }

bool OrluDeviceSettings::isLowEnd(const eng::DeviceInfo& d) {
    // A substring match, so a longer text such as "Android OS 8.1.0" counts too, whatever the
    // memory.
    if (d.operatingSystem.find("Android OS 8.1") != std::string::npos) return true;
    // Negative means not reported and skips the test; 1023 is low, 1024 is not.
    if (d.systemMemoryMB >= 0 && d.systemMemoryMB < 1024) return true;
    if (d.graphicsMemoryMB >= 0 && d.graphicsMemoryMB < 512) return true;
    return d.batteryLevel < 0.2f;
}

void OrluDeviceSettings::LowDeviceCheck() {
    if (!isLowEnd(eng::device())) return;
    AdConstants::limitAds = true;
    AdConstants::isLowEndDevice = true;
    eng::logInfo("---------its a Low End Device---------");
}
