// ReplayViewer: watching a drive again in a window (WATCH REPLAY on the level-end screen, or the
// console's `replay play PATH`). The drive is played in its level's scene from its inputs; the
// viewer's bar at the bottom of the screen (content/templates/ReplayViewer.json, a persistent
// object) pauses it, plays it at 0.25x to 4x, skips along its timeline and chooses the camera:
// the driver's own (the views the player switched to), follow, orbit and hood, a free camera
// (W A S D, Q E, and the mouse to look) and a cinematic one that waits by the road ahead, where
// the recorded poses say the vehicle will pass. Keys: Space pauses, Left and Right skip 5 s, Up
// and Down change the speed, C changes the camera, Escape leaves.
//
// While it watches, the window's input is the viewer's alone (the replayed drive has its own,
// from the tape), the frame loop calls displayFrame() instead of running frames, and the
// replay's frames are run unrendered, as many as the chosen speed asks for, before one picture.
// Skipping back plays the drive again from its load. Leaving plays what is left of it unseen, so
// the drive ends where it ended: on its level-end screen.
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "replay/recording.h"
#include "replay/replay_player.h"
#include "state/player_data_serializeable.h"

namespace eng {
class Canvas;
class Graphic;
class Image;
class Slider;
class Text;
}  // namespace eng

namespace replay {

class ReplayViewer : public eng::Component {
    TRACTOR_COMPONENT(ReplayViewer)
public:
    enum class Camera { Driver, Follow, Orbit, Hood, Free, Cinematic };
    static constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

    /// The viewer while it watches a replay, or none.
    static ReplayViewer* active() { return active_; }
    /// Watches `r` (with the level started from `progress`, or from the player's own): the
    /// viewer is made from its template the first time; false with why when it cannot be played.
    static bool watch(Recording r, const PlayerDataSerializeable* progress, std::string* why);

    // ---- authored ------------------------------------------------------------------------------
    eng::Canvas* canvas = nullptr;
    eng::Slider* timeline = nullptr;
    eng::Image* playIcon = nullptr;  ///< Pause while playing, Play while paused
    eng::Text* timeText = nullptr;
    eng::Text* speedText = nullptr;
    eng::Text* cameraText = nullptr;
    eng::Text* titleText = nullptr;

    // ---- the bar's buttons ---------------------------------------------------------------------
    void TogglePause();
    void Slower();
    void Faster();
    void NextCamera();
    void Leave();
    /// The timeline: skips to `fraction` (0..1) of the drive.
    void Seek(float fraction);

    /// One picture: the viewer's input, the replay's frames for `realSeconds` at the chosen
    /// speed, the camera, then the scene drawn.
    void displayFrame(float realSeconds);
    /// The window's input while watching.
    eng::Input& input() { return input_; }

    bool paused() const { return paused_; }
    float speed() const { return kSpeeds[speed_]; }
    Camera camera() const { return camera_; }
    void setCamera(Camera c);
    const ReplayPlayer& player() const { return player_; }

    void onCreate() override;
    void onDestroy() override;

private:
    bool begin(Recording r, const PlayerDataSerializeable* progress, std::string* why);
    void restart();
    void seekTo(double seconds);
    void keys();
    void placeCamera(float realSeconds, bool ranFrames);
    void show();
    void close();
    void hideDrivingControls(bool hide);

    static inline ReplayViewer* active_ = nullptr;
    ReplayPlayer player_;
    Recording rec_;
    std::optional<PlayerDataSerializeable> progress_;
    eng::Input input_;
    double duration_ = 0.0;
    double budget_ = 0.0;  // real seconds of the replay due but not yet played
    bool paused_ = false;
    bool leaving_ = false;
    int speed_ = 2;
    Camera camera_ = Camera::Driver;
    std::optional<double> seekTarget_;
    eng::vec3 freeEye_{0.0f};
    float freeYaw_ = 0.0f, freePitch_ = 15.0f;
    std::optional<eng::vec3> spot_;  // where the cinematic camera waits
    std::vector<eng::Graphic*> hidden_;
};

}  // namespace replay
