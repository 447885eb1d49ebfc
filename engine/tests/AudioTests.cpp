/*
 * Checks how WAV bytes become clips and how playing sources are mixed into a stereo buffer. Wav
 * builds small files in memory, which go straight to AudioClip::FromWav or are written under a
 * temporary resource root for sources that name a clip by path. The mixing tests use clips and
 * output at the same tiny rate, 4 frames a second, so each output frame matches one clip frame and
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/testing/TestSupport.h"

namespace {

// A RIFF/WAVE file of 16-bit samples.
std::vector<uint8_t> Wav(int channels, int rate, const std::vector<int16_t>& samples, int bits = 16,
                         int format = 1) {
    // The parameters bits and format change only their header fields; the sample data stays
    // 16-bit. Numbers are copied in the machine's own byte order, so this needs a little-endian
    // host, as RIFF is little-endian.
    std::vector<uint8_t> b;
    auto put = [&](const void* p, std::size_t n) {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    put("RIFF", 4), u32(36 + data), put("WAVE", 4);
    put("fmt ", 4), u32(16), u16(static_cast<uint16_t>(format)),
        u16(static_cast<uint16_t>(channels));
    // Bytes per second: 8000 mono frames of 2 bytes give 16000. The next field is the size of one
    // frame, 2 bytes for mono and 4 for stereo.
    u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2)), u16(static_cast<uint16_t>(bits));
    put("data", 4), u32(data), put(samples.data(), data);
    return b;
}

TEST(AudioClipTest, ReadsSixteenBitPcmAndRefusesTheRest) {
    rig::AudioClip mono;
    ASSERT_TRUE(rig::AudioClip::FromWav(Wav(1, 8000, {0, 16384, -32768, 32767}), mono, nullptr));
    EXPECT_EQ(mono.frequency, 8000);
    EXPECT_EQ(mono.frames(), 4);
    // Samples are divided by 32768, so 16384 gives 0.5 and -32768 gives exactly -1.
    EXPECT_FLOAT_EQ(mono.samples[1], 0.5f);
    EXPECT_FLOAT_EQ(mono.samples[2], -1.0f);
    rig::AudioClip stereo;
    ASSERT_TRUE(rig::AudioClip::FromWav(Wav(2, 44100, {1, 2, 3, 4}), stereo, nullptr));
    // A frame holds one sample for each channel, so four samples in stereo are two frames.
    EXPECT_EQ(stereo.frames(), 2);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto cut = Wav(1, 8000, {1, 2, 3, 4});
    // The header still promises 8 bytes of samples, but only 5 remain.
    cut.resize(cut.size() - 3);
    const Case bad[] = {{"empty", {}},
                        {"not_riff", std::vector<uint8_t>(64, 'x')},
                        {"eight_bit", Wav(1, 8000, {1, 2}, 8)},
                        {"not_pcm", Wav(1, 8000, {1, 2}, 16, 3)},
                        {"three_channels", Wav(3, 8000, {1, 2, 3})},
                        {"cut_short", cut}};
    for (const Case& c : bad) {
        rig::AudioClip clip;
        std::string why;
        EXPECT_FALSE(rig::AudioClip::FromWav(c.bytes, clip, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

class AudioMixTest : public rig::testing::WorldTest {};

TEST_F(AudioMixTest, SourcesMixAtTheirVolumeLoopOrEnd) {
    rig::AudioClip clip;
    clip.frequency = 4;
    clip.samples = {0.5f, -0.5f, 1.0f};
    rig::GameObject* go = rig::GameObject::Create("Music");
    auto* source = go->AddComponent<rig::AudioSource>();
    source->SetClip(&clip);
    source->volume = 0.5f;
    source->Play();
    // Two interleaved channels for 5 frames; a mono sample goes to both.
    std::vector<float> out(2 * 5);
    // The clip has 3 frames and the source loops without being told to, so this plays frames 0, 1,
    // 2, 0, 1 and stops before frame 2. At volume 0.5 the sample 1.0 comes out as 0.5.
    rig::Audio::Mix(out.data(), 5, 4);
    EXPECT_EQ(out, (std::vector<float>{0.25f, 0.25f, -0.25f, -0.25f, 0.5f, 0.5f, 0.25f, 0.25f,
                                       -0.25f, -0.25f}));
    source->loop = false;
    // Continues at frame 2, where the last mix stopped, and with looping off the source ends after
    // it.
    rig::Audio::Mix(out.data(), 5, 4);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // the last frame of the clip, then silence
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    // A disabled source is not heard.
    source->Play();
    source->SetEnabled(false);
    // Mixes only 2 of the 5 frames. The other six values are zeros left by the silent end of the
    // mix before.
    rig::Audio::Mix(out.data(), 2, 4);
    EXPECT_EQ(out, std::vector<float>(10, 0.0f));
    rig::Object::DestroyImmediate(go);
    EXPECT_TRUE(rig::Audio::Sources().empty());
}

// A source named by its clip's path plays at once and decodes the clip when it is first
// mixed: a sound file plays, one that cannot be read stops at that mix with an error, and one
// that is not there never plays and is reported when played.
TEST_F(AudioMixTest, ClipsNamedByPathDecodeWhenFirstMixed) {
    namespace fs = std::filesystem;
    fs::create_directories(dir->File("assets/Audio"));
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::FILE* f = std::fopen(dir->File("assets/Audio/" + name + ".wav").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write("LazyTone", Wav(1, 4, {16384, 16384, 16384, 16384}));
    write("LazyBroken", std::vector<uint8_t>(64, 'x'));
    rig::Resources::SetRoot(dir->File("assets"));
    rig::Audio::Install();
    auto source = [](const char* path) {
        auto* s = rig::GameObject::Create(path)->AddComponent<rig::AudioSource>();
        s->clipPath = path;
        s->Play();
        return s;
    };
    rig::AudioSource* tone = source("Audio/LazyTone");
    rig::AudioSource* broken = source("Audio/LazyBroken");
    EXPECT_TRUE(tone->isPlaying());
    // Play has not looked inside the file, so the broken one counts as playing and nothing is
    // logged yet.
    EXPECT_TRUE(broken->isPlaying());
    EXPECT_EQ(logs->Count(rig::LogType::Error), 0);
    std::vector<float> out(2 * 2);
    rig::Audio::Mix(out.data(), 2, 4);
    // 16384 gives 0.5 at the default volume, and the broken source adds nothing. Two of the four
    // frames are used, so the tone is still playing.
    EXPECT_EQ(out, std::vector<float>(4, 0.5f));
    EXPECT_TRUE(tone->isPlaying());
    ASSERT_NE(tone->clip(), nullptr);
    EXPECT_EQ(tone->clip()->frames(), 4);
    EXPECT_FALSE(broken->isPlaying());
    EXPECT_EQ(broken->clip(), nullptr);
    EXPECT_EQ(logs->Count(rig::LogType::Error), 1);

    // Counted first so that only the warning from the missing clip is measured.
    const int warnings = logs->Count(rig::LogType::Warning);
    rig::AudioSource* missing = source("Audio/LazyMissing");
    EXPECT_FALSE(missing->isPlaying());
    EXPECT_EQ(logs->Count(rig::LogType::Warning), warnings + 1);
    // Asked for before any mix, a clip is decoded then.
    rig::AudioSource* asked = source("Audio/LazyTone");
    asked->Stop();
    ASSERT_NE(asked->clip(), nullptr);
    // The same pointer, so sources naming one path share a single decoded clip.
    EXPECT_EQ(asked->clip(), tone->clip());
    rig::Resources::SetRoot("");
}

}  // namespace
