// DeviceInfo: facts about the machine the game runs on, read from the platform once, at first
// use: the operating system's name and version, the system memory, the graphics memory where the
// driver reports it, and the battery.
//
// Desktop readings: a machine without a battery (or whose power state cannot be read at all, as
// on most desktops and in containers) reads as full, 1; graphics memory that the driver does not
// report is -1 (unknown). A battery whose level cannot be read reads -1 while the machine runs on
// it, as a phone's would, and 1 while it is on mains.
#pragma once

#include <string>

namespace eng {

struct DeviceInfo {
    /// Name and version, e.g. "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))".
    std::string operatingSystem;
    /// Installed memory in MB; -1 when unknown.
    int systemMemoryMB = -1;
    /// Video memory in MB; -1 when the driver does not report it.
    int graphicsMemoryMB = -1;
    /// Charge, 0..1; 1 without a battery; -1 when a battery's level cannot be read.
    float batteryLevel = -1.0f;
    /// A battery was found.
    bool hasBattery = false;

    /// Reads the facts from the platform now (the graphics memory needs a current GL context).
    static DeviceInfo read();
};

/// The facts of this machine, read at first use; tests may overwrite them.
DeviceInfo& device();

}  // namespace eng
