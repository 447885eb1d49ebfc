#pragma once
// The video player the system panel's loading screens use: a stand-in that plays clips
// generated here, never a file. Prepare makes it ready after prepareTime seconds of game
// time; while playing, it draws the clip's next picture into its texture every frame, at
// playbackSpeed. Clips by name: "Windows7Loading" (four coloured lights circling into one)
// and "Windows11Loading" (a ring of dots chasing round); a name with a strip of frames
// under "Sprites/OS/Clips/" (frames of 16:9 one under the other, drawn by tools/os) plays
// those frames, kFramesPerSecond of them a second at speed 1, round and round; any other
// name plays a soft colour wash.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Texture.h"

class VideoPlayer : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "VideoPlayer";
    std::string clip;
    float prepareTime = 0.5f;
    float playbackSpeed = 1;
    int width = 240;
    int height = 135;

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("prepareTime", prepareTime);
        v("playbackSpeed", playbackSpeed);
        v("width", width);
        v("height", height);
    }

    static constexpr float kFramesPerSecond = 6;

    // A new clip: the player must be prepared again.
    void SetClip(const std::string& name);
    void Prepare();
    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    void Play();
    void Stop();
    // The picture, once prepared; null before.
    std::shared_ptr<rig::Texture> texture() const { return texture_; }
    // Whether every pixel of every picture is opaque (a strip with no see-through pixel, or
    // a drawn clip), once prepared.
    bool opaque() const { return texture_ && opaque_; }
    float time() const { return time_; }
    void Update() override;

private:
    void Draw();
    bool DrawStrip();
    std::shared_ptr<rig::Texture> texture_;
    std::shared_ptr<rig::Texture> strip_;
    int stripFrames_ = 0, shownFrame_ = -1;
    bool preparing_ = false, prepared_ = false, playing_ = false, opaque_ = true;
    float wait_ = 0, time_ = 0;
};
