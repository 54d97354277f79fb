// The low-end device rule, on the plug-in's own examples and on the desktop readings: a machine
// without a battery reads as full, and memory the platform does not report is not counted.
#include "analytics/orlu_device_settings.h"
#include "analytics_fixture.h"
#include "platform/core/scene_object.h"

namespace {

// Checks the rule as a static function over a table of made-up devices, and then as a component
// that reads the shared device record and sets the ad flags. The component tests overwrite that
// record and put the saved reading back at the end, because later tests in the process share it.
// The last test reads the real machine and so expects Linux.
struct Device {
    const char* what;
    eng::DeviceInfo info;
    bool lowEnd;
};

// Builds a reading from the four values the table varies. A memory of -1 stands for not reported
// and is ignored, while a battery of -1 counts as low.
eng::DeviceInfo dev(const char* os, int ram, int vram, float battery) {
    eng::DeviceInfo d;
    d.operatingSystem = os;
    d.systemMemoryMB = ram;
    d.graphicsMemoryMB = vram;
    d.batteryLevel = battery;
    return d;
}

/// The machine's own readings, put back when the test ends however it ends (the next tests of this
/// process read them).
struct MachineKept {
    eng::DeviceInfo machine = eng::device();
    ~MachineKept() { eng::device() = machine; }
};

class LowEndRule : public AnalyticsTest, public ::testing::WithParamInterface<Device> {};

TEST_P(LowEndRule, ClassifiesTheDevice) {
    EXPECT_EQ(OrluDeviceSettings::isLowEnd(GetParam().info), GetParam().lowEnd) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, LowEndRule,
    ::testing::Values(Device{"Android 8.1 whatever its memory",
                             dev("Android OS 8.1.0 / API-27 (OPM1)", 6144, 4096, 1.0f), true},
                      Device{"exactly at every bound", dev("Android OS 9 / API-28", 1024, 512, 0.2f), false},
                      Device{"memory below 1 GB", dev("Android OS 10 / API-29", 1023, 2048, 1.0f), true},
                      Device{"graphics memory below 512 MB", dev("Android OS 10 / API-29", 4096, 511, 1.0f), true},
                      Device{"battery below a fifth", dev("Android OS 10 / API-29", 4096, 2048, 0.19f), true},
                      Device{"battery level unreadable", dev("Android OS 10 / API-29", 4096, 2048, -1.0f), true},
                      Device{"desktop: no battery, graphics memory unreported",
                             dev("Linux 6.1.0 (Debian GNU/Linux 12)", 16000, -1, 1.0f), false},
                      Device{"desktop: memory unreported", dev("Linux 6.1.0", -1, -1, 1.0f), false},
                      Device{"laptop on a low battery", dev("Linux 6.1.0", 16000, -1, 0.1f), true}));

TEST_F(AnalyticsTest, ALowEndDeviceLimitsAdsForTheRestOfTheRun) {
    const MachineKept kept;
    eng::device() = dev("Android OS 8.1.0 / API-27", 3000, 1024, 0.9f);
    eng::SceneObject* o = eng::engine().persistentScene().createObject("Device");
    o->add<OrluDeviceSettings>();
    EXPECT_TRUE(AdConstants::limitAds);
    EXPECT_TRUE(AdConstants::isLowEndDevice);
    EXPECT_TRUE(logged("---------its a Low End Device---------"));

    eng::device() = dev("Linux 6.1.0", 16000, 8192, 1.0f);
    o->get<OrluDeviceSettings>()->LowDeviceCheck();
    EXPECT_TRUE(AdConstants::limitAds);  // never undone
}

TEST_F(AnalyticsTest, AStrongDeviceChangesNothing) {
    const MachineKept kept;
    eng::device() = dev("Linux 6.1.0", 16000, -1, 1.0f);
    eng::engine().persistentScene().createObject("Device")->add<OrluDeviceSettings>();
    EXPECT_FALSE(AdConstants::limitAds);
    EXPECT_FALSE(AdConstants::isLowEndDevice);
    EXPECT_FALSE(logged("Low End Device"));
}

TEST(DeviceFacts, ThisMachineIsReadFromThePlatform) {
    const eng::DeviceInfo d = eng::DeviceInfo::read();
    EXPECT_EQ(d.operatingSystem.rfind("Linux", 0), 0u) << d.operatingSystem;
    EXPECT_GT(d.systemMemoryMB, 0);
    EXPECT_EQ(d.graphicsMemoryMB, -1);  // no GL context in this test
    if (!d.hasBattery)
        EXPECT_EQ(d.batteryLevel, 1.0f);
    else
        EXPECT_LE(d.batteryLevel, 1.0f);
}

}  // namespace
