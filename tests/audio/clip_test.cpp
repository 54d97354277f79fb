/*
 * Checks the synthesised clips and the WAV loader whose files take precedence over them. The first
 * two tests measure the samples of the shared library, for loudness, range and clean loop points.
 * The other two write files into a temporary folder, point engine().contentDir at it and ask a
 * library of their own for clips by name. The content folder must be set before the clip is
 * requested, and each of these tests removes the folder and clears the setting at its end.
 */
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "audio_test_util.h"
#include "platform/audio/audio_clip.h"

using namespace eng;

namespace {

// The process id keeps test runs going on side by side out of each other's files. Within one
// process the path is the same on each call. The "audio" subfolder is where the library looks for
// a clip's file.
std::filesystem::path tempDir() {
    auto d = std::filesystem::temp_directory_path() / ("tractor_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "audio");
    return d;
}

// The bytes go out in the machine's own order, which matches WAV's little-endian fields on a
// little-endian host.
void put16(std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); }
void put32(std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); }

/// A 16-bit PCM stereo WAV file of `frames` frames at `rate` holding a constant value.
void writeWav(const std::filesystem::path& file, int rate, int frames, int16_t value) {
    std::ofstream f(file, std::ios::binary);
    // A frame is two channels of two bytes, so 2400 frames take 9600 bytes.
    const uint32_t data = static_cast<uint32_t>(frames) * 4;
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, plus the data, so
    // 9636 for 2400 frames.
    put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);
    put16(f, 2);
    put32(f, static_cast<uint32_t>(rate));
    // Bytes per second: 24000 frames of 4 bytes give 96000.
    put32(f, static_cast<uint32_t>(rate) * 4);
    put16(f, 4);
    put16(f, 16);
    f.write("data", 4);
    put32(f, data);
    // Both channels get the same value, so mixing down to mono leaves the level alone: 16384 of
    // 32768 reads as 0.5.
    for (int i = 0; i < frames * 2; ++i) put16(f, static_cast<uint16_t>(value));
}

}  // namespace

TEST(ClipTest, EverySynthesisedClipIsAudibleAndInRange) {
    log().echo = false;
    for (const std::string& name : AudioClips::synthesisedNames()) {
        ClipPtr c = audioClips().get(name);
        ASSERT_TRUE(c) << name;
        ASSERT_GT(c->samples.size(), 1000u) << name;
        float peak = 0.0f;
        double energy = 0.0;
        for (float v : c->samples) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.3f) << name;
        // The peak alone would accept a single spike in silence. One sample of 0.3 among 4800
        // zeros has a root mean square of about 0.004 and fails here.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(c->samples.size())), 0.01) << name;
        // One-shots start and end quietly (no click); loops are checked below.
        if (name != "engine" && name != "music" && name != "rain" && name != "wind") {
            EXPECT_LT(std::abs(c->samples.front()), 0.05f) << name;
            EXPECT_LT(std::abs(c->samples.back()), 0.05f) << name;
        }
    }
}

TEST(ClipTest, LoopingClipsJoinWithoutAJump) {
    for (const char* name : {"engine", "music", "rain", "wind"}) {
        ClipPtr c = audioClips().get(name);
        ASSERT_TRUE(c);
        const auto& s = c->samples;
        float worstStep = 0.0f;
        for (size_t i = 1; i < s.size(); ++i) worstStep = std::max(worstStep, std::abs(s[i] - s[i - 1]));
        // The step from the last sample back to the first may be no larger than the largest step
        // inside the clip. Each clip sets its own limit, so noise may join more roughly than a
        // smooth tone.
        EXPECT_LE(std::abs(s.front() - s.back()), worstStep) << name;
    }
}

TEST(ClipTest, WavFilesAreConvertedToMonoAtTheOutputRateAndWinOverSynthesis) {
    log().echo = false;
    engine().reset();
    const auto dir = tempDir();
    writeWav(dir / "audio" / "coin.wav", 24000, 2400, 16384);  // 0.1 s at half scale
    engine().contentDir = dir;
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(loadWav((dir / "audio" / "coin.wav").string(), clip, error)) << error;
    // 2400 frames at 24000 Hz last 0.1 s, which is 4800 mono samples at the output rate; left in
    // stereo there would be twice as many. The margin of 8 allows for rounding in the resampling.
    EXPECT_NEAR(static_cast<double>(clip.samples.size()), 4800.0, 8.0);
    EXPECT_NEAR(clip.samples[clip.samples.size() / 2], 0.5f, 0.01f);

    AudioClips library;
    ClipPtr c = library.get("coin");
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->length(), 0.1f, 0.001f);
    std::filesystem::remove_all(dir);
    engine().contentDir.clear();
}

// The two bad files differ in what stands behind them: "click" has a synthesised clip of the same
// name, "broken" has none and so must give a null clip.
TEST(ClipTest, ADamagedWavFileIsReportedAndTheClipFallsBack) {
    log().echo = false;
    engine().reset();
    const auto dir = tempDir();
    { std::ofstream(dir / "audio" / "click.wav") << "RIFF not really a wave file"; }
    { std::ofstream(dir / "audio" / "broken.wav") << "garbage"; }
    engine().contentDir = dir;
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(loadWav((dir / "audio" / "broken.wav").string(), clip, error));
    EXPECT_NE(error.find("broken.wav"), std::string::npos);

    AudioClips library;
    // Cleared after the direct loadWav() call, so an entry found below comes from the library's
    // request for "click".
    log().clearRecent();
    ClipPtr click = library.get("click");  // the damaged file gives way to the synthesised click
    ASSERT_TRUE(click);
    EXPECT_GT(click->samples.size(), 100u);
    EXPECT_FALSE(log().recent().empty());
    EXPECT_FALSE(library.get("broken"));
    std::filesystem::remove_all(dir);
    engine().contentDir.clear();
}
