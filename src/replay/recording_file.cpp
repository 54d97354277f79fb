/*
 * Turns a Recording into the bytes of a replay file and back. encode writes a JSON header, the
 * tape's frames, events, answers and step inputs, then the poses, gzips it all and puts a preamble
 * in front. decode checks the preamble, unpacks, and reads the same parts in the same order. The
 * parts carry no tags, so a write function and its read function must change together, and
 * kFormatVersion with them. Bad data makes the read functions throw, and decode turns that into a
 * reason for the caller.
 */
#include "replay/recording_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/files.h"
#include "platform/core/input.h"
#include "platform/core/reflect.h"
#include "platform/net/gzip.h"

namespace replay {

namespace {

constexpr char kMagic[8] = {'T', 'R', 'R', 'E', 'P', 'L', 'A', 'Y'};
// 24 bytes: the magic, the format version, the length of the packed body and its checksum. They
// stay outside the gzip data, so decode can judge a file before unpacking it.
constexpr size_t kPreamble = 8 + 4 + 4 + 8;
// Bounds of what a file may hold, far above any drive that fits kMaxFileBytes.
constexpr uint64_t kMaxItems = uint64_t{1} << 24;
constexpr uint64_t kMaxText = 4096;
constexpr uint64_t kMaxHeader = uint64_t{1} << 20;  // the header lists every checkpoint passed
// Handed to gzipDecompress as its limit, because the size of a packed file says little about how
// large its contents become.
constexpr size_t kMaxUnpackedBytes = size_t{32} << 20;

// 64-bit FNV-1a. Its result is stored in the file, so changing either constant would make existing
// recordings fail their checksum.
uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Folds the sign into the lowest bit, so that small numbers of either sign make short varints: 0,
// -1, 1, -2 become 0, 1, 2, 3. A plain cast would turn -1 into a ten-byte varint.
uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// Thrown wherever the unpacked data breaks a rule of the format. decode puts the message in
// brackets after "it is damaged", so each text is worded to be read there.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Appends values to a byte string. Numbers of fixed size go out lowest byte first by shifting, so
// the file does not depend on the byte order of the machine.
class Writer {
public:
    std::string out;
    void u8(uint8_t v) { out.push_back(static_cast<char>(v)); }
    // Seven bits a byte, lowest first; the high bit says that another byte follows. 300 becomes
    // 0xAC 0x02, and anything below 128 takes one byte.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<uint8_t>(v));
    }
    void svarint(int64_t v) { varint(zigzag(v)); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // The bits are kept rather than a decimal form, as a replay needs exactly the float that was
    // recorded.
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void text(std::string_view s) {
        varint(s.size());
        out.append(s);
    }
};

// Walks over bytes it does not own, so the string behind the view must outlive it. at_ never
// passes the end: u8 and text check what is left before they advance, and the other reads go
// through them.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool done() const { return at_ == in_.size(); }
    uint8_t u8() {
        if (at_ >= in_.size()) throw Damaged("it ends in the middle of its data");
        return static_cast<uint8_t>(in_[at_++]);
    }
    uint64_t varint() {
        uint64_t v = 0;
        // Ten bytes are enough for 64 bits, so the loop gives up when the tenth still says that
        // more follow.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = u8();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        throw Damaged("a number in it is too long");
    }
    int64_t svarint() { return unzigzag(varint()); }
    // Reads a number that will size a container. The limit is applied before the caller resizes,
    // so a damaged count ends in a message and not in a huge allocation.
    uint64_t count(uint64_t most = kMaxItems) {
        const uint64_t n = varint();
        if (n > most) throw Damaged("it claims " + std::to_string(n) + " items of a kind");
        return n;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
        return v;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    std::string text(uint64_t most = kMaxText) {
        const uint64_t n = count(most);
        // substr would quietly return a shorter string when too few bytes are left, so the length
        // is checked first.
        if (n > in_.size() - at_) throw Damaged("it ends in the middle of its data");
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }

private:
    std::string_view in_;
    size_t at_ = 0;
};

// ---- frames ---------------------------------------------------------------------------------

/// A duration the window gives (whole microseconds), or none.
std::optional<int64_t> microseconds(float seconds) {
    const double us = std::round(static_cast<double>(seconds) * 1e6);
    // Written as a negated range so that NaN fails it too. The upper bound, 1000 seconds, is the
    // one readDurations enforces.
    if (!(us >= 0.0 && us < 1e9)) return std::nullopt;
    const auto n = static_cast<int64_t>(us);
    // Accepts the whole number only if the reader's own arithmetic gives the same float again.
    // 1/60 s rounds to 16667 us, which reads back as 0.016667 and differs, so that duration is
    // stored as 32 bits.
    if (static_cast<float>(static_cast<double>(n) / 1e6) != seconds) return std::nullopt;
    return n;
}

// Duration tokens: 0 = the last duration again (a count of further repeats follows), 1 = 32 bits
// follow, n >= 2 = whole microseconds changed by unzigzag(n - 2) from the last whole duration.
void writeDurations(Writer& w, const std::vector<eng::TapeFrame>& frames) {
    // Durations of 16667, 16667, 16667 and 16683 us become 33336 (the change from 0, zigzagged,
    // plus 2), then 0 and 1 (a repeat and one more), then 34 (a change of 16).
    int64_t lastUs = 0;
    for (size_t i = 0; i < frames.size();) {
        const float dt = frames[i].realSeconds;
        if (i > 0 && std::bit_cast<uint32_t>(dt) == std::bit_cast<uint32_t>(frames[i - 1].realSeconds)) {
            size_t n = 0;
            while (i + n < frames.size() &&
                   std::bit_cast<uint32_t>(frames[i + n].realSeconds) == std::bit_cast<uint32_t>(dt))
                ++n;
            w.varint(0);
            // One repeat is implied by the 0 token, so only the further ones are counted;
            // readDurations adds the one back.
            w.varint(n - 1);
            i += n;
            continue;
        }
        if (const auto us = microseconds(dt)) {
            w.varint(zigzag(*us - lastUs) + 2);
            lastUs = *us;
        } else {
            // lastUs stays as it was here. The reader leaves it alone for this token as well, and
            // the next whole duration is measured from the same base on both sides.
            w.varint(1);
            w.f32(dt);
        }
        ++i;
    }
}

void readDurations(Reader& r, std::vector<eng::TapeFrame>& frames) {
    int64_t lastUs = 0;
    for (size_t i = 0; i < frames.size();) {
        const uint64_t t = r.varint();
        if (t == 0) {
            // A repeat copies frames[i - 1], which does not exist for the first frame.
            if (i == 0) throw Damaged("its first frame repeats a frame before it");
            const uint64_t n = r.varint() + 1;
            if (n > frames.size() - i) throw Damaged("its frame durations run past its frames");
            for (uint64_t k = 0; k < n; ++k, ++i) frames[i].realSeconds = frames[i - 1].realSeconds;
            continue;
        }
        if (t == 1) {
            frames[i].realSeconds = r.f32();
        } else {
            lastUs += unzigzag(t - 2);
            // The same range microseconds() accepts, so a sum outside it cannot come from
            // writeDurations.
            if (lastUs < 0 || lastUs >= 1000000000)
                throw Damaged("a frame in it lasts " + std::to_string(lastUs) + " us");
            frames[i].realSeconds = static_cast<float>(static_cast<double>(lastUs) / 1e6);
        }
        ++i;
    }
}

/// Runs of equal values of one field of the frames: the run's length, then the value.
template <class Get, class Put>
void writeRuns(Writer& w, const std::vector<eng::TapeFrame>& frames, Get get, Put put) {
    for (size_t i = 0; i < frames.size();) {
        // Starts at 1, so the loop moves on even for a value that is not equal to itself, such as
        // a NaN time scale.
        size_t n = 1;
        while (i + n < frames.size() && get(frames[i + n]) == get(frames[i])) ++n;
        w.varint(n);
        put(w, get(frames[i]));
        i += n;
    }
}

template <class Read, class Set>
void readRuns(Reader& r, std::vector<eng::TapeFrame>& frames, Read read, Set set) {
    for (size_t i = 0; i < frames.size();) {
        const uint64_t n = r.varint();
        // A run of 0 would leave i where it is, and a run longer than the frames left would write
        // past the end of the vector.
        if (n == 0 || n > frames.size() - i) throw Damaged("a run of its frames is out of bounds");
        const auto value = read(r);
        for (uint64_t k = 0; k < n; ++k) set(frames[i + k], value);
        i += n;
    }
}

// Accepts the keyboard indices from 1 to Key::Count - 1 and the pad buttons counted from their own
// base. Index 0 and whatever lies outside both ranges are refused.
bool validKey(uint16_t index) {
    return (index > 0 && index < static_cast<uint16_t>(eng::Key::Count)) ||
           (index >= eng::TapeKey::kPadButtonBase &&
            index < eng::TapeKey::kPadButtonBase + static_cast<uint16_t>(eng::PadButton::Count));
}

// Each field gets a pass of its own over all the frames instead of being written frame by frame. A
// field that holds one value for the whole drive then costs a single run.
void writeFrames(Writer& w, const std::vector<eng::TapeFrame>& frames) {
    w.varint(frames.size());
    writeDurations(w, frames);
    writeRuns(
        w, frames, [](const eng::TapeFrame& f) { return f.timeScale; }, [](Writer& o, float v) { o.f32(v); });
    writeRuns(
        w, frames, [](const eng::TapeFrame& f) { return f.padConnected; }, [](Writer& o, bool v) { o.u8(v ? 1 : 0); });
    writeRuns(
        w, frames, [](const eng::TapeFrame& f) { return f.keys; },
        [](Writer& o, const std::vector<eng::TapeKey>& keys) {
            o.varint(keys.size());
            for (const eng::TapeKey& k : keys) {
                o.varint(k.index);
                o.u8(k.bits);
            }
        });
}

void readFrames(Reader& r, std::vector<eng::TapeFrame>& frames) {
    // The frames are all created first; each pass below then fills one field of them by index, in
    // the order writeFrames wrote the fields.
    frames.resize(r.count());
    readDurations(r, frames);
    readRuns(
        r, frames, [](Reader& in) { return in.f32(); }, [](eng::TapeFrame& f, float v) { f.timeScale = v; });
    readRuns(
        r, frames, [](Reader& in) { return in.u8() != 0; }, [](eng::TapeFrame& f, bool v) { f.padConnected = v; });
    readRuns(
        r, frames,
        [](Reader& in) {
            std::vector<eng::TapeKey> keys(in.count(256));
            for (eng::TapeKey& k : keys) {
                const uint64_t index = in.varint();
                // The size is tested before the cast, since 65537 cut to 16 bits would become 1
                // and name a key the file never held.
                if (index > 0xffff || !validKey(static_cast<uint16_t>(index)))
                    throw Damaged("it names no key " + std::to_string(index));
                k.index = static_cast<uint16_t>(index);
                k.bits = in.u8();
            }
            return keys;
        },
        [](eng::TapeFrame& f, const std::vector<eng::TapeKey>& keys) { f.keys = keys; });
}

// ---- step inputs ------------------------------------------------------------------------------

/// What the two inputs before predict for one channel: the same again, or the same change again.
float predict(float before, float last) { return last + (last - before); }

// Tokens: the number of steps the prediction gets right, then (unless the inputs end there) a
// mask of the channels it gets wrong, each with its value: 0 = 0, 1 = 1, 2 = -1, 3 = 32 bits
// follow, n >= 4 = the prediction's 32 bits changed by unzigzag(n - 4) (a ramp's rounding: a byte).
constexpr uint64_t kNearBase = 4;
// The largest near token is zigzag(120) + 4 = 244. Changes from -62 to 61 fit in one byte and the
// others up to this limit take two, against five for a value written whole.
constexpr int64_t kNearest = 120;  // a change of more units is written whole

// Compares bits and not floats, so -0.0 is not mistaken for 0 and keeps its sign. The difference
// is taken in 64 bits because two 32-bit patterns can lie further apart than an int32_t holds.
void writeValue(Writer& w, float value, float predicted) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int64_t off = static_cast<int64_t>(bits) - static_cast<int64_t>(std::bit_cast<uint32_t>(predicted));
    if (bits == std::bit_cast<uint32_t>(0.0f))
        w.varint(0);
    else if (bits == std::bit_cast<uint32_t>(1.0f))
        w.varint(1);
    else if (bits == std::bit_cast<uint32_t>(-1.0f))
        w.varint(2);
    else if (off >= -kNearest && off <= kNearest)
        w.varint(zigzag(off) + kNearBase);
    else {
        w.varint(3);
        w.f32(value);
    }
}

float readValue(Reader& r, float predicted) {
    const uint64_t t = r.varint();
    switch (t) {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return -1.0f;
        case 3:
            return r.f32();
        default:
            // t is at least 4 here, the smaller tokens having their own cases, so the subtraction
            // cannot wrap. writeValue produces no near token above 244.
            if (t - kNearBase > zigzag(kNearest)) throw Damaged("a driving input in it has an unknown form");
            return std::bit_cast<float>(static_cast<uint32_t>(static_cast<int64_t>(std::bit_cast<uint32_t>(predicted)) +
                                                              unzigzag(t - kNearBase)));
    }
}

// On one channel, the inputs 0, 0, 0, 1, 1, 1 give a run of 3, then mask 1 and value 1. The next
// prediction is 2, so a run of 0, mask 1 and value 1 follow. The last input is predicted, which
// leaves a closing run of 1.
void writeSteps(Writer& w, const std::vector<eng::StepInput>& steps) {
    w.varint(steps.size());
    eng::StepInput before{}, last{};
    size_t run = 0;
    for (const eng::StepInput& s : steps) {
        eng::StepInput guess;
        uint8_t mask = 0;
        for (size_t c = 0; c < s.size(); ++c) {
            guess[c] = predict(before[c], last[c]);
            // The test is on bits because the reader rebuilds a predicted channel with the same
            // float arithmetic and nothing else; a nearly right guess has to be corrected in the
            // file.
            if (std::bit_cast<uint32_t>(s[c]) != std::bit_cast<uint32_t>(guess[c])) mask |= 1 << c;
        }
        // The history holds the real inputs, not the guesses. readSteps has the same two at this
        // point, which is what makes both sides predict alike.
        before = last;
        last = s;
        if (!mask) {
            ++run;
            continue;
        }
        w.varint(run);
        run = 0;
        w.u8(mask);
        for (size_t c = 0; c < s.size(); ++c)
            if (mask & (1 << c)) writeValue(w, s[c], guess[c]);
    }
    // Present only when the inputs end on predicted steps; after a closing mask nothing more is
    // written.
    if (run) w.varint(run);
}

void readSteps(Reader& r, std::vector<eng::StepInput>& steps) {
    steps.resize(r.count());
    eng::StepInput before{}, last{};
    for (size_t i = 0; i < steps.size();) {
        const uint64_t run = r.varint();
        if (run > steps.size() - i) throw Damaged("its driving inputs run past their steps");
        for (uint64_t k = 0; k < run; ++k, ++i) {
            // Each rebuilt step feeds the next prediction, so a steady ramp goes on climbing
            // through the run without further data.
            for (size_t c = 0; c < last.size(); ++c) steps[i][c] = predict(before[c], last[c]);
            before = last;
            last = steps[i];
        }
        // A run that reaches the last step has no mask after it; reading one would eat the first
        // byte of the poses.
        if (i == steps.size()) break;
        const uint8_t mask = r.u8();
        // writeSteps writes a mask only when some channel is wrong, so 0 is refused, as are bits
        // above the last channel.
        if (mask == 0 || mask >= 1 << last.size()) throw Damaged("a driving input in it has no channels");
        eng::StepInput s;
        for (size_t c = 0; c < s.size(); ++c) {
            s[c] = predict(before[c], last[c]);
            if (mask & (1 << c)) s[c] = readValue(r, s[c]);
        }
        steps[i++] = s;
        before = last;
        last = s;
    }
}

// ---- poses ------------------------------------------------------------------------------------

std::array<int64_t, 7> valuesOf(const Pose& p) { return {p.x, p.y, p.z, p.qx, p.qy, p.qz, p.qw}; }

Pose poseOf(const std::array<int64_t, 7>& v) {
    // Checked before the casts below, which would otherwise cut a large value down to some other
    // valid one. -32768 would fit an int16_t, but Pose::of never makes it.
    for (size_t i = 3; i < 7; ++i)
        if (v[i] < -32767 || v[i] > 32767) throw Damaged("a rotation in it is out of range");
    for (size_t i = 0; i < 3; ++i)
        if (v[i] < INT32_MIN || v[i] > INT32_MAX) throw Damaged("a position in it is out of range");
    return {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
            static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4]), static_cast<int16_t>(v[5]),
            static_cast<int16_t>(v[6])};
}

/// A track of poses, each value as what it differs from the straight line through the two
/// before it (a body moving steadily costs a byte a value).
class Track {
public:
    // For x values of 1000, 1010 and 1021 mm it writes 1000, then 10 (from a guess of 1000), then
    // 1 (from a guess of 1020).
    void write(Writer& w, const Pose& p) {
        const auto v = valuesOf(p);
        for (size_t i = 0; i < v.size(); ++i) w.svarint(v[i] - guess(i));
        push(v);
    }
    Pose read(Reader& r) {
        std::array<int64_t, 7> v;
        for (size_t i = 0; i < v.size(); ++i) v[i] = guess(i) + r.svarint();
        // poseOf throws on a value out of range before push can take it into the history that
        // later guesses use.
        const Pose p = poseOf(v);
        push(v);
        return p;
    }
    // Called at steps without a trolley, in writing and reading alike. The next pose is then
    // stored whole, not guessed from where the trolley was before the gap.
    void reset() { known_ = 0; }

private:
    // With no pose known the guess is 0, with one it is that pose again, and from two on it
    // continues their line.
    int64_t guess(size_t i) const {
        if (known_ == 0) return 0;
        if (known_ == 1) return last_[i];
        return 2 * last_[i] - before_[i];
    }
    void push(const std::array<int64_t, 7>& v) {
        before_ = last_;
        last_ = v;
        known_ = std::min(known_ + 1, 2);
    }
    std::array<int64_t, 7> before_{}, last_{};
    int known_ = 0;
};

void writePoses(Writer& w, const std::vector<VehiclePose>& poses) {
    w.varint(poses.size());
    // Where the trolley is there: runs of with and without.
    for (size_t i = 0; i < poses.size();) {
        size_t n = 1;
        while (i + n < poses.size() && poses[i + n].trolley.has_value() == poses[i].trolley.has_value()) ++n;
        w.varint(n);
        w.u8(poses[i].trolley ? 1 : 0);
        i += n;
    }
    Track vehicle, trolley;
    for (const VehiclePose& p : poses) {
        // The two tracks share one stream, step by step, but each keeps a history of its own, so
        // the trolley's motion never disturbs the guesses for the vehicle.
        vehicle.write(w, p.vehicle);
        if (p.trolley)
            trolley.write(w, *p.trolley);
        else
            trolley.reset();
    }
}

void readPoses(Reader& r, std::vector<VehiclePose>& poses) {
    poses.resize(r.count());
    // The runs come before the first pose and the poses carry no flag, so the presence of the
    // trolley has to be unpacked for every step first.
    std::vector<bool> withTrolley(poses.size());
    for (size_t i = 0; i < poses.size();) {
        const uint64_t n = r.varint();
        if (n == 0 || n > poses.size() - i) throw Damaged("its trolley's poses run past its poses");
        const bool with = r.u8() != 0;
        for (uint64_t k = 0; k < n; ++k) withTrolley[i + k] = with;
        i += n;
    }
    Track vehicle, trolley;
    for (size_t i = 0; i < poses.size(); ++i) {
        poses[i].vehicle = vehicle.read(r);
        if (withTrolley[i])
            poses[i].trolley = trolley.read(r);
        else
            trolley.reset();
    }
}

// ---- header ------------------------------------------------------------------------------------

std::string hex(uint64_t v) {
    // Sixteen digits and the closing zero. Leading zeros are kept because unhex accepts no other
    // length: 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

uint64_t unhex(const nlohmann::json& j) {
    const std::string s = j.get<std::string>();
    // stoull alone would let through leading spaces, a sign, an 0x prefix or trailing text, so the
    // form is checked first.
    if (s.size() != 16 || s.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw Damaged("'" + s + "' is no hash");
    return std::stoull(s, nullptr, 16);
}

// The mode goes in by name, taken from names() at the enum's numeric value, and readHeader turns
// the position of the name back into the enum. Both rely on the names standing in the order of the
// values, counted from 0.
nlohmann::json headerOf(const Recording& r) {
    nlohmann::json marks = nlohmann::json::array();
    for (const Mark& m : r.marks)
        marks.push_back(
            {{"step", m.step}, {"checkpoint", m.checkpoint}, {"crates", m.crates}, {"poses", hex(m.poseHash)}});
    const Outcome& o = r.outcome;
    return {{"game", r.game},
            {"content", hex(r.content)},
            {"scene", r.scene},
            {"mode", eng::EnumTraits<MConstants::GAME_MODES>::names()[static_cast<size_t>(r.mode)]},
            {"level", r.level},
            {"vehicle", r.vehicle},
            {"rank", r.rank},
            {"savedMode", r.savedMode},
            {"seed", std::to_string(r.random.seed)},
            {"draws", r.random.draws},
            {"startStep", r.startStep},
            {"outcome",
             {{"ended", o.ended},
              {"won", o.won},
              {"reason", o.reason},
              {"decidedStep", o.decidedStep},
              {"clock", o.clock},
              {"crates", o.crates},
              {"poses", hex(o.poseHash)}}},
            {"marks", marks}};
}

// Every field is required: at() throws when one is absent and get when its type does not fit. A
// field added here would therefore make files written before it unreadable.
void readHeader(const nlohmann::json& j, Recording& r) {
    r.game = j.at("game").get<std::string>();
    r.content = unhex(j.at("content"));
    r.scene = j.at("scene").get<std::string>();
    const std::string mode = j.at("mode").get<std::string>();
    const auto& names = eng::EnumTraits<MConstants::GAME_MODES>::names();
    const auto it = std::find(names.begin(), names.end(), mode);
    if (it == names.end()) throw Damaged("it names no mode '" + mode + "'");
    r.mode = static_cast<MConstants::GAME_MODES>(it - names.begin());
    r.level = j.at("level").get<int>();
    r.vehicle = j.at("vehicle").get<int>();
    r.rank = j.at("rank").get<int>();
    r.savedMode = j.at("savedMode").get<int>();
    r.random.seed = std::stoull(j.at("seed").get<std::string>());
    r.random.draws = j.at("draws").get<uint64_t>();
    r.startStep = j.at("startStep").get<int32_t>();
    const nlohmann::json& o = j.at("outcome");
    r.outcome.ended = o.at("ended").get<bool>();
    r.outcome.won = o.at("won").get<bool>();
    r.outcome.reason = o.at("reason").get<std::string>();
    r.outcome.decidedStep = o.at("decidedStep").get<int32_t>();
    r.outcome.clock = o.at("clock").get<float>();
    r.outcome.crates = o.at("crates").get<int>();
    r.outcome.poseHash = unhex(o.at("poses"));
    for (const nlohmann::json& m : j.at("marks"))
        r.marks.push_back({m.at("step").get<uint32_t>(), m.at("checkpoint").get<std::string>(),
                           m.at("crates").get<int>(), unhex(m.at("poses"))});
}

}  // namespace

std::string encode(const Recording& r) {
    Writer body;
    body.text(headerOf(r).dump());
    writeFrames(body, r.tape.frames);
    body.varint(r.tape.events.size());
    uint32_t frame = 0;
    for (const eng::TapeEvent& e : r.tape.events) {
        // Stored as the distance from the event before: frames 10, 10 and 25 become 10, 0 and 15.
        // The events must be in frame order, as a step back would wrap to a huge number that
        // decode refuses.
        body.varint(e.frame - frame);
        frame = e.frame;
        body.u8(e.late ? 1 : 0);
        body.text(e.kind);
        body.text(e.subject);
        body.f32(e.value);
    }
    body.varint(r.tape.answers.size());
    // The answers count from frame 0 again, independent of the events.
    frame = 0;
    for (const eng::TapeAnswer& a : r.tape.answers) {
        body.varint(a.frame - frame);
        frame = a.frame;
        body.text(a.question);
        body.u8(a.value ? 1 : 0);
    }
    writeSteps(body, r.tape.steps);
    writePoses(body, r.poses);
    const std::string packed = eng::gzipCompress(body.out);

    Writer file;
    file.out.append(kMagic, sizeof kMagic);
    file.u32(Recording::kFormatVersion);
    file.u32(static_cast<uint32_t>(packed.size()));
    // Taken over the packed bytes, so decode can check them before it unpacks anything.
    file.u64(fnv1a(packed));
    return file.out + packed;
}

std::optional<Recording> decode(std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Recording> {
        if (error) *error = why;
        return std::nullopt;
    };
    // A short file that still starts with the magic is reported as truncated, anything else as no
    // recording. The size tests come first so that memcmp never reads past the end.
    if (bytes.size() < kPreamble || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail(bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0
                        ? "it is not a recording of this game"
                        : "it is truncated (" + std::to_string(bytes.size()) + " bytes)");
    Reader pre(bytes.substr(sizeof kMagic, kPreamble - sizeof kMagic));
    const uint32_t version = pre.u32();
    const uint32_t length = pre.u32();
    // The halves are read in two statements because C++ does not fix which operand of | is
    // evaluated first, and the low half comes first in the file.
    const uint64_t low = pre.u32();
    const uint64_t sum = low | static_cast<uint64_t>(pre.u32()) << 32;
    // Judged before the length and the checksum, so that a file of another version is reported as
    // such and not as damaged.
    if (version > Recording::kFormatVersion)
        return fail("it is of format version " + std::to_string(version) +
                    ", made by a newer version of the game (this one plays version " +
                    std::to_string(Recording::kFormatVersion) + ")");
    if (version != Recording::kFormatVersion)
        return fail("it is of format version " + std::to_string(version) +
                    ", which this game no longer plays (it plays version " + std::to_string(Recording::kFormatVersion) +
                    ")");
    const std::string_view packed = bytes.substr(kPreamble);
    // Too few bytes point to a file that was cut off, too many to one that was altered, hence the
    // separate messages.
    if (packed.size() < length)
        return fail("it is truncated (" + std::to_string(bytes.size()) + " of " + std::to_string(kPreamble + length) +
                    " bytes)");
    if (packed.size() > length)
        return fail("it is damaged (" + std::to_string(packed.size() - length) + " bytes after its end)");
    if (fnv1a(packed) != sum) return fail("it is damaged (its checksum does not match its contents)");
    const std::optional<std::string> body = eng::gzipDecompress(packed, kMaxUnpackedBytes);
    if (!body) return fail("it is damaged (its contents do not unpack)");
    try {
        Recording r;
        Reader in(*body);
        readHeader(nlohmann::json::parse(in.text(kMaxHeader)), r);
        readFrames(in, r.tape.frames);
        r.tape.events.resize(in.count());
        uint32_t frame = 0;
        for (eng::TapeEvent& e : r.tape.events) {
            // Adds the distances up again: 10, 0 and 15 give frames 10, 10 and 25.
            frame += static_cast<uint32_t>(in.count());
            e.frame = frame;
            e.late = in.u8() != 0;
            e.kind = in.text();
            e.subject = in.text();
            e.value = in.f32();
        }
        r.tape.answers.resize(in.count());
        frame = 0;
        for (eng::TapeAnswer& a : r.tape.answers) {
            frame += static_cast<uint32_t>(in.count());
            a.frame = frame;
            a.question = in.text();
            a.value = in.u8() != 0;
        }
        readSteps(in, r.tape.steps);
        readPoses(in, r.poses);
        // Bytes left over mean that the parts were not read as they were written, even though each
        // of them passed its own checks.
        if (!in.done()) throw Damaged("it holds more than a recording");
        return r;
    } catch (const Damaged& e) {
        // This handler has to stand before the general one, which would also catch Damaged and
        // blame the header.
        return fail(std::string("it is damaged (") + e.what() + ")");
    } catch (const std::exception& e) {  // the header's JSON
        // A seed that std::stoull cannot convert ends here too.
        return fail(std::string("it is damaged (its header: ") + e.what() + ")");
    }
}

// Failing to read the file and failing to decode it look alike to the caller: no recording, and
// the reason in error. Only the reading step is given systemError.
std::optional<Recording> readRecording(const std::filesystem::path& file, std::string* error, int* systemError) {
    std::string why;
    const auto bytes = eng::readFile(file, kMaxFileBytes, &why, systemError);
    if (!bytes) {
        if (error) *error = why;
        return std::nullopt;
    }
    return decode(*bytes, error);
}

bool writeRecording(const std::filesystem::path& file, const Recording& r, std::string* error) {
    const std::string bytes = encode(r);
    // The limit readRecording passes to readFile, applied before anything on disk is touched.
    if (bytes.size() > kMaxFileBytes) {
        if (error) *error = "it would take " + std::to_string(bytes.size()) + " bytes, more than a recording may";
        return false;
    }
    std::error_code ec;
    // The form with an error code does not throw. The code is not looked at; whether the recording
    // was saved is decided by the write below.
    std::filesystem::create_directories(file.parent_path(), ec);
    return eng::writeFileAtomic(file, bytes, error);
}

}  // namespace replay
