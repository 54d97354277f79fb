/*
 * Gathers system name, memory and battery state from SDL, uname, the os-release file and OpenGL
 * into one DeviceInfo. device() keeps the first reading for the whole process, so later changes
 * such as a draining battery do not show in it.
 */
#include "platform/os/device_info.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/utsname.h>

#include <fstream>

namespace eng {

namespace {

std::string osRelease() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        // Strips the surrounding quotes: PRETTY_NAME="Debian" yields Debian.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

std::string osDescription() {
    std::string os = SDL_GetPlatform();
    struct utsname u {};
    if (::uname(&u) == 0) os += std::string(" ") + u.release;
    // The bracketed part is left out when the file is missing or has no such entry.
    if (const std::string pretty = osRelease(); !pretty.empty()) os += " (" + pretty + ")";
    return os;
}

// Only drivers that state the card's size count; free-memory figures (GL_ATI_meminfo) are not a
// size and are left out.
int reportedGraphicsMemoryMB() {
    // OpenGL can be queried only with a current context.
    if (!SDL_GL_GetCurrentContext()) return -1;
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, &kb);
        // The driver answers in kilobytes: 8388608 becomes 8192 MB.
        if (glGetError() == GL_NO_ERROR && kb > 0) return kb / 1024;
    }
    return -1;
}

void battery(DeviceInfo& d) {
    // SDL reports -1 for a level it cannot determine, which the cases below treat differently.
    int percent = -1;
    switch (SDL_GetPowerInfo(nullptr, &percent)) {
        case SDL_POWERSTATE_ON_BATTERY:
            d.hasBattery = true;
            d.batteryLevel = percent >= 0 ? static_cast<float>(percent) / 100.0f : -1.0f;
            break;
        case SDL_POWERSTATE_CHARGING:
        case SDL_POWERSTATE_CHARGED:
            // On mains: a level that cannot be read is no reason to save power.
            d.hasBattery = true;
            d.batteryLevel = percent >= 0 ? static_cast<float>(percent) / 100.0f : 1.0f;
            break;
        case SDL_POWERSTATE_NO_BATTERY:
        case SDL_POWERSTATE_UNKNOWN:
            d.hasBattery = false;
            d.batteryLevel = 1.0f;
            break;
    }
}

}  // namespace

DeviceInfo DeviceInfo::read() {
    DeviceInfo d;
    d.operatingSystem = osDescription();
    const int ram = SDL_GetSystemRAM();
    d.systemMemoryMB = ram > 0 ? ram : -1;
    d.graphicsMemoryMB = reportedGraphicsMemoryMB();
    battery(d);
    return d;
}

DeviceInfo& device() {
    // If the first call comes before a GL context exists, graphicsMemoryMB stays -1 here.
    static DeviceInfo d = DeviceInfo::read();
    return d;
}

}  // namespace eng
