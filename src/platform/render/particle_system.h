// ParticleSystem: particles simulated on the CPU each frame (also headless) and drawn as
// camera-facing billboards, one draw call per system. The quality level scales the emission
// rate and the particle budget.
//
// Settings are authored as a record, optionally starting from a named preset of the content
// folder's particles.json whose values the other keys then change:
//     { "type": "ParticleSystem",
//       "settings": { "preset": "Rain", "rateOverTime": 800 } }
//
// Emission: `emitting` switches continuous emission (rateOverTime, and bursts each loop) on and
// off; play() restarts the loop, stop() stops emitting and lets live particles finish, clear()
// removes them, emit(n) adds n at once. Particles live in world space: moving the system leaves
// earlier particles where they were (rain follows the camera without dragging its drops).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/render/renderable.h"

namespace eng {

enum class EmitShape { Point, Sphere, Cone, Box };
enum class ParticleRender { Billboard, Stretched };

struct ParticleSettings {
    TRACTOR_RECORD(ParticleSettings)
    std::string preset;  ///< the preset these values started from (empty: none)
    bool looping = true;
    float duration = 5.0f;       ///< seconds of one loop
    float rateOverTime = 10.0f;  ///< particles per second while emitting
    int burstCount = 0;          ///< particles emitted at the start of each loop
    int maxParticles = 1000;
    float startLifetime = 3.0f;      ///< seconds
    float lifetimeVariation = 0.2f;  ///< fraction of startLifetime, random either way
    float startSpeed = 3.0f;         ///< metres per second along the shape's direction
    float speedVariation = 0.3f;     ///< fraction of startSpeed
    float startSize = 0.5f;          ///< metres
    float endSize = 0.5f;            ///< metres at the end of life
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};  ///< colour at the end of life (alpha fades it out)
    /// Extra colours a particle may start with instead of startColor (fireworks), chosen at random.
    std::vector<Color> palette;
    float gravity = 0.0f;  ///< multiplier of -9.81 m/s^2 on Y
    float drag = 0.0f;     ///< 1/s velocity damping
    EmitShape shape = EmitShape::Cone;
    /// Cone: half angle in degrees of the cone opening along +Z. Box: spread in degrees around
    /// straight down (-Y), for rain and snow volumes.
    float shapeAngle = 25.0f;
    float shapeRadius = 0.2f;        ///< metres, sphere and cone base
    vec3 boxSize{1.0f, 1.0f, 1.0f};  ///< metres, box shape (rain and snow volumes)
    ParticleRender render = ParticleRender::Billboard;
    float stretch = 1.0f;   ///< stretched render: length per metre/second of speed
    bool additive = false;  ///< glowing particles add light instead of covering

    /// The settings of the preset `name` of particles.json, or none.
    static std::optional<ParticleSettings> fromPreset(std::string_view name);
};

struct Particle {
    vec3 position{0.0f};
    vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    Color color{1, 1, 1, 1};  ///< start colour of this particle
};

class ParticleSystem : public Renderable {
    TRACTOR_COMPONENT(ParticleSystem)
public:
    ParticleSettings settings;
    bool emitting = true;     ///< continuous emission on or off
    bool playOnAwake = true;  ///< starts playing when enabled
    int seed = 0;             ///< 0: a different sequence each run

    void play();
    void stop();
    void clear();
    void emit(int count);
    bool isPlaying() const { return playing_; }
    /// Advances the simulation by `dt` seconds (the component does this itself every frame).
    void simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Current size and colour of a particle along its life.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;
    Bounds worldBounds() const override;

    void onCreate() override;
    void onEnable() override;
    void afterFrame() override;

private:
    void spawn(int count);
    float random01();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float loopTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    uint64_t rng_ = 0;
    vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

/// Settings may be authored as a record, optionally starting from "preset".
template <>
struct Codec<ParticleSettings> {
    static json write(const ParticleSettings& s);
    static void read(ParticleSettings& s, const json& j, RefResolver& refs);
    static void copy(ParticleSettings& d, const ParticleSettings& s, const CloneMap&) { d = s; }
};

}  // namespace eng

TRACTOR_ENUM(eng::EmitShape, Point, Sphere, Cone, Box)
TRACTOR_ENUM(eng::ParticleRender, Billboard, Stretched)
