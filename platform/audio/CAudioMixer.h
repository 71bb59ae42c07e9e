// The library's one mixer: device, samples, channels (sample playbacks, streams, music)
// and the float stereo mix. Thread: any; every public method takes the lock, the SDL
// callback too.
#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CAudioSource.h"
#include "bass23.h"

class CModuleSource;

class CAudioMixer {
 public:
  static CAudioMixer& Instance();

  BOOL Init(INT device, DWORD freq);
  BOOL Free();
  BOOL Start();
  BOOL Pause();
  BOOL Stop();
  DWORD SetConfig(DWORD option, DWORD value);
  DWORD GetConfig(DWORD option);
  BOOL Mix(float* out, DWORD frames);
  const char* DeviceDescription(DWORD device);

  // The file branch of BASS_SampleLoad passes a vector that is local to it, so nothing may hold on
  // to `data` once this returns. MusicLoad is called the same way.
  HSAMPLE SampleLoad(const void* data, size_t size, DWORD max, DWORD flags);
  void* SampleCreate(DWORD length, DWORD freq, DWORD chans, DWORD max, DWORD flags);
  HSAMPLE SampleCreateDone();
  BOOL SampleGetInfo(HSAMPLE sample, BASS_SAMPLE* info);
  HCHANNEL SampleGetChannel(HSAMPLE sample, BOOL onlynew);
  BOOL SampleFree(HSAMPLE sample);

  HMUSIC MusicLoad(const void* data, size_t size, DWORD flags, DWORD freq);
  BOOL MusicFree(HMUSIC music);
  DWORD MusicGetOrders(HMUSIC music);
  DWORD MusicGetOrderPosition(HMUSIC music);
  BOOL MusicSetAttribute(HMUSIC music, DWORD attrib, DWORD value);
  DWORD MusicGetAttribute(HMUSIC music, DWORD attrib);

  // Takes ownership of the source. BASS_StreamCreateFile passes on whatever the CSndfileSource
  // factories return, so null is an expected argument: it means the sound could not be opened.
  HSTREAM StreamCreate(std::unique_ptr<CAudioSource> source, DWORD flags);
  BOOL StreamFree(HSTREAM stream);

  BOOL ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
  BOOL ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, INT* pan);
  BOOL ChannelSetAttributes(DWORD handle, INT freq, INT volume, INT pan);
  BOOL ChannelSlideAttributes(DWORD handle, INT freq, INT volume, INT pan, DWORD time);
  DWORD ChannelIsSliding(DWORD handle);
  BOOL ChannelSetFlags(DWORD handle, DWORD flags);
  DWORD ChannelGetData(DWORD handle, void* buffer, DWORD length);
  BOOL ChannelPlay(DWORD handle, BOOL restart);
  BOOL ChannelPause(DWORD handle);
  BOOL ChannelStop(DWORD handle);
  DWORD ChannelIsActive(DWORD handle);
  QWORD ChannelGetLength(DWORD handle);
  QWORD ChannelGetPosition(DWORD handle);
  BOOL ChannelSetPosition(DWORD handle, QWORD pos);
  QWORD ChannelSeconds2Bytes(DWORD handle, float seconds);
  float ChannelBytes2Seconds(DWORD handle, QWORD bytes);

 private:
  enum Kind : DWORD { kSample = 1, kStream = 2, kMusic = 3 };
  enum State { kStopped, kPlaying, kPaused };

  // One attribute's glide between two values. It has no clock of its own: slideDone and slideTotal
  // in Channel serve all three slides, so they cannot run over different lengths at the same time.
  struct Slide {
    bool active = false;
    float from = 0, to = 0;
  };

  struct Sample {
    // CPcmSource keeps its own reference to these frames, so playbacks share one copy and it lives
    // until the last holder lets go. It is const because several playbacks may be reading it.
    std::shared_ptr<const std::vector<float>> pcm;
    DWORD freq = 44100, chans = 1, bits = 16, flags = 0, max = 1;
    std::vector<HCHANNEL> playbacks;
  };

  // Move-only because of `source`: it has to be built in place in channels_ or moved there.
  struct Channel {
    Kind kind = kStream;
    HSAMPLE sample = 0;
    std::unique_ptr<CAudioSource> source;
    // Does not own: it points at the object `source` holds, for calls CAudioSource lacks, such as
    // OrderPosition. It dangles once `source` is reset or replaced, so change the two together.
    CModuleSource* module = nullptr;  // source as a module, for music
    DWORD rate = 44100, chans = 2, bytes = 2, flags = 0;
    float freq = 44100, volume = 100, pan = 0;
    Slide slides[3];  // freq, volume, pan
    // Counting output frames keeps a slide's length independent of the channel's own freq: half a
    // second at an output rate of 44100 is 22050 frames.
    uint64_t slideDone = 0, slideTotal = 0;  // output frames
    State state = kStopped;
    bool ended = false;
    // Resampler: cur and next neighbouring frames, frac between them.
    bool primed = false, haveNext = false;
    float cur[2] = {0, 0}, next[2] = {0, 0};
    uint64_t curIndex = 0, nextIndex = 0, readIndex = 0;
    double frac = 0;
    std::vector<float> block;
    size_t blockPos = 0, blockLen = 0;
    // Music attributes
    DWORD amplify = 50;
    std::map<DWORD, DWORD> trackVolume, instrumentVolume;
  };

  CAudioMixer() = default;
  DWORD NewHandle();
  void SetError(int code);
  // Lets a method record the code and leave in one statement. FALSE is 0, so it also serves where
  // a handle or DWORD is returned.
  BOOL Fail(int code) { SetError(code); return FALSE; }
  Channel* Find(DWORD handle);
  bool BusyPlayback(HCHANNEL h);
  void FreeChannel(DWORD handle);
  void FreeAllLocked();
  bool Fetch(Channel& c, float frame[2], uint64_t& index);
  void Prime(Channel& c, uint64_t frame);
  void MixChannel(Channel& c, float* out, DWORD frames);
  float ClassGain(const Channel& c) const;
  // Widened before the multiplication so that callers carry on in 64 bits. Stereo with 2 bytes per
  // value gives 4, so one second at 44100 is 176400 bytes.
  uint64_t BytesPerFrame(const Channel& c) const { return static_cast<uint64_t>(c.chans) * c.bytes; }
  // Static because SDL takes a plain function pointer; the mixer can only be reached through
  // `user` or Instance. SDL calls it on its own audio thread.
  static void SDLCALL Callback(void* user, Uint8* stream, int len);

  // Recursive, so a public method may call another one while it already holds the lock.
  std::recursive_mutex lock_;
  bool initialised_ = false, running_ = false, pull_ = false;
  INT device_ = 0;
  DWORD outRate_ = 44100;
  SDL_AudioDeviceID sdl_ = 0;
  std::string description_;
  DWORD volSample_ = 100, volStream_ = 100, volMusic_ = 100;
  DWORD nextHandle_ = 0x10000;
  std::map<HSAMPLE, Sample> samples_;
  // A map keeps its elements in place, so a Channel* from Find survives the insertion or removal
  // of other channels, but not the removal of its own.
  std::map<DWORD, Channel> channels_;
  // State between SampleCreate and SampleCreateDone. The second takes no handle and there is one
  // slot, so only one sample can be under construction at a time.
  struct Pending {
    std::vector<BYTE> data;
    DWORD freq = 0, chans = 0, max = 0, flags = 0;
    bool active = false;
  } pending_;
};

// Error code of the calling thread's last call.
int BassLastError();
// Lets code outside the mixer, such as Refuse in bass23.cpp, report failures through the same
// per-thread code.
void BassSetError(int code);
