/*
 * Decodes WAV files into float samples and mixes the playing sources into one stereo buffer.
 * Sources enter a shared list in Awake and leave it in OnDestroy; Mix goes through that list and
 * lets each active source add its sound. A source finds its clip lazily, through the loader that
 * Install registers, so Install has to run before a clip is loaded by path.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace rig {

namespace {

uint32_t U32(const std::vector<uint8_t>& b, std::size_t at) {
    // The top byte is widened to unsigned first, since a value of 0x80 or more shifted by 24 would
    // not fit an int. Callers check that the four bytes exist.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

// Walks the chunks until the sample data is found. The clip is written only once everything has
// been accepted, so a failure leaves it as it was.
bool AudioClip::FromWav(const std::vector<uint8_t>& b, AudioClip& clip, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    int channels = 0, rate = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, so a huge size cannot wrap around and pass.
        if (size > b.size() - body) return fail("a chunk runs past the end of the file");
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16) return fail("the format chunk is too short");
            if (U16(b, body) != 1) return fail("only PCM is read");
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // The format chunk must come before the data: until it is read, bits is 0 and the file
            // is refused here.
            if (bits != 16 || channels < 1 || channels > 2 || rate <= 0)
                return fail("only 16-bit mono or stereo PCM is read");
            clip.channels = channels;
            clip.frequency = rate;
            clip.samples.resize(size / 2);
            // Samples stay interleaved and are scaled to [-1, 1): -32768 becomes -1.0 and 16384
            // becomes 0.5.
            for (std::size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<int16_t>(U16(b, body + 2 * i)) / 32768.0f;
            return true;
        }
        // Chunks are padded to an even length. A format chunk at 12 with 16 bytes puts the next
        // one at 12 + 8 + 16 = 36.
        at = body + size + (size & 1);
    }
    return fail("no data chunk");
}

void AudioSource::SetClip(const AudioClip* clip) {
    clip_ = clip;
    resolved_ = true;
    position_ = 0;
}

// Tries the load once and remembers a failure too, so a missing clip is not looked up and logged
// on every call. Play clears that memory.
bool AudioSource::Resolve() const {
    if (!resolved_) {
        resolved_ = true;
        if (!clip_ && !clipPath.empty()) clip_ = Resources::Load<AudioClip>(clipPath);
    }
    return clip_ != nullptr;
}

const AudioClip* AudioSource::clip() const {
    Resolve();
    return clip_;
}

void AudioSource::Play() {
    position_ = 0;
    if (!clip_) resolved_ = false;  // a clip that failed before is tried again
    // A clip not decoded yet is decoded when it is first mixed; one that is not there at
    // all does not play (and is reported now, as a load would).
    if (!clip_ && !resolved_ && !clipPath.empty()) {
        playing_ = Resources::FindFile(clipPath, {".wav"}).has_value();
        if (!playing_) Resolve();
        return;
    }
    playing_ = Resolve();
}

// Rewinds as well, so this is no pause.
void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::Awake() {
    auto& all = Audio::Sources();
    // Guards against a second entry, which would mix the source twice.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
    auto& all = Audio::Sources();
    // The list holds plain pointers, so a destroyed source must not stay in it.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AudioSource::MixInto(float* stereo, int frames, int rate) {
    if (!playing_) return;
    if (!Resolve()) {
        playing_ = false;  // the clip's file could not be decoded (logged by the load)
        return;
    }
    if (clip_->frames() == 0 || rate <= 0) return;
    // Clip frames to advance per output frame: 22050 Hz into 44100 Hz gives 0.5, so each clip
    // frame is used twice. Nothing is interpolated.
    const double step = static_cast<double>(clip_->frequency) / rate;
    const int total = clip_->frames();
    const float gain = std::clamp(volume, 0.0f, 1.0f);
    for (int i = 0; i < frames; ++i) {
        if (position_ >= total) {
            if (!loop) {
                playing_ = false;
                position_ = 0;
                return;
            }
            // Subtracting keeps the fraction, so the loop stays in time: 100.5 in a clip of 100
            // frames goes on at 0.5.
            position_ -= total;
        }
        const int f = static_cast<int>(position_);
        const float* s = &clip_->samples[static_cast<std::size_t>(f * clip_->channels)];
        const float left = s[0];
        // A mono clip sounds equally on both sides.
        const float right = clip_->channels > 1 ? s[1] : s[0];
        stereo[2 * i] += left * gain;
        stereo[2 * i + 1] += right * gain;
        position_ += step;
    }
}

std::vector<AudioSource*>& Audio::Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

// Overwrites the buffer, which must hold 2 * frames floats. A source that is inactive is not
// advanced and later goes on from where it was.
void Audio::Mix(float* stereo, int frames, int rate) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    const std::vector<AudioSource*> sources = Sources();
    for (AudioSource* s : sources)
        if (s->isActiveAndEnabled()) s->MixInto(stereo, frames, rate);
    // Clamped only after all sources are summed: 0.8 + 0.7 - 0.6 gives 0.9, where clamping after
    // each one would give 0.4.
    for (int i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

void Audio::Install() {
    Resources::RegisterLoader<AudioClip>([](const std::string& path) -> AudioClip* {
        // Owns the clips until the program ends, so the plain pointers handed out stay valid.
        // Failures are not stored, which lets a later Play try the file again.
        static std::map<std::string, std::unique_ptr<AudioClip>> cache;
        auto it = cache.find(path);
        if (it != cache.end()) return it->second.get();
        auto file = Resources::FindFile(path, {".wav"});
        if (!file) {
            Debug::LogWarning("Audio clip not found: " + path);
            return nullptr;
        }
        // Read in one piece.
        std::ifstream in(*file, std::ios::binary | std::ios::ate);
        std::vector<uint8_t> bytes;
        // The file was opened at its end, so the position is its size. A file that cannot be
        // opened or read leaves no bytes, and FromWav then refuses it.
        if (const std::streamoff size = in ? std::streamoff(in.tellg()) : -1; size > 0) {
            bytes.resize(std::size_t(size));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
        }
        auto clip = std::make_unique<AudioClip>();
        clip->name = path;
        std::string why;
        if (!AudioClip::FromWav(bytes, *clip, &why)) {
            Debug::LogError("Audio clip " + path + " cannot be read: " + why);
            return nullptr;
        }
        return (cache[path] = std::move(clip)).get();
    });
}

}  // namespace rig
