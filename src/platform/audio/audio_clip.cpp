/*
 * Finds clips by name and caches them, including the names that could not be found. get tries the
 * cache first, then a WAV file through loadWav, then the synthesiser. Clips are handed out as
 * shared pointers to const data, so a voice can hold on to its samples whatever happens to the
 * cache.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <filesystem>

#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

AudioClips& audioClips() {
    static AudioClips c;
    return c;
}

const std::vector<std::string>& AudioClips::synthesisedNames() { return synth::names(); }

void AudioClips::add(AudioClip clip) {
    std::string name = clip.name;
    // Replacing a clip only swaps the cached pointer; holders of the old one keep the old samples.
    clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
    // Without this the name would stay listed as missing from an earlier failed get.
    missing_.erase(name);
}

ClipPtr AudioClips::get(std::string_view name) {
    const std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    // A name that failed once is not searched for or logged again until add supplies it.
    if (missing_.count(key)) return nullptr;
    AudioClip clip;
    const std::filesystem::path file = engine().contentDir / "audio" / (key + ".wav");
    std::error_code ec;
    bool ok = false;
    if (!engine().contentDir.empty() && std::filesystem::exists(file, ec)) {
        std::string error;
        ok = loadWav(file.string(), clip, error);
        if (!ok) logError("audio: " + error);
    }
    // Also reached when the WAV exists but cannot be read, so a broken file falls back to the
    // synthesised clip.
    if (!ok) ok = synth::make(key, clip);
    if (!ok) {
        logError("audio: no clip named '" + key + "'");
        missing_[key] = true;
        return nullptr;
    }
    clip.name = key;
    auto ptr = std::make_shared<const AudioClip>(std::move(clip));
    clips_[key] = ptr;
    return ptr;
}

bool loadWav(const std::string& path, AudioClip& out, std::string& error) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &len)) {
        error = "cannot read WAV file '" + path + "': " + SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, kSampleRate);
    // Negative is an error, 0 means the data already has the wanted format, and a positive value
    // means SDL_ConvertAudio must run.
    if (built < 0) {
        SDL_FreeWAV(data);
        error = "cannot convert WAV file '" + path + "': " + SDL_GetError();
        return false;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size. One second of
    // 16-bit stereo at 24000 Hz is 96000 bytes and grows to about 192000 as mono float at 48000
    // Hz.
    std::vector<Uint8> buf(static_cast<size_t>(len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::copy(data, data + len, buf.begin());
    SDL_FreeWAV(data);
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(len);
    if (built > 0 && SDL_ConvertAudio(&cvt) < 0) {
        error = "cannot convert WAV file '" + path + "': " + SDL_GetError();
        return false;
    }
    const size_t bytes = built > 0 ? static_cast<size_t>(cvt.len_cvt) : len;
    out.samples.resize(bytes / sizeof(float));
    std::memcpy(out.samples.data(), buf.data(), out.samples.size() * sizeof(float));
    return true;
}

}  // namespace eng
