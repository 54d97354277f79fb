// The game's own console commands: the level in play, the checkpoint autopilot and screenshots.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "app/session.h"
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

using Args = eng::Console::Args;

/// `s` as a finite number, all of it.
bool parseNumber(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        // stod stops at the first character it cannot use, so "25abc" gives 25 with used at 2 of 5
        // and is refused. The isfinite test turns away "inf" and "nan", which stod accepts. As out
        // may be written even when the result is false, callers must not use it then.
        return used == s.size() && std::isfinite(out);
    } catch (const std::exception&) {
        // stod throws when there is no number at all, as in "abc" or an empty text, and when the
        // value is out of range, as in "1e999".
        return false;
    }
}

// Turning the autopilot off needs no level. Turning it on checks the syntax, the vehicle, the
// checkpoint controller and the speed in that order, and engages only after all four pass.
void autopilotCommand(eng::Console& console, const Args& a, std::ostream& out) {
    if (a.size() == 1 && a[0] == "off") {
        disengageCheckpointAutopilot();
        out << "autopilot off\n";
        return;
    }
    if (a.empty() || a[0] != "on" || a.size() > 2) throw eng::Console::Usage();
    // It follows a level's checkpoint chain with the level's player vehicle: without both there
    // is nothing to drive, and saying "on" would mislead.
    const eng::Scene* scene = console.engine().activeScene();
    const std::string where = scene ? "the scene " + scene->name() : "no scene";
    const VehicleSceneManager* vehicles = eng::findObjectOfType<VehicleSceneManager>();
    if (!vehicles || !vehicles->newVehicle)
        throw std::runtime_error("autopilot: no level is in play (" + where +
                                 " has no player vehicle); start one with 'level N'");
    if (!eng::findObjectOfType<CheckPointController>())
        throw std::runtime_error("autopilot: " + where + " has no checkpoint chain to follow (free driving has none)");
    double kmh = eng::Autopilot::kDefaultSpeed;
    // Without a second argument the default speed stands and nothing is parsed. The bounds let 200
    // through and refuse 0 and 200.5.
    if (a.size() == 2 && !(parseNumber(a[1], kmh) && kmh > 0.0 && kmh <= 200.0))
        throw std::runtime_error("autopilot: the speed must be a number of km/h above 0 and up to 200, got '" + a[1] +
                                 "'");
    engageCheckpointAutopilot(static_cast<float>(kmh));
    out << "autopilot on at " << kmh << " km/h\n";
}

// Both arguments are checked before MConstants is touched, so a mistyped command leaves the chosen
// level and mode as they were.
void levelCommand(eng::Console& console, const Args& a, std::ostream& out) {
    if (a.empty() || a.size() > 2) throw eng::Console::Usage();
    double n = 0;
    // The parse comes first, so n is compared only when it holds a whole-text number. The floor
    // test refuses 2.5, while "3.0" counts as level 3.
    if (!parseNumber(a[0], n) || n != std::floor(n) || n < 1 || n > MConstants::MAX_LEVELS)
        throw std::runtime_error("level: N must be a level number from 1 to " + std::to_string(MConstants::MAX_LEVELS) +
                                 ", got '" + a[0] + "'");
    MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL;
    if (a.size() == 2) {
        const auto& names = eng::EnumTraits<MConstants::GAME_MODES>::names();
        const auto it = std::find(names.begin(), names.end(), a[1]);
        if (it == names.end())
            throw std::runtime_error("level: the mode must be FREE, LEVEL or MOUNTAIN_LEVELS, got '" + a[1] + "'");
        // The position in the name list is used as the enum value. This holds only while the names
        // follow the declaration order and the values count up from 0. The error text above spells
        // the modes out by hand, so a new mode has to be added there too.
        mode = static_cast<MConstants::GAME_MODES>(it - names.begin());
    }
    // Number and mode are set before the load, as in runDemo, so the components of the new scene
    // find them in place when they are created.
    MConstants::CurrentLevelNumber = static_cast<int>(n);
    MConstants::CurrentGameMode = mode;
    const std::string scene = MConstants::sceneForMode(mode);
    std::string error;
    if (!console.engine().loadSceneNow(scene, &error)) throw std::runtime_error(error);
    out << "level " << MConstants::CurrentLevelNumber << " (" << (a.size() == 2 ? a[1] : "LEVEL") << ") in " << scene
        << "\n";
}

// Builds one JSON object whose first six keys are always present. "target" and "resetPoint" appear
// only with a checkpoint controller in the scene, and "vehicle" only with a player vehicle, so a
// reader must test for those keys.
void statusCommand(eng::Console& console, const Args& a, std::ostream& out) {
    if (!a.empty()) throw eng::Console::Usage();
    const LevelOutcome o = LevelOutcome::current();
    eng::json j = {{"started", MConstants::isGameStarted},
                   {"decided", o.decided},
                   {"ended", o.ended},
                   {"won", o.won},
                   {"reason", o.reason},
                   {"time", console.engine().time}};
    if (CheckPointController* c = eng::findObjectOfType<CheckPointController>()) {
        // A controller without a current target yields null, which differs from the key being
        // absent. The explicit json on both sides gives the conditional a single type.
        j["target"] = c->targetCheckPoint ? eng::json(c->targetCheckPoint->path()) : eng::json();
        j["resetPoint"] = c->resetPoint ? eng::json(c->resetPoint->path()) : eng::json();
    }
    if (VehicleSceneManager* v = eng::findObjectOfType<VehicleSceneManager>(); v && v->newVehicle) {
        const eng::vec3 p = v->newVehicle->transform.position();
        const eng::VehicleController* car = v->newVehicle->get<eng::VehicleController>();
        // An object without a VehicleController reports 0 km/h; its position is still given.
        j["vehicle"] = {
            {"position", {p.x, p.y, p.z}}, {"kmh", car ? car->speed : 0.0f}, {"crates", v->goodsList.size()}};
    }
    // dump without an indent keeps the whole state on one line, so a script can read it as a
    // single record.
    out << j.dump() << "\n";
}

void screenshotCommand(eng::Console&, const Args& a, std::ostream& out) {
    int width = 1280, height = 720;
    // The size is read only when a second argument is given; otherwise width and height keep their
    // defaults. sscanf must fill both numbers, so "1280" alone is a usage error, as is a size
    // outside the capture limits.
    if (a.empty() || a.size() > 2 ||
        (a.size() == 2 &&
         (std::sscanf(a[1].c_str(), "%dx%d", &width, &height) != 2 || width < eng::kMinCaptureSize ||
          height < eng::kMinCaptureSize || width > eng::kMaxCaptureWidth || height > eng::kMaxCaptureHeight)))
        throw eng::Console::Usage();
    std::string error;
    if (!eng::captureScreen(a[0], width, height, {eng::attachUI, eng::detachUI}, &error))
        throw std::runtime_error("screenshot: " + error);
    out << "screenshot " << a[0] << "\n";
}

// The default speed, mode and picture size are written out by hand in these texts, so they need
// changing along with the code above.
const eng::Console::Command kGameCommands[] = {
    {"autopilot", "autopilot on [KMH] | autopilot off",
     "let the autopilot drive the player vehicle along the checkpoint chain (25 km/h by default)", autopilotCommand},
    {"level", "level N [FREE|LEVEL|MOUNTAIN_LEVELS]", "play level N of a mode (LEVEL by default)", levelCommand},
    {"status", "status", "print the level's state as JSON", statusCommand},
    {"screenshot", "screenshot PATH [WIDTHxHEIGHT]",
     "write a PNG of the screen; the size is for headless runs (default 1280x720)", screenshotCommand},
};

}  // namespace

void addGameCommands(eng::Console& console) { console.addCommands(kGameCommands); }
