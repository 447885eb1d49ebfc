#pragma once
// Sound: clips, the sources that play them and the mixer that a sound device pulls from.
//
// A clip is a WAV file (16-bit PCM, mono or stereo) under the assets, loaded by path
// without extension: Resources::Load<AudioClip>("Audio/BackgroundMusic") (null and a log
// line when missing). An AudioSource plays one clip at its volume, once or looping; its
// play position advances only while a device mixes it, so with no device (headless runs,
// tests) a playing source stays playing and makes no sound. A source named by clipPath
// decodes its clip when it is first mixed or asked for (clip()), not when it wakes or
// starts playing: a run that never mixes never decodes its music. Audio::Mix is called by
// the window's audio output on the main thread; nothing here starts a thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace rig {

struct AudioClip {
    std::string name;
    int frequency = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    float length() const { return frequency > 0 ? static_cast<float>(frames()) / frequency : 0; }
    // Reads a RIFF/WAVE file of 16-bit PCM; false with a reason otherwise.
    static bool FromWav(const std::vector<uint8_t>& bytes, AudioClip& clip, std::string* error);
};

class AudioSource : public Behaviour {
public:
    std::string clipPath;  // the clip's resource path ("Audio/BackgroundMusic")
    float volume = 1.0f;   // 0..1
    bool loop = true;
    bool playOnAwake = false;

    // The clip, decoded from clipPath on the first call that needs it (null when it cannot be).
    const AudioClip* clip() const;
    void SetClip(const AudioClip* clip);
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Frames of the clip already played.
    double position() const { return position_; }

    void Awake() override;
    void OnDestroy() override;

    // Adds this source's next `frames` frames at `rate` into the interleaved stereo buffer.
    void MixInto(float* stereo, int frames, int rate);

    template <class V>
    void Fields(V& v) {
        v("clipPath", clipPath);
        v("volume", volume);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
    }

private:
    // Decodes the clip named by clipPath once; false when there is none to play.
    bool Resolve() const;

    mutable const AudioClip* clip_ = nullptr;
    mutable bool resolved_ = false;  // clipPath was tried (or a clip was set)
    bool playing_ = false;
    double position_ = 0;
};

class Audio {
public:
    // Registers the clip loader with Resources.
    static void Install();
    // Mixes every playing, enabled source into `stereo` (2 x frames floats, overwritten).
    static void Mix(float* stereo, int frames, int rate);
    static std::vector<AudioSource*>& Sources();
};

}  // namespace rig
