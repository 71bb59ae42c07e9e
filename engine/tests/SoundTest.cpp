// The engine's sound part over the real audio library, mixed by hand (no device).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CEngineSound.h"
#include "FakePlatform.h"
#include "HGE_Impl.h"
#include "TestSounds.h"
#include "audio/bass23.h"
#include "win32/module.h"
#include "win32/text.h"

using namespace testsounds;

namespace {

// Plays generated sounds through the engine and checks the mixed samples and the voice state. In
// pull mode time passes only when a test calls Mix, so positions, fades and endings can be
// computed exactly from frame counts. SetUp creates the engine without starting it; each test
// calls Start itself, which leaves room to change states or the library name first. Sounds and
// mixer share this rate, so at pitch 1 one mixed frame uses one source frame, and 80 frames last
// 0.01 seconds.
constexpr int kRate = 8000;
float Half(int, int) { return 0.5f; }
float Tenth(int, int) { return 0.1f; }
// Rises from 0 to 0.4995 over 1000 frames, so a sample's value tells which frame is being played.
float Ramp(int i, int) { return (i % 1000) / 2000.0f; }

class EngineSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before the engine starts the library, so that no device is opened.
    BASS_SetConfig(BASS_CONFIG_PULL, 1);
    hge_ = hgeCreate(HGE_VERSION);
    static_cast<HGE_Impl*>(hge_)->SetPlatform(std::make_unique<FakePlatform>());
    hge_->State_SetValue(HGE_SAMPLERATE, kRate);
  }
  void TearDown() override {
    // Only a successful start is closed, since one test ends its first attempt in failure. The
    // release below is needed either way.
    if (started_) hge_->System_Close();
    hge_->System_Release();
    for (const std::string& f : files_) unlink((win32::ProgramFolder() + "/" + f).c_str());
    // The library name and the environment variable belong to the whole process and would carry
    // over into later tests if they were not put back.
    CEngineSound::SetLibraryName("bass23.dll");
    unsetenv("SDL_AUDIODRIVER");
  }
  void Start() {
    // A failed ASSERT leaves only this helper, not the calling test, and started_ then stays
    // false.
    ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_LastError();
    started_ = true;
  }
  // Advances playback by the given frames and returns two interleaved channels: frame i is at 2 *
  // i and 2 * i + 1.
  std::vector<float> Mix(DWORD frames) {
    std::vector<float> out(2 * frames);
    EXPECT_TRUE(BASS_Mix(out.data(), frames));
    return out;
  }
  // A file beside the program, by the name the engine reads it with.
  std::string Put(const std::string& stem, const std::vector<BYTE>& data) {
    // The process id keeps test runs going on at the same time from overwriting each other's
    // files.
    std::string name = "snd_" + stem + "_" + std::to_string(getpid());
    EXPECT_TRUE(WriteFile(win32::ProgramFolder() + "/" + name, data));
    files_.push_back(name);
    return name;
  }
  HEFFECT Effect(const std::vector<BYTE>& data) {
    return hge_->Sound_LoadEffect(reinterpret_cast<const char*>(data.data()), static_cast<DWORD>(data.size()));
  }
  HGE* hge_ = nullptr;
  bool started_ = false;
  std::vector<std::string> files_;
};

TEST_F(EngineSoundTest, EffectOnlyTheStreamDecoderTakesIsDecodedWhole) {
  Start();
  auto flac = Flac(kRate, 1, 800, Half);  // mono, 16-bit: the whole length must survive
  HEFFECT eff = Effect(flac);
  // 0 means the load failed and 1 is the handle given out when there is no device, so a real
  // effect is above 1.
  ASSERT_GT(eff, 1u);
  HCHANNEL v = hge_->Sound_PlayEffect(eff);
  // 800 frames at 8000 per second last 0.1 seconds.
  EXPECT_FLOAT_EQ(hge_->Voice_GetLength(v), 0.1f);
  auto out = Mix(800);
  EXPECT_NEAR(out[0], 0.5f, 1e-3);
  // Frame 799 is the last one. Both of its channels carry the mono signal, so nothing was lost at
  // the end.
  EXPECT_NEAR(out[2 * 799], 0.5f, 1e-3);
  EXPECT_NEAR(out[2 * 799 + 1], 0.5f, 1e-3);
  EXPECT_FALSE(hge_->Voice_IsPlaying(v));
  // The same from a file; a plain WAV goes straight to the loader.
  EXPECT_GT(hge_->Sound_LoadEffect(Put("fx", flac).c_str()), 1u);
  EXPECT_GT(Effect(Wav16(kRate, 2, 100, Half)), 1u);
  EXPECT_EQ(Effect(std::vector<BYTE>(64, 7)), 0u);
  EXPECT_EQ(hge_->Sound_LoadEffect("no_such_sound.wav"), 0u);
}

TEST_F(EngineSoundTest, FifthPlaybackTakesOverTheQuietest) {
  Start();
  HEFFECT eff = Effect(Wav16(kRate, 1, 4000, Tenth));
  // An effect has four voices here. The second, at volume 20, is the quietest and must be the one
  // that gives way.
  const int volumes[4] = {80, 20, 60, 100};
  HCHANNEL v[4];
  for (int i = 0; i < 4; ++i) v[i] = hge_->Sound_PlayEffectTuned(eff, volumes[i], 0, 1.0f, false);
  HCHANNEL fifth = hge_->Sound_PlayEffect(eff);
  ASSERT_NE(fifth, 0u);
  EXPECT_FALSE(hge_->Voice_IsPlaying(v[1]));
  for (int i : {0, 2, 3}) EXPECT_TRUE(hge_->Voice_IsPlaying(v[i]));
  EXPECT_TRUE(hge_->Voice_IsPlaying(fifth));
  // The voices left have volumes 80, 60, 100 and 100, so the sum is 0.1 * 3.4 = 0.34. The low
  // amplitude keeps the mix away from full scale.
  EXPECT_NEAR(Mix(1)[0], 0.1f * (0.8f + 0.6f + 1.0f + 1.0f), 1e-3);
}

TEST_F(EngineSoundTest, SlideToFadesOverTwoSecondsLeavingPanAndFrequency) {
  Start();
  HEFFECT eff = Effect(Wav16(kRate, 1, 1000, Half));
  HCHANNEL v = hge_->Sound_PlayEffectTuned(eff, 100, 40, 0.5f, true);
  // A pan of -101 and a pitch of -1 mean 'leave as it is'; only the volume slides, from 100 to 0.
  hge_->Voice_SlideTo(v, 2.0f, 0, -101, -1);
  EXPECT_TRUE(hge_->Voice_IsSliding(v));
  Mix(kRate);
  DWORD freq, volume;
  INT pan;
  BASS_ChannelGetAttributes(v, &freq, &volume, &pan);
  // One of the two seconds has been mixed, so the volume is halfway down.
  EXPECT_NEAR(static_cast<int>(volume), 50, 1);
  Mix(kRate);
  EXPECT_FALSE(hge_->Voice_IsSliding(v));
  BASS_ChannelGetAttributes(v, &freq, &volume, &pan);
  EXPECT_EQ(volume, 0u);
  EXPECT_EQ(pan, 40);
  EXPECT_EQ(freq, static_cast<DWORD>(kRate / 2));
  // Reaching volume 0 does not stop the looped voice.
  EXPECT_TRUE(hge_->Voice_IsPlaying(v));
}

TEST_F(EngineSoundTest, LoopPitchAndPositionInSeconds) {
  Start();
  HEFFECT eff = Effect(Wav16(kRate, 1, 1000, Ramp));
  HCHANNEL once = hge_->Sound_PlayEffectTuned(eff, 100, 0, 2.0f, false);
  // The length is 1000 / 8000 seconds of source and does not shrink with the doubled pitch.
  EXPECT_FLOAT_EQ(hge_->Voice_GetLength(once), 0.125f);
  Mix(250);
  // At pitch 2 the 250 mixed frames use 500 source frames, or 0.0625 seconds. The next 300 would
  // need 600 and only 500 are left, so the voice ends.
  EXPECT_FLOAT_EQ(hge_->Voice_GetPosition(once), 0.0625f);
  Mix(300);
  EXPECT_FALSE(hge_->Voice_IsPlaying(once));

  HCHANNEL looped = hge_->Sound_PlayEffectTuned(eff, 100, 0, 1.0f, true);
  Mix(1200);
  EXPECT_TRUE(hge_->Voice_IsPlaying(looped));
  // 1200 frames wrap round the 1000-frame loop to frame 200, which is 0.025 seconds.
  EXPECT_FLOAT_EQ(hge_->Voice_GetPosition(looped), 0.025f);
  hge_->Voice_SetPosition(looped, 0.1f);
  // 0.1 seconds is frame 800, where the ramp stands at 0.4.
  EXPECT_NEAR(Mix(1)[0], Ramp(800, 0), 1e-3);
  hge_->Voice_SetPitch(looped, 0.5f);
  DWORD freq;
  BASS_ChannelGetAttributes(looped, &freq, nullptr, nullptr);
  EXPECT_EQ(freq, static_cast<DWORD>(kRate / 2));
}

TEST_F(EngineSoundTest, PauseAllAndResumeAll) {
  Start();
  HEFFECT eff = Effect(Wav16(kRate, 1, 4000, Half));
  HCHANNEL v = hge_->Sound_PlayEffect(eff);
  HSTREAM s = hge_->Stream_Open(Put("pause", Wav16(kRate, 1, 4000, Half)).c_str());
  ASSERT_GT(s, 1u);
  hge_->Stream_Start(s, false, 100);
  Mix(80);
  hge_->Voice_PauseAll();
  // A paused voice adds silence and its position stands still: it remains at the 80 frames mixed
  // before the pause.
  EXPECT_EQ(Mix(80)[0], 0.0f);
  EXPECT_FLOAT_EQ(hge_->Voice_GetPosition(v), 0.01f);
  hge_->Voice_ResumeAll();
  // The effect and the stream each add 0.5, so a sum of 1 shows that both came back.
  EXPECT_NEAR(Mix(80)[0], 1.0f, 1e-3);
  EXPECT_TRUE(hge_->Voice_IsPlaying(v));
  EXPECT_FLOAT_EQ(hge_->Voice_GetPosition(s), 0.02f);
  hge_->Voice_StopAll();
  EXPECT_FALSE(hge_->Voice_IsPlaying(v));
  EXPECT_FALSE(hge_->Voice_IsPlaying(s));
  hge_->Stream_Close(s);
}

TEST_F(EngineSoundTest, StreamFromMemoryOutlivesTheCallersBlockAndFromFileOwnsItsData) {
  Start();
  auto block = std::make_unique<std::vector<BYTE>>(Flac(kRate, 1, 4000, Half));
  HSTREAM mem = hge_->Stream_Open(reinterpret_cast<const char*>(block->data()), static_cast<DWORD>(block->size()));
  ASSERT_GT(mem, 1u);
  block.reset();  // the caller's memory is gone; the stream still plays
  hge_->Stream_Start(mem, true, 100);
  EXPECT_NEAR(Mix(100)[2 * 99], 0.5f, 1e-3);
  hge_->Stream_Close(mem);
  EXPECT_FALSE(hge_->Voice_IsPlaying(mem));

  std::string name = Put("stream", Flac(kRate, 1, 4000, Half));
  HSTREAM file = hge_->Stream_Open(name.c_str());
  ASSERT_GT(file, 1u);
  unlink((win32::ProgramFolder() + "/" + name).c_str());  // it plays from the data read
  hge_->Stream_Start(file, false, 50);
  // Volume 50 halves the 0.5 signal.
  EXPECT_NEAR(Mix(100)[2 * 99], 0.25f, 1e-3);
  EXPECT_FLOAT_EQ(hge_->Voice_GetLength(file), 0.5f);
  hge_->Stream_Close(file);  // releases the file data (the leak checker sees the rest)
  EXPECT_EQ(hge_->Stream_Open("no_such_stream.ogg"), 0u);
  // A stream left open is released at shut-down.
  EXPECT_GT(hge_->Stream_Open(Put("left", Flac(kRate, 1, 100, Half)).c_str()), 1u);
}

TEST_F(EngineSoundTest, MusicVolumeStateAppliesLiveAndBeforeStartUp) {
  // Volumes set before the start are kept and handed to the library when it starts. The effect
  // volume is not set and stays at 100.
  hge_->State_SetValue(HGE_MUSVOLUME, 30);
  hge_->State_SetValue(HGE_STREAMVOLUME, 70);
  Start();
  EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC), 30u);
  EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 70u);
  EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE), 100u);
  auto mod = Module();
  HMUSIC mus = hge_->Music_LoadModule(reinterpret_cast<const char*>(mod.data()), static_cast<DWORD>(mod.size()));
  ASSERT_NE(mus, 0u);
  EXPECT_EQ(hge_->Music_GetOrderCount(mus), 3);
  hge_->Music_SetOrderRow(mus, 1, 7);
  int order = -1, row = -1;
  ASSERT_TRUE(hge_->Music_GetOrderRow(mus, &order, &row));
  EXPECT_EQ(order, 1);
  EXPECT_EQ(row, 7);
  hge_->Music_PlayModule(mus, true, 100, -1, -1);  // goes on from order 1, row 7
  ASSERT_TRUE(hge_->Music_GetOrderRow(mus, &order, &row));
  EXPECT_EQ(order, 1);
  EXPECT_EQ(row, 7);
  hge_->Music_SetAmplify(mus, 50);
  EXPECT_EQ(hge_->Music_GetAmplify(mus), 50);
  hge_->Music_SetTrackVolume(mus, 0, 60);
  EXPECT_EQ(hge_->Music_GetTrackVolume(mus, 0), 60);
  hge_->State_SetValue(HGE_MUSVOLUME, 50);
  EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC), 50u);
  hge_->Music_FreeModule(mus);

  // Live on what plays: a stream at half the class volume.
  HSTREAM s = hge_->Stream_Open(Put("vol", Wav16(kRate, 1, 400, Half)).c_str());
  hge_->Stream_Start(s, true, 100);
  // 0.5 * 0.7 = 0.35 at stream volume 70. After the change to 20 the stream already playing gives
  // 0.5 * 0.2 = 0.1.
  EXPECT_NEAR(Mix(2)[0], 0.35f, 1e-3);
  hge_->State_SetValue(HGE_STREAMVOLUME, 20);
  EXPECT_NEAR(Mix(2)[0], 0.1f, 1e-3);
}

TEST_F(EngineSoundTest, WithoutADeviceSoundIsSilentAndHandlesAreOne) {
  // Undoes the fixture's pull mode so that the library really tries to open a device, which the
  // unknown driver name makes fail. The engine must start all the same.
  BASS_SetConfig(BASS_CONFIG_PULL, 0);
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  Start();
  EXPECT_EQ(Effect(Wav16(kRate, 1, 100, Half)), 1u);
  EXPECT_EQ(hge_->Stream_Open(Put("silent", Wav16(kRate, 1, 100, Half)).c_str()), 1u);
  EXPECT_FALSE(hge_->Voice_IsPlaying(hge_->Sound_PlayEffect(1)));
  hge_->Stream_Close(1);
}

TEST_F(EngineSoundTest, MissingLibraryStopsStartUpUnlessSoundIsOff) {
  CEngineSound::SetLibraryName("NoSuchAudioLibrary.dll");
  // The failed start leaves started_ false, so the same engine can be started again below with
  // sound turned off.
  EXPECT_FALSE(hge_->System_Initiate());
  // The engine keeps its error text in GBK, so it is converted to UTF-8 for the comparison.
  EXPECT_EQ(win32::Utf16ToUtf8(win32::GbkToUtf16(hge_->System_LastError())), "加载BASS.DLL失败");
  hge_->State_SetFlag(HGE_USESOUND, false);
  Start();
  // With sound turned off a load gives 0, unlike the 1 given when only the device is missing, and
  // the getters below answer -1.
  EXPECT_EQ(Effect(Wav16(kRate, 1, 100, Half)), 0u);
  EXPECT_EQ(hge_->Music_GetAmplify(5), -1);
  EXPECT_FLOAT_EQ(hge_->Voice_GetLength(5), -1.0f);
}

}  // namespace
