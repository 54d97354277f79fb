// OrluDeviceSettings: the plug-in's low-end device rule. When its behaviour is created it reads
// the device facts once; a weak device gets no video interstitials or rewarded ads for the rest
// of the run (AdConstants::limitAds). The classification is never undone.
//
// A device is low end when, tested in this order: the operating system reads "Android OS 8.1";
// the system memory is below 1024 MB; the graphics memory is below 512 MB; the battery is below
// 0.2 (a level that cannot be read is negative and counts). On a desktop a machine without a
// battery reads as full, and memory that the platform does not report is not counted as low.
#pragma once

#include "platform/core/component.h"
#include "platform/os/device_info.h"

class OrluDeviceSettings : public eng::Component {
    TRACTOR_COMPONENT(OrluDeviceSettings)
public:
    void onCreate() override;

    /// Applies the rule to the platform's device facts.
    void LowDeviceCheck();
    /// The rule itself.
    static bool isLowEnd(const eng::DeviceInfo& device);
};
