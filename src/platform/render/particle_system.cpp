/*
 * Simulates particle systems on the CPU and reads their settings from JSON, layering built-in
 * defaults, then a named preset, then the record's own keys. Each frame afterFrame() hands the
 * frame time to simulate(), which ages and moves the live particles, drops expired ones, emits new
 * ones and refits the bounds. play(), emit() and simulate() all create particles through spawn(),
 * so one budget caps them together. onCreate() has to run before the first spawn, because it seeds
 * the generator that random01() advances.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/content_library.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/render/quality.h"

namespace eng {

void ParticleSettings::reflect(Reflect<ParticleSettings>& r) {
    using S = ParticleSettings;
    r.field("preset", &S::preset).field("looping", &S::looping).field("duration", &S::duration);
    r.field("rateOverTime", &S::rateOverTime, {0, 100000})
        .field("burstCount", &S::burstCount, {0, 100000})
        .field("maxParticles", &S::maxParticles, {0, 100000});
    r.field("startLifetime", &S::startLifetime).field("lifetimeVariation", &S::lifetimeVariation);
    r.field("startSpeed", &S::startSpeed).field("speedVariation", &S::speedVariation);
    r.field("startSize", &S::startSize).field("endSize", &S::endSize);
    r.field("startColor", &S::startColor).field("endColor", &S::endColor).field("palette", &S::palette);
    r.field("gravity", &S::gravity).field("drag", &S::drag).field("shape", &S::shape);
    r.field("shapeAngle", &S::shapeAngle).field("shapeRadius", &S::shapeRadius).field("boxSize", &S::boxSize);
    r.field("render", &S::render).field("stretch", &S::stretch).field("additive", &S::additive);
}

namespace {

// Nested presets are refused, so an entry never depends on another one being loaded first. The
// name is stored last, which lets the settings remember where they started.
void readPreset(ParticleSettings& s, const std::string& name, const json& value) {
    if (!value.is_object()) throw ReflectError("expected an object of particle settings");
    if (value.contains("preset")) throw ReflectError("a preset cannot start from another");
    NoRefs refs;  // the presets file has no references
    detail::readFields(recordType<ParticleSettings>(), &s, value, refs);
    s.preset = name;
}

ContentLibrary<ParticleSettings>& presets() {
    static ContentLibrary<ParticleSettings> lib("particles.json", "particle preset", &readPreset);
    return lib;
}

}  // namespace

std::optional<ParticleSettings> ParticleSettings::fromPreset(std::string_view name) {
    const ParticleSettings* s = presets().find(name);
    return s ? std::optional<ParticleSettings>(*s) : std::nullopt;
}

json Codec<ParticleSettings>::write(const ParticleSettings& s) {
    return detail::writeFields(recordType<ParticleSettings>(), &s);
}

// Everything is read into `out` and moved to `s` only at the end, so a wrong type, an unknown
// preset or a bad field throws with `s` unchanged. The preset has to be copied in before
// readFields() runs, otherwise it would overwrite the record's own keys.
void Codec<ParticleSettings>::read(ParticleSettings& s, const json& j, RefResolver& refs) {
    if (!j.is_object()) detail::badValue("an object of particle settings", j);
    ParticleSettings out;
    if (auto p = j.find("preset"); p != j.end()) {
        if (!p->is_string()) throw ReflectError("preset: expected a preset name");
        // Empty: no preset (settings written without one).
        if (const std::string& name = p->get_ref<const std::string&>(); !name.empty()) {
            std::optional<ParticleSettings> preset = ParticleSettings::fromPreset(name);
            if (!preset) throw ReflectError("preset: unknown particle preset '" + name + "' (not in particles.json)");
            out = std::move(*preset);
        }
    }
    detail::readFields(recordType<ParticleSettings>(), &out, j, refs);
    s = std::move(out);
}

void ParticleSystem::reflect(Reflect<ParticleSystem>& r) {
    r.base<Renderable>();
    r.field("settings", &ParticleSystem::settings).field("emitting", &ParticleSystem::emitting);
    r.field("playOnAwake", &ParticleSystem::playOnAwake).field("seed", &ParticleSystem::seed);
    r.op("Play", &ParticleSystem::play).op("Stop", &ParticleSystem::stop).op("Clear", &ParticleSystem::clear);
    r.op("Emit", &ParticleSystem::emit);
}
TRACTOR_REGISTER(ParticleSystem);

namespace {
// Shared by the systems whose seed is 0: each takes the next value, so two of them start from
// different states. Being atomic, it also hands out distinct values to concurrent callers.
std::atomic<uint64_t> seedCounter{0x9e3779b97f4a7c15ull};
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::onCreate() {
    castShadows = false;
    rng_ = seed != 0 ? static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ull : (seedCounter += 0x632be59bd9b4e019ull);
    // The shifts and XORs of random01() map zero to zero, so a zero state would return 0 forever.
    if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::onEnable() {
    Renderable::onEnable();
    boundsMin_ = boundsMax_ = transform().position();
    if (playOnAwake) play();
}

// Xorshift step on the 64-bit state. The top 24 bits fit a float exactly, so the result lies in
// [0, 1) and never reaches 1.
float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

// Restarts the loop clock and drops the fractional particle carried over, but keeps live
// particles. The first loop's burst is emitted here; simulate() emits those of later loops.
void ParticleSystem::play() {
    playing_ = true;
    loopTime_ = 0.0f;
    emitCarry_ = 0.0f;
    if (emitting && settings.burstCount > 0) spawn(settings.burstCount);
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) { spawn(std::max(count, 0)); }

void ParticleSystem::spawn(int count) {
    // The quality level scales the cap: 1000 particles at a budget of 0.25 allow 250. It is at
    // least 1, and whatever part of `count` exceeds it is dropped, not postponed.
    const auto budget = static_cast<size_t>(std::max(1.0f, settings.maxParticles * Quality::current().particleBudget));
    const vec3 origin = transform().position();
    const quat rot = transform().rotation();
    const float pi = 3.14159265f;
    for (int i = 0; i < count && particles_.size() < budget; ++i) {
        Particle p;
        vec3 local(0.0f), dir(0.0f, 0.0f, 1.0f);
        const float a = random01() * 2 * pi;
        switch (settings.shape) {
            case EmitShape::Point:
                // The small Z offset keeps normalize() from dividing by zero when all three draws
                // are exactly 0.5.
                dir = glm::normalize(vec3(random01() - 0.5f, random01() - 0.5f, random01() - 0.5f) + vec3(0, 0, 1e-4f));
                break;
            case EmitShape::Sphere: {
                // A uniform height plus a uniform angle spreads directions evenly over the sphere.
                // The cube root below then fills the volume evenly: a draw of 0.125 lands at half
                // the radius, which encloses an eighth of the volume.
                const float z = random01() * 2 - 1, r = std::sqrt(std::max(0.0f, 1 - z * z));
                dir = {r * std::cos(a), r * std::sin(a), z};
                local = dir * settings.shapeRadius * std::cbrt(random01());
                break;
            }
            case EmitShape::Cone: {
                // The square root keeps particles from crowding the axis; on the base disc a draw
                // of 0.25 gives half the radius. Position and direction share the angle `a`, so
                // particles lean outwards from where they start.
                const float spread = glm::radians(settings.shapeAngle) * std::sqrt(random01());
                dir = {std::sin(spread) * std::cos(a), std::sin(spread) * std::sin(a), std::cos(spread)};
                const float r = settings.shapeRadius * std::sqrt(random01());
                local = {r * std::cos(a), r * std::sin(a), 0.0f};
                break;
            }
            case EmitShape::Box: {
                local = (vec3(random01(), random01(), random01()) - 0.5f) * settings.boxSize;
                const float spread = glm::radians(settings.shapeAngle) * random01();
                dir = {std::sin(spread) * std::cos(a), -std::cos(spread), std::sin(spread) * std::sin(a)};
                break;
            }
        }
        const float speed = settings.startSpeed * (1 + settings.speedVariation * (random01() * 2 - 1));
        p.position = origin + rot * local;
        p.velocity = rot * dir * speed;
        // With 3 s and a variation of 0.2 lifetimes run from 2.4 to 3.6 s. The lower limit keeps
        // the age / lifetime divisions in sizeOf() and colorOf() valid.
        p.lifetime = std::max(0.01f, settings.startLifetime * (1 + settings.lifetimeVariation * (random01() * 2 - 1)));
        // The modulo keeps the index in range should the float product round up to the palette
        // size.
        p.color =
            settings.palette.empty()
                ? settings.startColor
                : settings.palette[static_cast<size_t>(random01() * settings.palette.size()) % settings.palette.size()];
        particles_.push_back(p);
    }
}

// Negative steps are ignored. Velocity is updated before position, so gravity already acts on this
// step's movement, and the exponential damping gives the same drag over a second whatever the
// frame rate.
void ParticleSystem::simulate(float dt) {
    if (dt < 0) return;
    // Ageing and motion first, so particles born this step start at their emitter.
    const float damping = settings.drag > 0 ? std::exp(-settings.drag * dt) : 1.0f;
    const vec3 gravity(0.0f, -kGravity * settings.gravity * dt, 0.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * damping + gravity;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_) {
        loopTime_ += dt;
        if (loopTime_ >= settings.duration) {
            if (settings.looping) {
                // Keeps the overshoot so loops don't drift: 5.2 s of a 5 s loop continues at 0.2.
                // The minimum avoids a modulo by zero. A step spanning several loops still emits a
                // single burst.
                loopTime_ = std::fmod(loopTime_, std::max(settings.duration, 0.01f));
                if (emitting && settings.burstCount > 0) spawn(settings.burstCount);
            } else {
                playing_ = false;
            }
        }
        if (playing_ && emitting) {
            // Carries the fraction of a particle between frames. At 10 per second, a budget of
            // 0.75 and 60 frames per second, each frame adds 0.125, so one particle appears every
            // eighth frame. Whole particles are subtracted even when the cap refuses them, so no
            // backlog builds up.
            emitCarry_ += settings.rateOverTime * Quality::current().particleBudget * dt;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            spawn(n);
        }
    }

    if (particles_.empty()) {
        boundsMin_ = boundsMax_ = transform().position();
        return;
    }
    vec3 lo = particles_[0].position, hi = lo;
    for (const Particle& p : particles_) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
    }
    // The box so far holds only particle positions, so it grows by the larger of the two sizes,
    // plus a streak length taken from the start speed for stretched particles.
    const float pad = std::max(settings.startSize, settings.endSize) +
                      (settings.render == ParticleRender::Stretched ? settings.startSpeed * settings.stretch : 0.0f);
    boundsMin_ = lo - vec3(pad);
    boundsMax_ = hi + vec3(pad);
}

void ParticleSystem::afterFrame() { simulate(Time::deltaTime()); }

float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return settings.startSize + (settings.endSize - settings.startSize) * t;
}

// Blends linearly over the particle's life: alpha 1 fading to 0 is 0.5 at half life.
Color ParticleSystem::colorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const Color& a = p.color;
    const Color& b = settings.endColor;
    // A palette colour keeps its hue and takes the end colour's fade.
    if (!settings.palette.empty()) return {a.r, a.g, a.b, a.a + (b.a - a.a) * t};
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Turns the corners kept by onEnable() and simulate() into centre and half size; spawning or
// clearing shows up only after the next simulate().
Bounds ParticleSystem::worldBounds() const {
    return {0.5f * (boundsMin_ + boundsMax_), 0.5f * (boundsMax_ - boundsMin_)};
}

}  // namespace eng
