// A newcomer's first levels, driven by the keyboard as a new player drives: the throttle held
// on the straights and let go where the next gate lies well off the nose, steering by taps of
// the arrow keys toward the next gate, each key pressed and released a reaction time (250 ms)
// after the moment that called for it, and no braking planned ahead: the brake only for a car
// standing close ahead and to wait in a pick-up zone. Each seed varies the newcomer's taps a
// little, how long the mission panel is read (so the town's traffic lights stand differently)
// and the level's random draws. The first levels must be won on every seed, with the whole load
// on the trolley after the stop at the finish; the hard levels
// must still punish a reckless slalom (town_e2e_test, mountain_series_test).
#include <cmath>
#include <deque>
#include <random>

#include "e2e_fixture.h"
#include "level/drive_info_panel.h"
#include "level/helper.h"
#include "level/pick_passengers.h"
#include "platform/core/random.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/player_data_controller.h"

namespace {

/// The keys a newcomer holds, decided from what they see.
struct Keys {
    bool gas = false, brake = false, left = false, right = false;
};

class NewcomerDriver {
public:
    explicit NewcomerDriver(unsigned seed) : rng_(seed) {
        std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
        steerOn_ = 10.0f + 4.0f * jitter(rng_);  // degrees off the gate before a key goes down
        steerOff_ = 3.0f + 1.5f * jitter(rng_);  // and back up
        lift_ = 30.0f + 8.0f * jitter(rng_);     // degrees off the gate at which the throttle is let go
    }

    /// One frame at game time `now`: decides from the vehicle and the next gate, and presses
    /// the keys decided a reaction time ago.
    void frame(double now) {
        decided_.push_back({now + kReaction, decide()});
        while (!decided_.empty() && decided_.front().at <= now) {
            press(decided_.front().keys);
            decided_.pop_front();
        }
    }
    static void release() { press({}); }
    float maxKmh = 0.0f;

private:
    static constexpr double kReaction = 0.25;
    static constexpr float kCreepKmh = 10.0f;
    static constexpr float kSeeCarMetres = 16.0f;
    static constexpr float kLaneHalfWidth = 2.5f;
    struct Pending {
        double at;
        Keys keys;
    };

    Keys decide() {
        const VehicleSceneManager* vsm = VehicleSceneManager::instance;
        const CheckPointController* cpc = CheckPointController::instance;
        Keys k;
        if (!vsm || !vsm->newVehicle || !cpc || !cpc->targetCheckPoint) return k;
        const eng::Transform& car = vsm->newVehicle->transform;
        float speed = 0.0f;
        if (const auto* vc = vsm->newVehicle->get<eng::VehicleController>()) speed = vc->speed;
        maxKmh = std::max(maxKmh, speed);
        const eng::vec3 to = cpc->targetCheckPoint->transform.position() - car.position();
        const eng::vec3 f = car.forward();
        const float off = glm::degrees(std::atan2(f.x * to.z - f.z * to.x, f.x * to.x + f.z * to.z));
        // Positive `off`: the gate lies to the left (counter-clockwise seen from above).
        const float a = std::abs(off);
        if (a > steerOn_)
            steering_ = off > 0 ? -1 : 1;
        else if (a < steerOff_)
            steering_ = 0;
        k.left = steering_ < 0;
        k.right = steering_ > 0;
        k.gas = a < lift_ || speed < kCreepKmh;  // the throttle goes down again once the tractor is slow
        k.brake = false;
        // A car standing or slower in the lane ahead (waiting at a light) is braked for when it
        // is near: what a newcomer sees, not a plan.
        if (carAhead(car)) {
            k.gas = false;
            k.brake = speed > 2.0f;
        }
        // In a pick-up level's green zone the mission says to wait: brake to a stop there.
        for (const PickPassengers* zone : eng::findObjectsOfType<PickPassengers>())
            if (zone->isReady && !zone->check) {
                k.gas = false;
                k.brake = speed > 2.0f;  // held to a stop, not on into reverse
            }
        return k;
    }
    static bool carAhead(const eng::Transform& me) {
        const eng::vec3 at = me.position(), fwd = me.forward(), right = me.right();
        for (const eng::VehicleController* other : eng::VehicleController::all()) {
            if (&other->transform() == &me) continue;
            const eng::vec3 d = other->transform().position() - at;
            const float ahead = glm::dot(d, fwd);
            if (ahead > 0.0f && ahead < kSeeCarMetres && std::abs(glm::dot(d, right)) < kLaneHalfWidth) return true;
        }
        return false;
    }
    static void press(const Keys& k) {
        eng::Input& in = eng::engine().input;
        in.setKey(eng::Key::Up, k.gas);
        in.setKey(eng::Key::Down, k.brake);
        in.setKey(eng::Key::Left, k.left);
        in.setKey(eng::Key::Right, k.right);
    }

    std::mt19937 rng_;
    float steerOn_, steerOff_, lift_;
    int steering_ = 0;  // -1 left, 1 right
    std::deque<Pending> decided_;
};

class Newcomer : public LevelE2E {
protected:
    void SetUp() override {
        LevelE2E::SetUp();
        eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
    }

    bool arrowAfterFinish = false;

    /// Plays `level` of `scene` by the newcomer's keys until it ends or `capSeconds` pass.
    LevelRun playAsNewcomer(const char* scene, int level, MConstants::GAME_MODES mode, unsigned seed, float* maxKmh) {
        eng::Random::seed(seed);
        load(scene, level, mode);
        if (HasFatalFailure()) return {};
        ReadyToGO* start = eng::findObjectOfType<ReadyToGO>();
        if (!start) return {};

        // The mission panel is read for a while first, so the town's traffic lights stand
        // differently each time the drive begins.
        eng::engine().advance(2.0 + 3.0 * (seed % 7));
        start->StartGame();
        NewcomerDriver driver(seed);
        LevelRun run;
        eng::Engine& e = eng::engine();
        const double t0 = e.time;
        while (e.time - t0 < 400.0) {
            driver.frame(e.time);
            e.frame(e.fixedFrameTime());
            const HudMenuManager* hud = HudMenuManager::instance;
            if (run.finishTime < 0.0 && (MConstants::isGameOver || LevelOutcome::finishReached()))
                run.finishTime = e.time - t0;
            else if (run.finishTime >= 0.0 && eng::findObjectOfType<Helper>())
                arrowAfterFinish = true;  // still pointing the way from the frame after the finish
            if (MConstants::isGameOver && hud && hud->gameOverMenu && hud->gameOverMenu->activeInHierarchy()) {
                run.ended = true;
                break;
            }
        }
        NewcomerDriver::release();
        run.won = run.finishTime >= 0.0 && MConstants::isPlayerWin;
        if (!run.won) run.reason = LevelOutcome::failureText();
        // The stop after the finish is over, whatever the keys still held: the load is as it came.
        e.advance(3.0);
        run.cratesLoaded = DriveInfoPanel::cratesLoaded();
        run.cratesOnBed = cratesOnBed();
        *maxKmh = driver.maxKmh;
        return run;
    }
};

TEST_F(Newcomer, WinsTheFirstLevelsOfBothSeriesOnEverySeed) {
    struct Case {
        const char* scene;
        MConstants::GAME_MODES mode;
        int level;
    };
    const Case cases[] = {
        {"Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 1},
        {"Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 2},
        {"Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 3},
        {"Summer_5_day", MConstants::GAME_MODES::MOUNTAIN_LEVELS, 1},
        {"Summer_5_day", MConstants::GAME_MODES::MOUNTAIN_LEVELS, 2},
    };
    for (const Case& c : cases)
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
            SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level) + " seed " + std::to_string(seed));
            float kmh = 0.0f;
            const LevelRun run = playAsNewcomer(c.scene, c.level, c.mode, seed, &kmh);
            std::printf("%s %d seed %u: %s %s at %.1f s, top %.0f km/h, %d/%d crates on the trolley\n", c.scene,
                        c.level, seed, run.won ? "won" : "lost", run.reason.c_str(), run.finishTime, kmh,
                        run.cratesOnBed, run.cratesLoaded);
            EXPECT_TRUE(run.ended);
            EXPECT_TRUE(run.won) << run.reason;
            EXPECT_FALSE(arrowAfterFinish) << "the direction arrow goes at the finish";
            arrowAfterFinish = false;
            // Held on the throttle through the finish, the tractor is braked to a stop there.
            EXPECT_EQ(run.cratesOnBed, run.cratesLoaded);
            EXPECT_EQ(DriveInfoPanel::instance->cratesText->text,
                      std::to_string(run.cratesLoaded) + "/" + std::to_string(run.cratesLoaded));
            eng::engine().reset();
            eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
        }
}

}  // namespace
