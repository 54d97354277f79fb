#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::synth {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(kSampleRate);

/// Small deterministic noise source.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    float next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

/// One-pole low-pass filter with a cut-off in Hz.
struct LowPass {
    float a, y = 0.0f;
    explicit LowPass(float hz) : a(1.0f - std::exp(-2.0f * kPi * hz / kRate)) {}
    float operator()(float x) { return y += a * (x - y); }
};

/// exp(-t / tau) at t = 0, 1 / kRate, 2 / kRate, ...: one multiplication a sample, not an exp.
struct Decay {
    double value, factor;
    explicit Decay(float tau, double start = 1.0) : value(start), factor(std::exp(-1.0 / (tau * kRate))) {}
    float next() {
        const double v = value;
        value *= factor;
        return static_cast<float>(v);
    }
};

/// sin(2 pi hz t) at t = 0, 1 / kRate, 2 / kRate, ...: a turning phasor, not a sin a sample.
struct Sine {
    double c = 1.0, s = 0.0, stepC, stepS;
    explicit Sine(float hz) : stepC(std::cos(2.0 * kPi * hz / kRate)), stepS(std::sin(2.0 * kPi * hz / kRate)) {}
    float next() {
        const double v = s;
        const double nc = c * stepC - s * stepS;
        s = s * stepC + c * stepS;
        c = nc;
        return static_cast<float>(v);
    }
};

std::vector<float> buffer(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

float midiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

/// Scales the clip so its loudest sample is `peak`.
void normalise(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0.0f)
        for (float& v : s) v *= peak / m;
}

/// A short fade at both ends so one-shot clips never start or stop with a click.
void edges(std::vector<float>& s, float fadeInSeconds = 0.002f, float fadeOutSeconds = 0.02f) {
    const size_t in = std::min(s.size(), static_cast<size_t>(fadeInSeconds * kRate));
    const size_t out = std::min(s.size(), static_cast<size_t>(fadeOutSeconds * kRate));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// [SECTION] engine: a loop of whole firing cycles, so it repeats without a seam

std::vector<float> engineRumble() {
    constexpr int kPeriod = 1000;                           // 48 firings per second at pitch 1
    constexpr int kCycles = 24;                             // half a second
    const float cylinder[4] = {1.0f, 0.82f, 0.93f, 0.78f};  // uneven firing gives the diesel knock
    std::vector<float> s(kPeriod * kCycles, 0.0f);
    Noise noise(7);
    LowPass clatter(900.0f);
    for (int c = 0; c < kCycles; ++c) {
        const float amp = cylinder[c % 4];
        for (int i = 0; i < kPeriod; ++i) {
            const float ph = static_cast<float>(i) / kPeriod;  // 0..1 through the cycle
            float v = 0.55f * std::sin(2 * kPi * ph) + 0.42f * std::sin(4 * kPi * ph + 0.6f) +
                      0.28f * std::sin(6 * kPi * ph + 1.1f) + 0.18f * std::sin(8 * kPi * ph + 0.3f) +
                      0.10f * std::sin(12 * kPi * ph + 2.0f);
            const float t = static_cast<float>(i) / kRate;
            const float burst = std::exp(-t / 0.0035f);  // the combustion knock, gone before the cycle ends
            v = v * (0.75f + 0.25f * amp) + 0.9f * amp * burst * clatter(noise.next());
            s[static_cast<size_t>(c * kPeriod + i)] = v;
        }
    }
    // Round off the top end; filter the loop twice so the filter state matches at the seam.
    LowPass lp(1400.0f);
    for (float v : s) lp(v);
    for (float& v : s) v = lp(v);
    normalise(s, 0.8f);
    return s;
}

// [SECTION] one-shots

std::vector<float> coin() {
    auto s = buffer(0.45f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = t < 0.075f ? 987.77f : 1318.51f;
        const float tn = t < 0.075f ? t : t - 0.075f;
        const float env = std::exp(-tn / (t < 0.075f ? 0.05f : 0.12f));
        const float ph = 2 * kPi * f * t;
        s[i] = env * (std::sin(ph) + 0.3f * std::sin(2 * ph) + 0.12f * std::sin(3 * ph));
    }
    edges(s);
    normalise(s, 0.7f);
    return s;
}

std::vector<float> checkpoint() {
    auto s = buffer(1.3f);
    const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int n = 0; n < 4; ++n) {
        const size_t start = static_cast<size_t>((0.085f * static_cast<float>(n)) * kRate);
        for (size_t i = start; i < s.size(); ++i) {
            const float t = static_cast<float>(i - start) / kRate;
            const float f = notes[n];
            // Bell partials: the higher ones die away first.
            s[i] += std::exp(-t / 0.45f) * std::sin(2 * kPi * f * t) +
                    0.4f * std::exp(-t / 0.15f) * std::sin(2 * kPi * f * 2.76f * t) +
                    0.2f * std::exp(-t / 0.07f) * std::sin(2 * kPi * f * 5.4f * t);
        }
    }
    edges(s, 0.001f, 0.05f);
    normalise(s, 0.7f);
    return s;
}

std::vector<float> crash() {
    auto s = buffer(0.7f);
    Noise noise(11);
    LowPass body(500.0f), grit(2500.0f);
    float ph = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = 40.0f + 95.0f * std::exp(-t / 0.05f);
        ph += 2 * kPi * f / kRate;
        const float n = noise.next();
        s[i] = std::exp(-t / 0.16f) * std::sin(ph) + 0.8f * std::exp(-t / 0.04f) * body(n) +
               0.25f * std::exp(-t / 0.02f) * grit(n) + 0.12f * std::exp(-t / 0.09f) * std::sin(2 * kPi * 313.0f * t);
    }
    edges(s, 0.001f, 0.05f);
    normalise(s, 0.9f);
    return s;
}

std::vector<float> click() {
    auto s = buffer(0.05f);
    Noise noise(3);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] = std::exp(-t / 0.006f) * std::sin(2 * kPi * 1750.0f * t) + (t < 0.0015f ? 0.5f * noise.next() : 0.0f);
    }
    edges(s, 0.0005f, 0.01f);
    normalise(s, 0.6f);
    return s;
}

std::vector<float> splash() {
    auto s = buffer(1.0f);
    Noise noise(5);
    LowPass lo(2200.0f), lo2(300.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::min(1.0f, t / 0.012f) * std::exp(-t / 0.22f);
        const float n = noise.next();
        s[i] = env * (lo(n) - lo2(n)) * 2.0f;  // a band of noise: the water's hiss
    }
    // Bubbles: short rising chirps after the hit.
    Noise pick(9);
    for (int b = 0; b < 9; ++b) {
        const float at = 0.06f + 0.5f * (pick.next() * 0.5f + 0.5f);
        const float f0 = 420.0f + 380.0f * (pick.next() * 0.5f + 0.5f);
        const size_t start = static_cast<size_t>(at * kRate);
        float ph = 0.0f;
        for (size_t i = start; i < std::min(s.size(), start + static_cast<size_t>(0.05f * kRate)); ++i) {
            const float t = static_cast<float>(i - start) / kRate;
            ph += 2 * kPi * f0 * (1.0f + 12.0f * t) / kRate;
            s[i] += 0.25f * std::exp(-t / 0.015f) * std::exp(-at / 0.5f) * std::sin(ph);
        }
    }
    edges(s, 0.001f, 0.1f);
    normalise(s, 0.8f);
    return s;
}

std::vector<float> firework() {
    auto s = buffer(1.5f);
    Noise noise(13);
    LowPass bang(1800.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] = std::exp(-t / 0.018f) * bang(noise.next()) * 1.6f +
               0.9f * std::exp(-t / 0.06f) * std::sin(2 * kPi * 75.0f * t);
    }
    // Crackle: sparse sharp ticks, thinning out and fading.
    Noise pick(17);
    for (int k = 0; k < 70; ++k) {
        const float u = pick.next() * 0.5f + 0.5f;
        const float at = 0.15f + 1.1f * u * u;
        const size_t start = static_cast<size_t>(at * kRate);
        const float amp = 0.5f * std::exp(-(at - 0.15f) / 0.5f);
        for (size_t i = start; i < std::min(s.size(), start + 200); ++i) {
            const float t = static_cast<float>(i - start) / kRate;
            s[i] += amp * std::exp(-t / 0.0008f) * noise.next();
        }
    }
    edges(s, 0.0005f, 0.1f);
    normalise(s, 0.85f);
    return s;
}

// [SECTION] music: eight bars of melody, off-beat chords, bass and drums

struct Note {
    int start, length, midi;  // in sixteenths
};

std::vector<float> music() {
    constexpr int kSixteenth = 5760;  // 125 beats per minute
    constexpr int kBars = 8;
    std::vector<float> s(static_cast<size_t>(kSixteenth * 16 * kBars), 0.0f);
    const float sixteenth = kSixteenth / kRate;

    const int roots[kBars] = {48, 43, 45, 41, 48, 43, 41, 43};  // C G Am F C G F G
    const int chords[kBars][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60},
                                  {60, 64, 67}, {55, 59, 62}, {53, 57, 60}, {55, 59, 62}};
    const std::vector<std::vector<Note>> melody = {
        {{0, 2, 76}, {2, 2, 79}, {4, 2, 84}, {6, 2, 79}, {8, 2, 81}, {10, 2, 79}, {12, 4, 76}},
        {{0, 2, 74}, {2, 2, 79}, {4, 2, 83}, {6, 2, 81}, {8, 4, 79}, {12, 4, 74}},
        {{0, 2, 72}, {2, 2, 76}, {4, 2, 81}, {6, 2, 79}, {8, 2, 76}, {10, 2, 72}, {12, 4, 76}},
        {{0, 2, 77}, {2, 2, 81}, {4, 4, 84}, {8, 2, 81}, {10, 2, 79}, {12, 4, 77}},
        {{0, 2, 76}, {2, 2, 79}, {4, 2, 84}, {6, 2, 86}, {8, 4, 88}, {12, 4, 84}},
        {{0, 2, 83}, {2, 2, 81}, {4, 2, 79}, {6, 2, 74}, {8, 4, 79}, {12, 4, 83}},
        {{0, 2, 81}, {2, 2, 84}, {4, 2, 81}, {6, 2, 77}, {8, 2, 79}, {10, 2, 81}, {12, 4, 77}},
        {{0, 4, 79}, {4, 2, 74}, {6, 2, 79}, {8, 2, 83}, {10, 2, 86}, {12, 4, 79}}};

    // Adds a voice wrapping round the loop end, so the tails of the last bar sound at the start.
    // Each voice is called once per sample in order, so it keeps its envelopes and oscillators
    // as running state (the menu's first load waits for this clip).
    auto add = [&](int at16, float seconds, auto&& wave) {
        const size_t n = static_cast<size_t>(seconds * kRate);
        size_t at = static_cast<size_t>(at16) * kSixteenth % s.size();
        for (size_t i = 0; i < n; ++i) {
            s[at] += wave(static_cast<float>(i) / kRate);
            if (++at == s.size()) at = 0;
        }
    };

    for (int bar = 0; bar < kBars; ++bar) {
        const int b16 = bar * 16;
        // Melody: a soft square lead with a gentle pluck.
        for (const Note& n : melody[static_cast<size_t>(bar)]) {
            const float f = midiHz(n.midi), len = static_cast<float>(n.length) * sixteenth;
            // The release runs from the note's end: exp(-(t - len) / 0.04) = exp(len / 0.04) exp(-t / 0.04).
            add(b16 + n.start, len + 0.15f,
                [=, pluck = Decay(0.08f), release = Decay(0.04f, std::exp(len / 0.04)),
                 tone = Sine(f)](float t) mutable {
                    const float p = pluck.next(), r = release.next();
                    const float held = t < len ? 0.75f + 0.25f * p : r * 0.75f;
                    const float env = std::min(1.0f, t / 0.008f) * held;
                    const float ph = f * t;
                    const float sq = (ph - std::floor(ph)) < 0.5f ? 1.0f : -1.0f;
                    return 0.16f * env * (0.55f * sq + 0.45f * tone.next());
                });
        }
        // Chords: stabs on the off-beats.
        for (int beat = 0; beat < 4; ++beat)
            for (int k = 0; k < 3; ++k) {
                const float f = midiHz(chords[bar][k]);
                add(b16 + beat * 4 + 2, 0.2f,
                    [decay = Decay(0.06f), tone = Sine(f), octave = Sine(2 * f)](float t) mutable {
                        const float env = std::min(1.0f, t / 0.004f) * decay.next();
                        return 0.07f * env * (tone.next() + 0.3f * octave.next());
                    });
            }
        // Bass: root and octave in eighths.
        for (int e = 0; e < 8; ++e) {
            const float f = midiHz(roots[bar] + ((e % 2 == 1) ? 12 : 0));
            add(b16 + e * 2, 2 * sixteenth, [f, decay = Decay(0.18f)](float t) mutable {
                const float env = std::min(1.0f, t / 0.005f) * decay.next();
                const float ph = f * t - std::floor(f * t);
                const float tri = 4.0f * std::abs(ph - 0.5f) - 1.0f;
                return 0.22f * env * tri;
            });
        }
        // Drums: kick on 1 and 3, clap on 2 and 4, hats on the eighths.
        for (int beat = 0; beat < 4; ++beat) {
            if (beat % 2 == 0)
                add(b16 + beat * 4, 0.25f, [drop = Decay(0.03f), decay = Decay(0.09f)](float t) mutable {
                    const float f = 50.0f + 90.0f * drop.next();
                    return 0.45f * decay.next() * std::sin(2 * kPi * f * t);
                });
            else {
                Noise n(static_cast<uint32_t>(100 + bar * 4 + beat));
                add(b16 + beat * 4, 0.15f,
                    [n, decay = Decay(0.035f)](float) mutable { return 0.16f * decay.next() * n.next(); });
            }
        }
        for (int e = 0; e < 8; ++e) {
            Noise n(static_cast<uint32_t>(500 + bar * 8 + e));
            float prev = 0.0f;
            add(b16 + e * 2, 0.04f, [n, prev, decay = Decay(0.012f)](float) mutable {
                const float x = n.next(), hp = x - prev;  // crude high-pass: only the hiss
                prev = x;
                return 0.05f * decay.next() * hp;
            });
        }
    }
    // Glue the parts together, no hard clipping: tanh(1.1 v), as 1 - 2 / (exp(2.2 v) + 1), which
    // costs one exp (this clip is made while the menu loads).
    for (float& v : s) v = 1.0f - 2.0f / (std::exp(2.2f * v) + 1.0f);
    normalise(s, 0.75f);
    return s;
}

// [SECTION] weather: loops of noise, their ends blended into their starts so they repeat
// without a seam

/// Folds the `fade` seconds after `seconds` back over the start: the loop's last sample runs
/// straight on into its first.
std::vector<float> seamless(std::vector<float> s, float seconds, float fade) {
    const size_t n = static_cast<size_t>(seconds * kRate), f = static_cast<size_t>(fade * kRate);
    for (size_t i = 0; i < f && n + i < s.size(); ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(f);
        s[i] = s[i] * w + s[n + i] * (1.0f - w);
    }
    s.resize(n);
    return s;
}

std::vector<float> rain() {
    auto s = buffer(4.3f);
    Noise noise(21), pick(22);
    LowPass hi(6000.0f), lo(500.0f);
    for (float& v : s) {
        const float x = noise.next();
        v = 0.5f * (hi(x) - lo(x));  // a steady hiss
    }
    // Drops on leaves and roofs: short high ticks, about seventy a second.
    for (int d = 0; d < 300; ++d) {
        const size_t at = static_cast<size_t>((pick.next() * 0.5f + 0.5f) * 4.2f * kRate);
        const float f = 2200.0f + 2600.0f * (pick.next() * 0.5f + 0.5f);
        const float a = 0.12f + 0.18f * (pick.next() * 0.5f + 0.5f);
        for (size_t i = at; i < std::min(s.size(), at + static_cast<size_t>(0.012f * kRate)); ++i) {
            const float t = static_cast<float>(i - at) / kRate;
            s[i] += a * std::exp(-t / 0.0025f) * std::sin(2 * kPi * f * t);
        }
    }
    s = seamless(std::move(s), 4.0f, 0.3f);
    normalise(s, 0.6f);
    return s;
}

std::vector<float> wind() {
    auto s = buffer(4.3f);
    Noise noise(31);
    LowPass body(350.0f), lo(120.0f), whistle(900.0f), whistleLo(600.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = noise.next();
        // Gusts rise and fall twice in the loop, so the loop repeats their rhythm.
        const float gust = 0.6f + 0.4f * std::sin(2 * kPi * t / 2.0f) * std::sin(2 * kPi * t / 4.0f);
        s[i] = gust * ((body(x) - lo(x)) * 2.0f + 0.25f * gust * (whistle(x) - whistleLo(x)));
    }
    s = seamless(std::move(s), 4.0f, 0.3f);
    normalise(s, 0.5f);
    return s;
}

}  // namespace

const std::vector<std::string>& names() {
    static const std::vector<std::string> n = {"engine", "coin",   "checkpoint", "crash", "click",
                                               "music",  "splash", "firework",   "rain",  "wind"};
    return n;
}

bool make(std::string_view name, AudioClip& out) {
    std::vector<float> s;
    if (name == "engine")
        s = engineRumble();
    else if (name == "coin")
        s = coin();
    else if (name == "checkpoint")
        s = checkpoint();
    else if (name == "crash")
        s = crash();
    else if (name == "click")
        s = click();
    else if (name == "music")
        s = music();
    else if (name == "splash")
        s = splash();
    else if (name == "firework")
        s = firework();
    else if (name == "rain")
        s = rain();
    else if (name == "wind")
        s = wind();
    else
        return false;
    out.name = std::string(name);
    out.samples = std::move(s);
    return true;
}

}  // namespace eng::synth
