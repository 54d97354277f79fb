/*
 * Shows a recording in the window with pause, speeds, seeking and six cameras. watch() makes one
 * persistent viewer on first use and hands it the recording. Each displayFrame() then reads the
 * viewer's own input, carries out seeks and leaving, runs as many recorded frames as the elapsed
 * time pays for, places the camera and presents the picture. The viewer's input_ is separate from
 * the engine's input, which the tape fills. A replay only runs forward, so going back means
 * loading the scene again and playing unseen up to the wanted time.
 */
#include "replay/replay_viewer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "level/vehicle_scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/template_library.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "replay/drive_recorder.h"

namespace replay {

void ReplayViewer::reflect(eng::Reflect<ReplayViewer>& r) {
    r.field("canvas", &ReplayViewer::canvas)
        .field("timeline", &ReplayViewer::timeline)
        .field("playIcon", &ReplayViewer::playIcon)
        .field("timeText", &ReplayViewer::timeText)
        .field("speedText", &ReplayViewer::speedText)
        .field("cameraText", &ReplayViewer::cameraText)
        .field("titleText", &ReplayViewer::titleText);
    r.op("TogglePause", &ReplayViewer::TogglePause)
        .op("Slower", &ReplayViewer::Slower)
        .op("Faster", &ReplayViewer::Faster)
        .op("NextCamera", &ReplayViewer::NextCamera)
        .op("Leave", &ReplayViewer::Leave)
        .op("Seek", &ReplayViewer::Seek);
}
TRACTOR_REGISTER(ReplayViewer);

namespace {

ReplayViewer* made = nullptr;  // the viewer's persistent object, once made

// Game seconds that the Left and Right keys jump.
constexpr double kSkipSeconds = 5.0;
constexpr float kFreeSpeed = 12.0f;     // metres per second of the free camera
constexpr float kLookPerPixel = 0.25f;  // degrees the free camera turns per pixel of drag
constexpr size_t kCinematicLead = 100;  // steps ahead (2 s) where the cinematic camera waits
constexpr float kCinematicSide = 8.0f;  // metres beside the road
constexpr float kCinematicHeight = 3.0f;
// Real time one picture may spend running the replay's frames: a slow machine shows fewer.
constexpr double kFrameBudgetSeconds = 0.1;

// Has no default case, so a compiler that checks switches over enums can point out a camera added
// without a name.
const char* cameraName(ReplayViewer::Camera c) {
    switch (c) {
        case ReplayViewer::Camera::Driver:
            return "DRIVER";
        case ReplayViewer::Camera::Follow:
            return "FOLLOW";
        case ReplayViewer::Camera::Orbit:
            return "ORBIT";
        case ReplayViewer::Camera::Hood:
            return "HOOD";
        case ReplayViewer::Camera::Free:
            return "FREE";
        case ReplayViewer::Camera::Cinematic:
            return "CINEMATIC";
    }
    return "";
}

// Drops the fraction instead of rounding: 125.9 s shows as 02:05.
std::string clock(double seconds) {
    const int s = static_cast<int>(std::max(0.0, seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    return text;
}

/// Game seconds of a recording's frames, counted as the engine counts them.
double durationOf(const Recording& r) {
    // Must sum the same way as ReplayPlayer::playFrame(), or the timeline would not reach its end
    // with the last frame.
    double t = 0.0;
    for (const eng::TapeFrame& f : r.tape.frames)
        t += static_cast<double>(std::min(f.realSeconds, eng::engine().maxDeltaTime)) * f.timeScale;
    return t;
}

// Yaw 0 looks along +z and yaw 90 along +x; a positive pitch looks down. setCamera() inverts this,
// so the two must change together.
eng::vec3 direction(float yawDegrees, float pitchDegrees) {
    const float yaw = glm::radians(yawDegrees), pitch = glm::radians(pitchDegrees);
    return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

}  // namespace

void ReplayViewer::onCreate() { made = this; }

// If destroyed while a replay is watched, it must also give the UI its input back, which would
// otherwise stay tied to this viewer's canvas.
void ReplayViewer::onDestroy() {
    if (made == this) made = nullptr;
    if (active_ == this) {
        active_ = nullptr;
        eng::ui().takeInputOnly(nullptr);
    }
}

bool ReplayViewer::watch(Recording r, const PlayerDataSerializeable* progress, std::string* why) {
    if (!made) {
        std::string error;
        eng::SceneObject* tpl = eng::engine().templates().get("ReplayViewer", error);
        eng::SceneObject* o = tpl ? eng::engine().instantiate(*tpl) : nullptr;
        if (o) {
            // begin() loads the recording's scene, and the viewer has to outlive that load.
            o->makePersistent();
            o->setActive(true);
        }
        // Only onCreate() sets `made`, so this catches both a missing template and one without a
        // viewer on it; `error` is empty in the second case.
        if (!made) {
            if (why)
                *why = "the replay viewer could not be made: " +
                       (error.empty() ? "its template has no ReplayViewer" : error);
            return false;
        }
    }
    return made->begin(std::move(r), progress, why);
}

bool ReplayViewer::begin(Recording r, const PlayerDataSerializeable* progress, std::string* why) {
    rec_ = std::move(r);
    progress_.reset();
    // Copied, not pointed to, because restart() needs it again long after the caller's object may
    // have changed.
    if (progress) progress_ = *progress;
    hidden_.clear();
    // Comes before the viewer shows itself or becomes active, so a refused recording leaves no
    // empty viewer on screen.
    if (!player_.start(rec_, progress_ ? &*progress_ : nullptr, why)) return false;
    duration_ = durationOf(rec_);
    budget_ = 0.0;
    paused_ = leaving_ = false;
    // An index into kSpeeds, not a factor.
    speed_ = 2;
    seekTarget_.reset();
    spot_.reset();
    object().setActive(true);
    active_ = this;
    if (titleText)
        titleText->text = "REPLAY  " + [&] {
            std::string t = rec_.title();
            // Goes through unsigned char because toupper() is undefined for negative values, which
            // a plain char may hold.
            std::transform(t.begin(), t.end(), t.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            return t;
        }();
    // Drops input from before the replay, so the key or click that opened it does not act on it.
    input_.clear();
    return true;
}

// Plays from the first frame again with the same recording and progress. If that fails, the viewer
// closes, so callers must check that the player is still active.
void ReplayViewer::restart() {
    hidden_.clear();  // they went with the scene
    std::string why;
    if (!player_.start(rec_, progress_ ? &*progress_ : nullptr, &why)) {
        eng::logError("Replay: it cannot be played again: " + why);
        close();
    }
    spot_.reset();
}

void ReplayViewer::TogglePause() {
    paused_ = !paused_;
    // Drops time already saved up, so resuming does not begin with a burst of frames.
    budget_ = 0.0;
}

void ReplayViewer::Slower() { speed_ = std::max(speed_ - 1, 0); }

void ReplayViewer::Faster() { speed_ = std::min(speed_ + 1, static_cast<int>(std::size(kSpeeds)) - 1); }

// The 6 is the number of cameras; a new one is not reached until this is raised.
void ReplayViewer::NextCamera() { setCamera(static_cast<Camera>((static_cast<int>(camera_) + 1) % 6)); }

void ReplayViewer::setCamera(Camera c) {
    // The free camera starts where the picture was last seen from, whichever camera placed it, so
    // switching does not jump.
    if (c == Camera::Free && camera_ != Camera::Free) {
        if (const eng::FollowCamera* fc = eng::FollowCamera::find()) {
            freeEye_ = fc->transform().position();
            const eng::vec3 f = fc->transform().forward();
            freeYaw_ = glm::degrees(std::atan2(f.x, f.z));
            // Rounding can push a unit vector's component just past 1, where asin() gives NaN; the
            // clamp prevents that.
            freePitch_ = glm::degrees(-std::asin(std::clamp(f.y, -1.0f, 1.0f)));
        }
    }
    camera_ = c;
    spot_.reset();
}

// Only sets a flag: this may be called from inside the UI update, and displayFrame() closes the
// viewer once input has been handled.
void ReplayViewer::Leave() { leaving_ = true; }

// Only notes the target, the latest one winning; half of a 90 s replay is 45 s. displayFrame()
// seeks once the timeline is let go, so a drag does not replay the drive for every position it
// passes.
void ReplayViewer::Seek(float fraction) {
    seekTarget_ = std::clamp(static_cast<double>(fraction), 0.0, 1.0) * duration_;
}

// Going back costs a scene load plus every frame up to the target; going forward runs only the
// frames between. The tolerance keeps a seek to the present time from restarting over a rounding
// error. A target past the end stops at the last frame.
void ReplayViewer::seekTo(double seconds) {
    if (seconds + 1e-9 < player_.seconds()) restart();
    while (player_.active() && player_.seconds() + 1e-9 < seconds && player_.playFrame(false)) {
    }
    budget_ = 0.0;
}

void ReplayViewer::keys() {
    const eng::Input& in = input_;
    if (in.keyDown(eng::Key::Space)) TogglePause();
    if (in.keyDown(eng::Key::Escape)) Leave();
    if (in.keyDown(eng::Key::Up)) Faster();
    if (in.keyDown(eng::Key::Down)) Slower();
    if (in.keyDown(eng::Key::C)) NextCamera();
    if (in.keyDown(eng::Key::Left)) seekTo(std::max(0.0, player_.seconds() - kSkipSeconds));
    if (in.keyDown(eng::Key::Right)) seekTo(player_.seconds() + kSkipSeconds);
}

void ReplayViewer::displayFrame(float realSeconds) {
    eng::ui().takeInputOnly(canvas);
    eng::ui().update(input_);
    keys();
    if (seekTarget_ && !(timeline && timeline->isPressed())) {
        seekTo(*seekTarget_);
        seekTarget_.reset();
    }
    if (leaving_) {
        // The rest of the drive unseen: it ends where it ended, on its level-end screen.
        player_.playToEnd();
        close();
        return;
    }
    // Saves up real time times the speed, and each recorded frame below spends its own duration.
    // With pictures and frames both at 1/60 s, half speed runs a frame on every second picture and
    // double speed runs two per picture.
    if (!paused_) budget_ += static_cast<double>(realSeconds) * speed();
    const auto started = std::chrono::steady_clock::now();
    const size_t before = player_.framesPlayed();
    while (player_.active() && !paused_ && player_.framesPlayed() < player_.frames()) {
        // The recorded real duration, without the time scale, so slow motion within the drive is
        // also seen slowed.
        const double due = rec_.tape.frames[player_.framesPlayed()].realSeconds;
        if (budget_ < due) break;
        budget_ -= due;
        if (!player_.playFrame(false)) break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > kFrameBudgetSeconds) {
            // Time that could not be kept up with is dropped; left in, it would make every later
            // picture late as well. The check follows a played frame, so even a slow machine moves
            // forward.
            budget_ = 0.0;
            break;
        }
    }
    // At its end the replay waits (on the drive's level-end screen) to be skipped back or left.
    if (player_.framesPlayed() >= player_.frames()) paused_ = true;
    // The list is empty after a start or a restart, when the new scene's controls are showing
    // again.
    if (hidden_.empty()) hideDrivingControls(true);
    placeCamera(realSeconds, player_.framesPlayed() != before);
    show();
    eng::engine().present();
    // Comes last, because placeCamera() still reads this picture's input.
    input_.endFrame();
}

void ReplayViewer::placeCamera(float realSeconds, bool ranFrames) {
    eng::FollowCamera* fc = eng::FollowCamera::find();
    if (!fc) return;
    // The Driver camera is the one that leaves the view unlocked and chooses none itself.
    fc->viewLocked = camera_ != Camera::Driver;
    if (camera_ == Camera::Follow || camera_ == Camera::Orbit || camera_ == Camera::Hood) {
        const eng::CameraView v = camera_ == Camera::Follow  ? eng::CameraView::Follow
                                  : camera_ == Camera::Orbit ? eng::CameraView::Orbit
                                                             : eng::CameraView::Hood;
        if (fc->view() != v) fc->setView(v);
    }
    if (camera_ != Camera::Free && camera_ != Camera::Cinematic) {
        // Between the replay's frames (paused, slow motion) the camera still settles and orbits.
        if (!ranFrames) fc->afterFrame();
        return;
    }
    eng::Transform& cam = fc->transform();
    if (camera_ == Camera::Free) {
        const eng::Input& in = input_;
        for (const eng::Touch& t : in.touches())
            if (t.phase == eng::TouchPhase::Moved && !eng::ui().isPointerOverUI(t.id)) {
                freeYaw_ += t.delta.x * kLookPerPixel;
                // Dragging 60 pixels turns 15 degrees. The limit of 80 degrees also keeps the view
                // from becoming parallel to the up axis, where the cross product below would be
                // zero and could not be normalized.
                freePitch_ = std::clamp(freePitch_ + t.delta.y * kLookPerPixel, -80.0f, 80.0f);
            }
        const eng::vec3 fwd = direction(freeYaw_, freePitch_);
        const eng::vec3 right = glm::normalize(glm::cross(eng::vec3(0.0f, 1.0f, 0.0f), fwd));
        eng::vec3 move(0.0f);
        if (in.key(eng::Key::W)) move += fwd;
        if (in.key(eng::Key::S)) move -= fwd;
        if (in.key(eng::Key::D)) move += right;
        if (in.key(eng::Key::A)) move -= right;
        if (in.key(eng::Key::E)) move.y += 1.0f;
        if (in.key(eng::Key::Q)) move.y -= 1.0f;
        // The cap on time limits one key to 1.2 m in a slow picture. Directions add up without
        // normalizing, so W and D together move faster than either alone.
        freeEye_ += move * kFreeSpeed * std::min(realSeconds, 0.1f);
        cam.setPositionAndRotation(freeEye_, eng::lookRotation(fwd));
        return;
    }
    // Cinematic: by the road where the vehicle will be in a few seconds, until it has gone by.
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    // Also protects the index below: size() - 1 would wrap around for an empty list.
    if (!vsm || !vsm->newVehicle || rec_.poses.empty()) return;
    const eng::vec3 vehicle = vsm->newVehicle->transform.position();
    // The recorder adds poses as the replay runs, so their number is the present place in
    // rec_.poses.
    const size_t now = DriveRecorder::instance ? DriveRecorder::instance->replayed().poses.size() : 0;
    // A new spot is chosen when the vehicle is over 60 m away, or more than 10 m past the camera
    // along its own heading.
    const bool gone = spot_ && (glm::length(vehicle - *spot_) > 60.0f ||
                                glm::dot(vehicle - *spot_, vsm->newVehicle->transform.forward()) > 10.0f);
    if (!spot_ || gone) {
        // At pose 250 it looks at pose 350; in a recording of 300 poses it settles for the last,
        // 299.
        const Pose& ahead = rec_.poses[std::min(now + kCinematicLead, rec_.poses.size() - 1)].vehicle;
        const eng::vec3 side = ahead.rotation() * eng::vec3(1.0f, 0.0f, 0.0f);
        // Alternate sides, so consecutive shots do not all look the same way.
        const float sign = (now / kCinematicLead) % 2 == 0 ? 1.0f : -1.0f;
        spot_ = ahead.position() + side * (kCinematicSide * sign) + eng::vec3(0.0f, kCinematicHeight, 0.0f);
    }
    const eng::vec3 aim = vehicle + eng::vec3(0.0f, 1.0f, 0.0f);
    // With the vehicle right at the spot there is no direction to normalize, so the camera keeps
    // its last position.
    if (glm::length(aim - *spot_) > 0.1f)
        cam.setPositionAndRotation(*spot_, eng::lookRotation(glm::normalize(aim - *spot_)));
}

void ReplayViewer::show() {
    const double now = player_.seconds();
    if (timeText) timeText->text = clock(now) + " / " + clock(duration_);
    if (speedText) {
        char text[16];
        std::snprintf(text, sizeof text, "%gx", static_cast<double>(speed()));
        speedText->text = text;
    }
    if (cameraText) cameraText->text = cameraName(camera_);
    if (playIcon) playIcon->sprite.name = paused_ ? "Play" : "Pause";
    // While the timeline is held, the player's hand decides where it stands. Moving it without
    // notifying keeps the viewer's own update from being taken for a seek.
    if (timeline && !timeline->isPressed())
        timeline->setValueWithoutNotify(duration_ > 0.0 ? static_cast<float>(now / duration_) : 0.0f);
}

void ReplayViewer::hideDrivingControls(bool hide) {
    if (!hide) {
        // Turns on only the graphics hidden here; those that were already off were never listed.
        // The pointers belong to the scene, so the list must be emptied whenever that scene goes.
        for (eng::Graphic* g : hidden_) g->setEnabled(true);
        hidden_.clear();
        return;
    }
    // Their pictures only: the controls themselves drive the replay from the tape.
    const eng::DrivingControls* controls = eng::DrivingControls::instance;
    if (!controls) return;
    // Walks the controls' whole tree with an explicit stack instead of recursion.
    std::vector<eng::Transform*> open{&controls->transform()};
    while (!open.empty()) {
        eng::Transform* t = open.back();
        open.pop_back();
        for (const auto& c : t->object().components())
            if (auto* g = eng::componentCast<eng::Graphic>(c.get()); g && g->enabled()) {
                g->setEnabled(false);
                hidden_.push_back(g);
            }
        for (eng::Transform* ch : t->children()) open.push_back(ch);
    }
}

// Undoes what watching changed: pictures, camera lock, the player's progress and UI input. The
// object is only switched off, so the next watch() can use it again.
void ReplayViewer::close() {
    hideDrivingControls(false);
    if (eng::FollowCamera* fc = eng::FollowCamera::find()) fc->viewLocked = false;
    player_.finish();
    eng::ui().takeInputOnly(nullptr);
    active_ = nullptr;
    object().setActive(false);
}

}  // namespace replay
