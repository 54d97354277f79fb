// The game's own console commands: the level in play, the checkpoint autopilot and screenshots.
#include "app/session.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "level/check_point_controller.h"
#include "level/checkpoint_guidance.h"
#include "level/level_outcome.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/console.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/render/headless_capture.h"
#include "platform/ui/ui_window.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/m_constants.h"

namespace {

bool parseNumber(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool autopilotCommand(const std::vector<std::string>& line, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> a(line.begin() + 1, line.end());  // the words after the command
    if (a.size() == 1 && a[0] == "off") {
        disengageCheckpointAutopilot();
        out << "autopilot off\n";
        return true;
    }
    if (!a.empty() && a[0] == "on" && a.size() <= 2) {
        double kmh = eng::Autopilot::kDefaultSpeed;
        if (a.size() == 2 && (!parseNumber(a[1], kmh) || kmh <= 0.0 || kmh > 200.0)) {
            err << "autopilot: the speed must be a number of km/h above 0 and up to 200, got '" << a[1] << "'";
            return false;
        }
        engageCheckpointAutopilot(static_cast<float>(kmh));
        out << "autopilot on at " << kmh << " km/h\n";
        return true;
    }
    err << "usage: autopilot on [KMH] | autopilot off";
    return false;
}

bool levelCommand(const std::vector<std::string>& line, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> a(line.begin() + 1, line.end());  // the words after the command
    double n = 0;
    if (a.empty() || a.size() > 2 || !parseNumber(a[0], n) || n != static_cast<int>(n) || n < 1 ||
        n > MConstants::MAX_LEVELS) {
        err << "usage: level N [FREE|LEVEL|MOUNTAIN_LEVELS], N from 1 to " << MConstants::MAX_LEVELS;
        return false;
    }
    MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL;
    if (a.size() == 2) {
        const auto& names = eng::EnumTraits<MConstants::GAME_MODES>::names();
        const auto it = std::find(names.begin(), names.end(), a[1]);
        if (it == names.end()) {
            err << "level: the mode must be FREE, LEVEL or MOUNTAIN_LEVELS, got '" << a[1] << "'";
            return false;
        }
        mode = static_cast<MConstants::GAME_MODES>(it - names.begin());
    }
    MConstants::CurrentLevelNumber = static_cast<int>(n);
    MConstants::CurrentGameMode = mode;
    const std::string scene = MConstants::sceneForMode(mode);
    std::string error;
    if (!eng::engine().loadSceneNow(scene, &error)) {
        err << error;
        return false;
    }
    out << "level " << MConstants::CurrentLevelNumber << " (" << (a.size() == 2 ? a[1] : "LEVEL") << ") in " << scene
        << "\n";
    return true;
}

bool statusCommand(const std::vector<std::string>& line, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> a(line.begin() + 1, line.end());  // the words after the command
    if (!a.empty()) {
        err << "usage: status";
        return false;
    }
    const LevelOutcome o = LevelOutcome::current();
    eng::json j = {{"started", MConstants::isGameStarted}, {"decided", o.decided}, {"ended", o.ended},
                   {"won", o.won},       {"reason", o.reason},         {"time", eng::engine().time}};
    if (CheckPointController* c = eng::findObjectOfType<CheckPointController>()) {
        j["target"] = c->targetCheckPoint ? eng::json(c->targetCheckPoint->path()) : eng::json();
        j["resetPoint"] = c->resetPoint ? eng::json(c->resetPoint->path()) : eng::json();
    }
    if (VehicleSceneManager* v = eng::findObjectOfType<VehicleSceneManager>(); v && v->newVehicle) {
        const eng::vec3 p = v->newVehicle->transform.position();
        const eng::VehicleController* car = v->newVehicle->get<eng::VehicleController>();
        j["vehicle"] = {{"position", {p.x, p.y, p.z}}, {"kmh", car ? car->speed : 0.0f}, {"crates", v->goodsList.size()}};
    }
    out << j.dump() << "\n";
    return true;
}

bool screenshotCommand(const std::vector<std::string>& line, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> a(line.begin() + 1, line.end());
    int width = 1280, height = 720;
    if (a.empty() || a.size() > 2 ||
        (a.size() == 2 && (std::sscanf(a[1].c_str(), "%dx%d", &width, &height) != 2 || width < eng::kMinCaptureSize ||
                           height < eng::kMinCaptureSize || width > eng::kMaxCaptureWidth ||
                           height > eng::kMaxCaptureHeight))) {
        err << "usage: screenshot PATH [WIDTHxHEIGHT] (the size is for headless runs; a window is captured as it is)";
        return false;
    }
    std::string error;
    if (!eng::captureScreen(a[0], width, height, {eng::attachUI, eng::detachUI}, &error)) {
        err << "screenshot: " << error;
        return false;
    }
    out << "screenshot " << a[0] << "\n";
    return true;
}

}  // namespace

void addGameCommands(eng::Console& console) {
    console.addCommand("autopilot", "autopilot on [KMH] | autopilot off", autopilotCommand);
    console.addCommand("level", "level N [FREE|LEVEL|MOUNTAIN_LEVELS]", levelCommand);
    console.addCommand("status", "status", statusCommand);
    console.addCommand("screenshot", "screenshot PATH [WIDTHxHEIGHT]", screenshotCommand);
}
