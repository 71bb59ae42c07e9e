// The mixer driven by hand through BASS_Mix, no device.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TestSounds.h"
#include "bass23.h"

using namespace testsounds;

namespace {

// Sources made at this rate advance one source frame per output frame by default, and 8 frames
// last 1 ms.
constexpr DWORD kRate = 8000;
float Half(int, int) { return 0.5f; }
// The value tells which frame was read: frame 200 gives 0.1, frame 500 gives 0.25. It starts over
// every 1000 frames.
float Ramp(int i, int) { return (i % 1000) / 2000.0f; }  // 0 .. 0.4995
float LeftRight(int, int c) { return c == 0 ? 0.25f : -0.5f; }

// Each test starts its own mixer on device 0 and pulls the output through Mix, so time passes only
// by the frames asked for and positions can be checked exactly.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BASS_Init(0, kRate, 0, nullptr, nullptr)); }
  void TearDown() override {
    // The class volumes are put back to 100 so that a test which lowers them cannot affect the
    // next one in the same process.
    BASS_Free();
    BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 100);
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
  }
  // The result is interleaved: out[2 * i] is the left and out[2 * i + 1] the right side of output
  // frame i.
  std::vector<float> Mix(DWORD frames) {
    std::vector<float> out(2 * frames);
    EXPECT_TRUE(BASS_Mix(out.data(), frames));
    return out;
  }
  HSAMPLE LoadWav(const std::vector<BYTE>& wav, DWORD max = 4, DWORD flags = BASS_SAMPLE_OVER_VOL) {
    return BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), max, flags);
  }
};

// The same 800 mono frames go in as WAV and as FLAC. Both report 800 x 2 bytes = 1600, but the
// sample loader must refuse the FLAC.
TEST_F(MixerTest, SampleLoadTakesPcmWavOnlyAndTheDecoderTakesTheRest) {
  auto wav = Wav16(kRate, 1, 800, Half);
  auto flac = Flac(kRate, 1, 800, Half);
  ASSERT_FALSE(wav.empty());
  ASSERT_FALSE(flac.empty());
  HSAMPLE s = LoadWav(wav);
  ASSERT_NE(s, 0u);
  BASS_SAMPLE info{};
  ASSERT_TRUE(BASS_SampleGetInfo(s, &info));
  EXPECT_EQ(info.freq, kRate);
  EXPECT_EQ(info.chans, 1u);
  EXPECT_EQ(info.length, 1600u);
  EXPECT_EQ(LoadWav(flac), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);

  HSTREAM d = BASS_StreamCreateFile(TRUE, flac.data(), 0, flac.size(), BASS_STREAM_DECODE);
  ASSERT_NE(d, 0u);
  EXPECT_EQ(BASS_ChannelGetLength(d), 1600u);
  // A decode channel is read by the caller and cannot be played.
  EXPECT_FALSE(BASS_ChannelPlay(d, TRUE));
  std::vector<int16_t> pcm(900);
  // Asking for 1800 bytes yields the 1600 there are. The next read returns 0, which marks the end,
  // not an error. A value of 0.5 is 0.5 x 32768 = 16384 in 16 bits, with 2 allowed for rounding.
  EXPECT_EQ(BASS_ChannelGetData(d, pcm.data(), 1800), 1600u);
  EXPECT_NEAR(pcm[0], 16384, 2);
  EXPECT_NEAR(pcm[799], 16384, 2);
  EXPECT_EQ(BASS_ChannelGetData(d, pcm.data(), 1800), 0u);
  EXPECT_TRUE(BASS_StreamFree(d));
  EXPECT_TRUE(BASS_SampleFree(s));
}

// Each row gives volume, pan and the expected sides for a mono source of 0.5. With pan 50 the left
// gain is 1 - 50 / 100 = 0.5, so left is 0.25, while right stays at 0.5.
TEST_F(MixerTest, PanLawAndVolumeCurve) {
  struct Case { INT volume, pan; float left, right; };
  const Case cases[] = {
      {100, 0, 0.5f, 0.5f}, {50, 0, 0.25f, 0.25f}, {100, -100, 0.5f, 0.0f},
      {100, 100, 0.0f, 0.5f}, {100, 50, 0.25f, 0.5f}, {0, 0, 0.0f, 0.0f},
  };
  HSAMPLE s = LoadWav(Wav16(kRate, 1, 4000, Half));
  for (const Case& c : cases) {
    HCHANNEL ch = BASS_SampleGetChannel(s, FALSE);
    ASSERT_TRUE(BASS_ChannelSetAttributes(ch, -1, c.volume, c.pan));
    ASSERT_TRUE(BASS_ChannelPlay(ch, TRUE));
    auto out = Mix(10);
    // Elements 10 and 11 are the left and right side of output frame 5.
    EXPECT_NEAR(out[10], c.left, 1e-3) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[11], c.right, 1e-3) << c.volume << " " << c.pan;
    // Stopping makes room for the next row: the sample allows four playbacks and the table has six
    // rows.
    BASS_ChannelStop(ch);
  }
  // A stereo source keeps its sides.
  HSAMPLE st = LoadWav(Wav16(kRate, 2, 100, LeftRight));
  HCHANNEL ch = BASS_SampleGetChannel(st, FALSE);
  BASS_ChannelPlay(ch, TRUE);
  auto out = Mix(4);
  EXPECT_NEAR(out[2], 0.25f, 1e-3);
  EXPECT_NEAR(out[3], -0.5f, 1e-3);
}

// Four playing channels fill the sample's limit. The one at index 1 has the lowest volume, 20, so
// it must be the one that gives way.
TEST_F(MixerTest, FifthPlaybackTakesOverTheQuietest) {
  HSAMPLE s = LoadWav(Wav16(kRate, 1, 4000, Half));
  const INT volumes[4] = {80, 20, 60, 100};
  HCHANNEL ch[4];
  for (int i = 0; i < 4; ++i) {
    ch[i] = BASS_SampleGetChannel(s, FALSE);
    ASSERT_NE(ch[i], 0u);
    BASS_ChannelSetAttributes(ch[i], -1, volumes[i], -101);
    BASS_ChannelPlay(ch[i], TRUE);
  }
  EXPECT_EQ(BASS_SampleGetChannel(s, TRUE), 0u);  // only a new one: none free
  HCHANNEL fifth = BASS_SampleGetChannel(s, FALSE);
  ASSERT_NE(fifth, 0u);
  // The newcomer gets a handle of its own, so the old owner of the place cannot control it by
  // mistake: the handle of ch[1] is dead and its attribute call fails.
  for (HCHANNEL c : ch) EXPECT_NE(fifth, c);
  EXPECT_EQ(BASS_ChannelIsActive(ch[1]), BASS_ACTIVE_STOPPED);
  EXPECT_FALSE(BASS_ChannelGetAttributes(ch[1], nullptr, nullptr, nullptr));
  for (int i : {0, 2, 3}) EXPECT_EQ(BASS_ChannelIsActive(ch[i]), BASS_ACTIVE_PLAYING);

  // Without the take-over flag a busy sample gives nothing.
  HSAMPLE plain = LoadWav(Wav16(kRate, 1, 4000, Half), 1, 0);
  // With max 1 this single playback uses up the sample, so the next request must fail.
  BASS_ChannelPlay(BASS_SampleGetChannel(plain, FALSE), TRUE);
  EXPECT_EQ(BASS_SampleGetChannel(plain, FALSE), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCHAN);
}

// A slide of 2000 ms at 8000 Hz covers 16000 output frames, so the mixes of 8000, 7999 and 1
// frames below stop at its middle, one frame before its end and exactly on its end.
TEST_F(MixerTest, SlideFadesOverItsTimeAndLeavesTheRestAlone) {
  HSAMPLE s = LoadWav(Wav16(kRate, 1, 1000, Half));
  HCHANNEL ch = BASS_SampleGetChannel(s, FALSE);
  // The sample has only 1000 frames; without the loop the channel would end long before the slide
  // does.
  BASS_ChannelSetFlags(ch, BASS_SAMPLE_LOOP);
  // Frequency and pan differ from the sample's defaults, so a slide that touched them would show
  // at the end.
  BASS_ChannelSetAttributes(ch, 6000, 100, 30);
  BASS_ChannelPlay(ch, TRUE);
  ASSERT_TRUE(BASS_ChannelSlideAttributes(ch, -1, 0, -101, 2000));
  // 2 is the volume bit alone; -1 and -101 leave frequency and pan out of the slide.
  EXPECT_EQ(BASS_ChannelIsSliding(ch), 2u);
  Mix(kRate);  // 1 s
  DWORD freq, volume;
  INT pan;
  BASS_ChannelGetAttributes(ch, &freq, &volume, &pan);
  EXPECT_NEAR(static_cast<int>(volume), 50, 1);
  EXPECT_NE(BASS_ChannelIsSliding(ch), 0u);
  Mix(kRate - 1);
  EXPECT_NE(BASS_ChannelIsSliding(ch), 0u);
  Mix(1);
  EXPECT_EQ(BASS_ChannelIsSliding(ch), 0u);
  BASS_ChannelGetAttributes(ch, &freq, &volume, &pan);
  EXPECT_EQ(volume, 0u);
  EXPECT_EQ(freq, 6000u);
  EXPECT_EQ(pan, 30);
  auto out = Mix(8);
  EXPECT_EQ(out[0], 0.0f);
}

// One channel is carried through every step, so each expected position builds on the frames mixed
// before it. 1000 mono 16-bit frames are 2000 bytes, or 1000 / 8000 = 0.125 s.
TEST_F(MixerTest, PitchLoopPositionAndLengthInBytesAndSeconds) {
  HSAMPLE s = LoadWav(Wav16(kRate, 1, 1000, Ramp));
  HCHANNEL ch = BASS_SampleGetChannel(s, FALSE);
  EXPECT_EQ(BASS_ChannelGetLength(ch), 2000u);
  EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(ch, 2000), 0.125f);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(ch, 0.0625f), 1000u);

  BASS_ChannelSetAttributes(ch, 2 * kRate, -1, -101);  // pitch 2
  BASS_ChannelPlay(ch, TRUE);
  // At double speed 250 output frames use up 500 source frames, which is 1000 bytes, and output
  // frame 100 reads source frame 200.
  auto out = Mix(250);
  EXPECT_EQ(BASS_ChannelGetPosition(ch), 1000u);  // 500 frames
  EXPECT_NEAR(out[2 * 100], Ramp(200, 0), 1e-3);
  BASS_ChannelSetAttributes(ch, kRate / 2, -1, -101);  // pitch 0.5: halfway between frames
  out = Mix(3);
  // Output frame 1 reads source position 500.5, so interpolation must give the mean of frames 500
  // and 501: (0.25 + 0.2505) / 2.
  EXPECT_NEAR(out[2], (Ramp(500, 0) + Ramp(501, 0)) / 2, 1e-3);
  BASS_ChannelSetAttributes(ch, 0, -1, -101);  // own frequency
  // Three half steps have led to frame 501.5; 600 more frames pass the end, where the position
  // rests on the full length.
  Mix(600);
  EXPECT_EQ(BASS_ChannelIsActive(ch), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetPosition(ch), 2000u);

  ASSERT_TRUE(BASS_ChannelSetFlags(ch, BASS_SAMPLE_LOOP));
  BASS_ChannelPlay(ch, TRUE);
  // 1200 frames are one pass of 1000 and 200 more, and 200 x 2 bytes = 400.
  Mix(1200);
  EXPECT_EQ(BASS_ChannelIsActive(ch), BASS_ACTIVE_PLAYING);
  EXPECT_EQ(BASS_ChannelGetPosition(ch), 400u);  // frame 200 of the second pass

  // 0.1 s x 8000 is frame 800, at byte 1600.
  ASSERT_TRUE(BASS_ChannelSetPosition(ch, BASS_ChannelSeconds2Bytes(ch, 0.1f)));
  EXPECT_EQ(BASS_ChannelGetPosition(ch), 1600u);
  EXPECT_NEAR(BASS_ChannelBytes2Seconds(ch, BASS_ChannelGetPosition(ch)), 0.1f, 1e-6);
  out = Mix(1);
  EXPECT_NEAR(out[0], Ramp(800, 0), 1e-3);
  // The length itself is no valid target: the last frame starts at byte 1998.
  EXPECT_FALSE(BASS_ChannelSetPosition(ch, 2000));
}

// Two playbacks of 0.5 add up to 1.0, so one output value shows whether both are running.
// Positions count 2 bytes per mixed frame.
TEST_F(MixerTest, PauseAndResumeEverythingThenStopAll) {
  HSAMPLE s = LoadWav(Wav16(kRate, 1, 4000, Half));
  HCHANNEL a = BASS_SampleGetChannel(s, FALSE);
  BASS_ChannelPlay(a, TRUE);  // a stopped playback is free to be taken
  HCHANNEL b = BASS_SampleGetChannel(s, FALSE);
  BASS_ChannelPlay(b, TRUE);
  Mix(100);
  ASSERT_TRUE(BASS_Pause());
  EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_PAUSED);
  auto out = Mix(100);
  EXPECT_EQ(out[0], 0.0f);
  // Still the 100 frames from before the pause: mixing while paused gives silence and moves no
  // channel.
  EXPECT_EQ(BASS_ChannelGetPosition(a), 200u);
  ASSERT_TRUE(BASS_Start());
  out = Mix(100);
  EXPECT_NEAR(out[0], 1.0f, 1e-3);
  EXPECT_EQ(BASS_ChannelGetPosition(b), 400u);
  // One channel paused on its own stays paused through a global resume.
  BASS_ChannelPause(a);
  BASS_Pause();
  BASS_Start();
  EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_PAUSED);
  EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_PLAYING);
  // Without restart the channel goes on from byte 400; TRUE would take it back to the start.
  ASSERT_TRUE(BASS_ChannelPlay(a, FALSE));
  EXPECT_EQ(BASS_ChannelGetPosition(a), 400u);
  // Stop, then start: nothing plays any more.
  BASS_Stop();
  // Starting again only opens the output; the channels ended by BASS_Stop stay stopped.
  BASS_Start();
  EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(Mix(10)[0], 0.0f);
}

// Sample and stream each add 0.5. Halving the stream class gives 0.5 + 0.25 = 0.75, and muting the
// sample class leaves 0.25, both on channels that are already playing.
TEST_F(MixerTest, ClassVolumesApplyAtOnce) {
  auto wav = Wav16(kRate, 1, 4000, Half);
  HSAMPLE s = LoadWav(wav);
  // The stream reads from wav while it plays, so the vector has to live as long as the stream.
  HSTREAM st = BASS_StreamCreateFile(TRUE, wav.data(), 0, wav.size(), 0);
  ASSERT_NE(st, 0u);
  BASS_ChannelPlay(BASS_SampleGetChannel(s, FALSE), TRUE);
  BASS_ChannelPlay(st, TRUE);
  EXPECT_NEAR(Mix(4)[0], 1.0f, 1e-3);
  BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 50);
  EXPECT_NEAR(Mix(4)[0], 0.75f, 1e-3);
  BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 0);
  EXPECT_NEAR(Mix(4)[0], 0.25f, 1e-3);
  EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 50u);
}

TEST_F(MixerTest, StreamFromFileWithLoopAndSampleMadeByHand) {
  // The process id keeps test runs at the same time from sharing a file.
  std::string path = testing::TempDir() + "bass23_stream_" + std::to_string(getpid()) + ".flac";
  ASSERT_TRUE(WriteFile(path, Flac(kRate, 2, 100, LeftRight)));
  HSTREAM st = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
  ASSERT_NE(st, 0u);
  BASS_CHANNELINFO info{};
  ASSERT_TRUE(BASS_ChannelGetInfo(st, &info));
  EXPECT_EQ(info.freq, kRate);
  EXPECT_EQ(info.chans, 2u);
  EXPECT_EQ(BASS_ChannelGetLength(st), 400u);
  BASS_ChannelSetFlags(st, BASS_SAMPLE_LOOP);
  BASS_ChannelPlay(st, TRUE);
  // 250 frames are two and a half passes over 100 frames, so the last one shows that left and
  // right stay in place across the loop.
  auto out = Mix(250);
  EXPECT_NEAR(out[2 * 249], 0.25f, 1e-3);
  EXPECT_NEAR(out[2 * 249 + 1], -0.5f, 1e-3);
  EXPECT_EQ(BASS_ChannelIsActive(st), BASS_ACTIVE_PLAYING);
  BASS_StreamFree(st);
  unlink(path.c_str());
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0), 0u);

  // 8 bytes hold two stereo frames of 16 bits. The buffer must be filled before
  // BASS_SampleCreateDone turns it into a sample.
  auto* buffer = static_cast<int16_t*>(BASS_SampleCreate(8, kRate, 2, 1, 0));
  ASSERT_NE(buffer, nullptr);
  const int16_t pcm[4] = {16384, -16384, 8192, -8192};
  std::memcpy(buffer, pcm, 8);
  HSAMPLE s = BASS_SampleCreateDone();
  ASSERT_NE(s, 0u);
  BASS_SAMPLE sinfo{};
  BASS_SampleGetInfo(s, &sinfo);
  EXPECT_EQ(sinfo.length, 8u);
  EXPECT_EQ(sinfo.chans, 2u);
  HCHANNEL ch = BASS_SampleGetChannel(s, FALSE);
  BASS_ChannelPlay(ch, TRUE);
  out = Mix(2);
  EXPECT_NEAR(out[0], 0.5f, 1e-3);
  // Element 3 is the right side of frame 1: -8192 / 32768 = -0.25.
  EXPECT_NEAR(out[3], -0.25f, 1e-3);
}

// Uses the hand-made module: three orders, four channels and one instrument that sounds, which
// sets the limits tried here.
TEST_F(MixerTest, MusicOrdersPositionsAndAttributes) {
  auto mod = Module();
  HMUSIC m = BASS_MusicLoad(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()),
                            BASS_MUSIC_PRESCAN | BASS_MUSIC_RAMP | BASS_MUSIC_POSRESET, 0);
  ASSERT_NE(m, 0u) << BASS_ErrorGetCode();
  EXPECT_EQ(BASS_MusicGetOrders(m), 3u);
  EXPECT_GT(BASS_ChannelGetLength(m), 0u);
  EXPECT_EQ(BASS_MusicGetAttribute(m, BASS_MUSIC_ATTRIB_AMPLIFY), 50u);
  EXPECT_TRUE(BASS_MusicSetAttribute(m, BASS_MUSIC_ATTRIB_AMPLIFY, 80));
  EXPECT_EQ(BASS_MusicGetAttribute(m, BASS_MUSIC_ATTRIB_AMPLIFY), 80u);
  EXPECT_TRUE(BASS_MusicSetAttribute(m, BASS_MUSIC_ATTRIB_VOL_CHAN + 3, 40));
  EXPECT_EQ(BASS_MusicGetAttribute(m, BASS_MUSIC_ATTRIB_VOL_CHAN + 3), 40u);
  // Channels count from 0, so 3 is the last and 4 is refused.
  EXPECT_EQ(BASS_MusicGetAttribute(m, BASS_MUSIC_ATTRIB_VOL_CHAN + 4), static_cast<DWORD>(-1));
  EXPECT_TRUE(BASS_MusicSetAttribute(m, BASS_MUSIC_ATTRIB_VOL_INST + 0, 0));
  EXPECT_EQ(BASS_MusicGetAttribute(m, BASS_MUSIC_ATTRIB_VOL_INST + 0), 0u);

  // Row 5 of order 2 is 0x80050002; the read-back has the same words without the top bit.
  ASSERT_TRUE(BASS_ChannelSetPosition(m, 0x80000000u + 5 * 65536 + 2));
  DWORD pos = BASS_MusicGetOrderPosition(m);
  EXPECT_EQ(pos & 0xFFFF, 2u);
  EXPECT_EQ(pos >> 16, 5u);
  EXPECT_FALSE(BASS_ChannelSetPosition(m, 0x80000000u + 3));
  // The only sounding instrument was muted above and must be on again before the peak is measured.
  BASS_MusicSetAttribute(m, BASS_MUSIC_ATTRIB_VOL_INST + 0, 100);
  ASSERT_TRUE(BASS_ChannelSetPosition(m, 0x80000000u));
  ASSERT_TRUE(BASS_ChannelPlay(m, FALSE));
  auto out = Mix(kRate / 2);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  // Only asks for audible output, as the exact level is up to the module renderer.
  EXPECT_GT(peak, 0.01f);
  EXPECT_GT(BASS_ChannelGetPosition(m), 0u);
  EXPECT_TRUE(BASS_MusicFree(m));
  EXPECT_EQ(BASS_MusicLoad(TRUE, "not a module", 0, 12, 0, 0), 0u);
}

// Stands outside the fixture because it checks BASS_Init and BASS_Free themselves, each called
// twice.
TEST(MixerDevice, InitTwiceFailsAndNoSoundDeviceDescribesItself) {
  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
  EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  EXPECT_STREQ(BASS_GetDeviceDescription(0), "No sound");
  EXPECT_TRUE(BASS_Free());
  EXPECT_FALSE(BASS_Free());
  EXPECT_GE(BASS_GetVersion() >> 16, 0x0203u);
}

}  // namespace

namespace {

// The real output path on SDL's dummy driver: opens, plays and closes cleanly.
TEST(MixerDevice, DefaultDeviceOnTheDummyDriver) {
  // Has to be set before BASS_Init, since SDL reads it when it picks its audio driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(BASS_Init(-1, 22050, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
  // The output leaves the host program's signals as they were.
  struct sigaction term {};
  // With a null new action this call only reads the current handler.
  sigaction(SIGTERM, nullptr, &term);
  EXPECT_EQ(term.sa_handler, SIG_DFL);
  EXPECT_NE(std::string(BASS_GetDeviceDescription(1)).find("dummy"), std::string::npos);
  auto wav = Wav16(22050, 1, 2000, Half);
  HSAMPLE s = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 4, 0);
  HCHANNEL ch = BASS_SampleGetChannel(s, FALSE);
  // 2000 frames last about 91 ms at 22050 Hz; looping keeps the channel busy until BASS_Free,
  // which must cope with a playing channel.
  BASS_ChannelSetFlags(ch, BASS_SAMPLE_LOOP);
  EXPECT_TRUE(BASS_ChannelPlay(ch, TRUE));
  EXPECT_TRUE(BASS_Free());
  // Comes after BASS_Free, as a second init would otherwise fail with BASS_ERROR_ALREADY instead.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(BASS_Init(-1, 22050, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
