#include "CAudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CModuleSource.h"
#include "CSndfileSource.h"

namespace {

thread_local int g_error = BASS_OK;

constexpr size_t kBlockFrames = 256;
constexpr DWORD kSubBlock = 64;

float ClampFreq(float f) { return std::clamp(f, 100.0f, 200000.0f); }

DWORD BytesOf(DWORD flags) {
  if (flags & BASS_SAMPLE_FLOAT) return 4;
  if (flags & BASS_SAMPLE_8BITS) return 1;
  return 2;
}

void FromFormat(const BYTE* in, size_t count, DWORD bytes, float* out) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes == 1) {
      out[i] = (static_cast<int>(in[i]) - 128) / 128.0f;
    } else if (bytes == 2) {
      int16_t v;
      std::memcpy(&v, in + 2 * i, 2);
      out[i] = v / 32768.0f;
    } else {
      std::memcpy(&out[i], in + 4 * i, 4);
    }
  }
}

void ToFormat(const float* in, size_t count, DWORD bytes, BYTE* out) {
  for (size_t i = 0; i < count; ++i) {
    float v = std::clamp(in[i], -1.0f, 1.0f);
    if (bytes == 1) {
      out[i] = static_cast<BYTE>(std::lround(v * 127.0f) + 128);
    } else if (bytes == 2) {
      int16_t s = static_cast<int16_t>(std::lround(v * 32767.0f));
      std::memcpy(out + 2 * i, &s, 2);
    } else {
      std::memcpy(out + 4 * i, &in[i], 4);
    }
  }
}

}  // namespace

CAudioMixer& CAudioMixer::Instance() {
  static CAudioMixer mixer;
  return mixer;
}

void CAudioMixer::SetError(int code) { g_error = code; }
int BassLastError() { return g_error; }
void BassSetError(int code) { g_error = code; }

DWORD CAudioMixer::NewHandle() {
  DWORD h = nextHandle_++;
  if (nextHandle_ == 0) nextHandle_ = 0x10000;
  return h;
}

CAudioMixer::Channel* CAudioMixer::Find(DWORD handle) {
  auto it = channels_.find(handle);
  return it == channels_.end() ? nullptr : &it->second;
}

BOOL CAudioMixer::Init(INT device, DWORD freq) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (initialised_) return Fail(BASS_ERROR_ALREADY);
  if (device < -1 || device > 1) return Fail(BASS_ERROR_DEVICE);
  outRate_ = freq ? freq : 44100;
  device_ = device == 0 ? 0 : 1;
  description_ = device_ == 0 ? "No sound" : "Pull mixer";
  if (device_ == 1 && !pull_) {
    // A library of the host program leaves the process's signals alone (SDL would
    // turn SIGINT and SIGTERM into quit events nobody reads).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(BASS_ERROR_DEVICE);
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(outRate_);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &CAudioMixer::Callback;
    want.userdata = this;
    sdl_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!sdl_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return Fail(BASS_ERROR_DEVICE);
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    description_ = std::string("SDL audio (") + (driver ? driver : "?") + ")";
  }
  initialised_ = true;
  running_ = true;
  if (sdl_) SDL_PauseAudioDevice(sdl_, 0);
  SetError(BASS_OK);
  return TRUE;
}

void CAudioMixer::FreeAllLocked() {
  channels_.clear();
  samples_.clear();
  pending_ = Pending{};
}

BOOL CAudioMixer::Free() {
  SDL_AudioDeviceID dev;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!initialised_) return Fail(BASS_ERROR_INIT);
    dev = sdl_;
    sdl_ = 0;
    initialised_ = false;
    running_ = false;
  }
  if (dev) {  // outside the lock: the callback may be waiting for it
    SDL_CloseAudioDevice(dev);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::lock_guard<std::recursive_mutex> g(lock_);
  FreeAllLocked();
  SetError(BASS_OK);
  return TRUE;
}

BOOL CAudioMixer::Start() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!initialised_) return Fail(BASS_ERROR_INIT);
  running_ = true;
  SetError(BASS_OK);
  return TRUE;
}

BOOL CAudioMixer::Pause() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!initialised_) return Fail(BASS_ERROR_INIT);
  running_ = false;
  SetError(BASS_OK);
  return TRUE;
}

BOOL CAudioMixer::Stop() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!initialised_) return Fail(BASS_ERROR_INIT);
  running_ = false;
  for (auto& [h, c] : channels_) {
    if (c.state != kStopped) c.state = kStopped;
  }
  SetError(BASS_OK);
  return TRUE;
}

DWORD CAudioMixer::SetConfig(DWORD option, DWORD value) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE: volSample_ = std::min<DWORD>(value, 100); return volSample_;
    case BASS_CONFIG_GVOL_STREAM: volStream_ = std::min<DWORD>(value, 100); return volStream_;
    case BASS_CONFIG_GVOL_MUSIC: volMusic_ = std::min<DWORD>(value, 100); return volMusic_;
    case BASS_CONFIG_PULL: pull_ = value != 0; return pull_ ? 1 : 0;
  }
  SetError(BASS_ERROR_ILLPARAM);
  return static_cast<DWORD>(-1);
}

DWORD CAudioMixer::GetConfig(DWORD option) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE: return volSample_;
    case BASS_CONFIG_GVOL_STREAM: return volStream_;
    case BASS_CONFIG_GVOL_MUSIC: return volMusic_;
    case BASS_CONFIG_PULL: return pull_ ? 1 : 0;
  }
  SetError(BASS_ERROR_ILLPARAM);
  return static_cast<DWORD>(-1);
}

const char* CAudioMixer::DeviceDescription(DWORD device) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (device == 0) return "No sound";
  if (device == 1) {
    static thread_local std::string copy;
    copy = initialised_ && device_ == 1 ? description_ : std::string("Default");
    return copy.c_str();
  }
  SetError(BASS_ERROR_DEVICE);
  return nullptr;
}

// ---- samples

HSAMPLE CAudioMixer::SampleLoad(const void* data, size_t size, DWORD max, DWORD flags) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!initialised_) return Fail(BASS_ERROR_INIT);
  if (max < 1 || max > 65535) return Fail(BASS_ERROR_ILLPARAM);
  auto src = CSndfileSource::FromMemory(data, size);
  if (!src) return Fail(BASS_ERROR_FILEFORM);
  int major = src->Format() & SF_FORMAT_TYPEMASK, sub = src->Format() & SF_FORMAT_SUBMASK;
  if (major != SF_FORMAT_WAV || (sub != SF_FORMAT_PCM_U8 && sub != SF_FORMAT_PCM_16)) return Fail(BASS_ERROR_FILEFORM);
  auto pcm = std::make_shared<std::vector<float>>();
  std::vector<float> chunk(kBlockFrames * src->Channels());
  for (size_t n; (n = src->Read(chunk.data(), kBlockFrames)) > 0;)
    pcm->insert(pcm->end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n * src->Channels()));
  Sample s;
  s.pcm = std::move(pcm);
  s.freq = src->Rate();
  s.chans = src->Channels();
  s.bits = sub == SF_FORMAT_PCM_U8 ? 8 : 16;
  s.flags = (flags & (BASS_SAMPLE_LOOP | BASS_SAMPLE_OVER_VOL)) | (s.bits == 8 ? BASS_SAMPLE_8BITS : 0) |
            (s.chans == 1 ? BASS_SAMPLE_MONO : 0);
  s.max = max;
  HSAMPLE h = NewHandle();
  samples_[h] = std::move(s);
  SetError(BASS_OK);
  return h;
}

void* CAudioMixer::SampleCreate(DWORD length, DWORD freq, DWORD chans, DWORD max, DWORD flags) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!initialised_) { SetError(BASS_ERROR_INIT); return nullptr; }
  if (chans < 1 || chans > 2 || max < 1 || max > 65535 || freq < 100 || length == 0) {
    SetError(BASS_ERROR_ILLPARAM);
    return nullptr;
  }
  pending_ = Pending{};
  try {
    pending_.data.assign(length, 0);
  } catch (const std::bad_alloc&) {
    SetError(BASS_ERROR_MEM);
    return nullptr;
  }
  pending_.freq = freq;
  pending_.chans = chans;
  pending_.max = max;
  pending_.flags = flags;
  pending_.active = true;
  SetError(BASS_OK);
  return pending_.data.data();
}

HSAMPLE CAudioMixer::SampleCreateDone() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!initialised_) return Fail(BASS_ERROR_INIT);
  if (!pending_.active) return Fail(BASS_ERROR_UNKNOWN);
  DWORD bytes = BytesOf(pending_.flags);
  size_t count = pending_.data.size() / (bytes * pending_.chans) * pending_.chans;
  auto pcm = std::make_shared<std::vector<float>>(count);
  FromFormat(pending_.data.data(), count, bytes, pcm->data());
  Sample s;
  s.pcm = std::move(pcm);
  s.freq = pending_.freq;
  s.chans = pending_.chans;
  s.bits = bytes * 8;
  s.flags = (pending_.flags & (BASS_SAMPLE_LOOP | BASS_SAMPLE_OVER_VOL | BASS_SAMPLE_8BITS | BASS_SAMPLE_FLOAT)) |
            (s.chans == 1 ? BASS_SAMPLE_MONO : 0);
  s.max = pending_.max;
  pending_ = Pending{};
  HSAMPLE h = NewHandle();
  samples_[h] = std::move(s);
  SetError(BASS_OK);
  return h;
}

BOOL CAudioMixer::SampleGetInfo(HSAMPLE sample, BASS_SAMPLE* info) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  auto it = samples_.find(sample);
  if (it == samples_.end() || !info) return Fail(BASS_ERROR_HANDLE);
  const Sample& s = it->second;
  info->freq = s.freq;
  info->volume = 100;
  info->pan = 0;
  info->flags = s.flags;
  info->length = static_cast<DWORD>(s.pcm->size() * (s.bits / 8));
  info->max = s.max;
  info->origres = s.bits;
  info->chans = s.chans;
  SetError(BASS_OK);
  return TRUE;
}

bool CAudioMixer::BusyPlayback(HCHANNEL h) {
  Channel* c = Find(h);
  return c && c->state != kStopped;
}

HCHANNEL CAudioMixer::SampleGetChannel(HSAMPLE sample, BOOL onlynew) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  auto it = samples_.find(sample);
  if (it == samples_.end()) return Fail(BASS_ERROR_HANDLE);
  Sample& s = it->second;
  size_t slot = s.playbacks.size();
  for (size_t i = 0; i < s.playbacks.size(); ++i) {
    if (!BusyPlayback(s.playbacks[i])) { slot = i; break; }
  }
  if (slot == s.playbacks.size() && s.playbacks.size() >= s.max) {
    if (onlynew || !(s.flags & BASS_SAMPLE_OVER_VOL)) return Fail(BASS_ERROR_NOCHAN);
    slot = 0;
    for (size_t i = 1; i < s.playbacks.size(); ++i) {
      if (Find(s.playbacks[i])->volume < Find(s.playbacks[slot])->volume) slot = i;
    }
  }
  if (slot < s.playbacks.size()) {
    channels_.erase(s.playbacks[slot]);
  } else {
    s.playbacks.push_back(0);
  }
  Channel c;
  c.kind = kSample;
  c.sample = sample;
  c.source = std::make_unique<CPcmSource>(s.pcm, s.freq, s.chans);
  c.rate = s.freq;
  c.freq = static_cast<float>(s.freq);
  c.chans = s.chans;
  c.bytes = s.bits / 8;
  c.flags = s.flags;
  HCHANNEL h = NewHandle();
  channels_[h] = std::move(c);
  s.playbacks[slot] = h;
  SetError(BASS_OK);
  return h;
}

BOOL CAudioMixer::SampleFree(HSAMPLE sample) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  auto it = samples_.find(sample);
  if (it == samples_.end()) return Fail(BASS_ERROR_HANDLE);
  for (HCHANNEL h : it->second.playbacks) channels_.erase(h);
  samples_.erase(it);
  SetError(BASS_OK);
  return TRUE;
}

// ---- music

HMUSIC CAudioMixer::MusicLoad(const void* data, size_t size, DWORD flags, DWORD freq) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!initialised_) return Fail(BASS_ERROR_INIT);
  DWORD rate = freq ? freq : outRate_;
  auto src = CModuleSource::Load(data, size, rate, (flags & BASS_MUSIC_RAMP) != 0);
  if (!src) return Fail(BASS_ERROR_FILEFORM);
  Channel c;
  c.kind = kMusic;
  c.module = src.get();
  c.source = std::move(src);
  c.rate = rate;
  c.freq = static_cast<float>(rate);
  c.chans = 2;
  c.bytes = BytesOf(flags & BASS_SAMPLE_FLOAT);
  c.flags = flags;
  HMUSIC h = NewHandle();
  channels_[h] = std::move(c);
  SetError(BASS_OK);
  return h;
}

BOOL CAudioMixer::MusicFree(HMUSIC music) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(music);
  if (!c || c->kind != kMusic) return Fail(BASS_ERROR_HANDLE);
  channels_.erase(music);
  SetError(BASS_OK);
  return TRUE;
}

DWORD CAudioMixer::MusicGetOrders(HMUSIC music) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(music);
  if (!c || c->kind != kMusic) return Fail(BASS_ERROR_HANDLE), static_cast<DWORD>(-1);
  SetError(BASS_OK);
  return static_cast<DWORD>(c->module->Orders());
}

DWORD CAudioMixer::MusicGetOrderPosition(HMUSIC music) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(music);
  if (!c || c->kind != kMusic) return Fail(BASS_ERROR_HANDLE), static_cast<DWORD>(-1);
  SetError(BASS_OK);
  return c->module->OrderPosition();
}

BOOL CAudioMixer::MusicSetAttribute(HMUSIC music, DWORD attrib, DWORD value) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(music);
  if (!c || c->kind != kMusic) return Fail(BASS_ERROR_HANDLE);
  if (value > 100) return Fail(BASS_ERROR_ILLPARAM);
  if (attrib == BASS_MUSIC_ATTRIB_AMPLIFY) {
    c->amplify = value;
  } else if (attrib >= BASS_MUSIC_ATTRIB_VOL_CHAN && attrib < BASS_MUSIC_ATTRIB_VOL_INST) {
    if (!c->module->SetTrackVolume(static_cast<int>(attrib - BASS_MUSIC_ATTRIB_VOL_CHAN), value / 100.0))
      return Fail(BASS_ERROR_ILLPARAM);
    c->trackVolume[attrib] = value;
  } else if (attrib >= BASS_MUSIC_ATTRIB_VOL_INST && attrib < BASS_MUSIC_ATTRIB_VOL_INST + 0x100) {
    if (!c->module->SetInstrumentMute(static_cast<int>(attrib - BASS_MUSIC_ATTRIB_VOL_INST), value == 0))
      return Fail(BASS_ERROR_ILLPARAM);
    c->instrumentVolume[attrib] = value;
  } else {
    return Fail(BASS_ERROR_ILLPARAM);
  }
  SetError(BASS_OK);
  return TRUE;
}

DWORD CAudioMixer::MusicGetAttribute(HMUSIC music, DWORD attrib) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  constexpr DWORD kNone = static_cast<DWORD>(-1);
  Channel* c = Find(music);
  if (!c || c->kind != kMusic) return Fail(BASS_ERROR_HANDLE), kNone;
  SetError(BASS_OK);
  if (attrib == BASS_MUSIC_ATTRIB_AMPLIFY) return c->amplify;
  if (attrib >= BASS_MUSIC_ATTRIB_VOL_CHAN && attrib < BASS_MUSIC_ATTRIB_VOL_INST) {
    if (static_cast<int>(attrib - BASS_MUSIC_ATTRIB_VOL_CHAN) >= c->module->TrackCount()) return Fail(BASS_ERROR_ILLPARAM), kNone;
    auto it = c->trackVolume.find(attrib);
    return it == c->trackVolume.end() ? 100 : it->second;
  }
  if (attrib >= BASS_MUSIC_ATTRIB_VOL_INST && attrib < BASS_MUSIC_ATTRIB_VOL_INST + 0x100) {
    if (static_cast<int>(attrib - BASS_MUSIC_ATTRIB_VOL_INST) >= c->module->InstrumentCount()) return Fail(BASS_ERROR_ILLPARAM), kNone;
    auto it = c->instrumentVolume.find(attrib);
    return it == c->instrumentVolume.end() ? 100 : it->second;
  }
  return Fail(BASS_ERROR_ILLPARAM), kNone;
}

// ---- streams

HSTREAM CAudioMixer::StreamCreate(std::unique_ptr<CAudioSource> source, DWORD flags) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!initialised_) return Fail(BASS_ERROR_INIT);
  if (!source) return Fail(BASS_ERROR_FILEFORM);
  Channel c;
  c.kind = kStream;
  c.rate = source->Rate();
  c.freq = static_cast<float>(c.rate);
  c.chans = source->Channels();
  c.bytes = BytesOf(flags);
  c.flags = flags & ~BASS_SAMPLE_MONO;
  if (c.chans == 1) c.flags |= BASS_SAMPLE_MONO;
  c.source = std::move(source);
  HSTREAM h = NewHandle();
  channels_[h] = std::move(c);
  SetError(BASS_OK);
  return h;
}

BOOL CAudioMixer::StreamFree(HSTREAM stream) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(stream);
  if (!c || c->kind != kStream) return Fail(BASS_ERROR_HANDLE);
  channels_.erase(stream);
  SetError(BASS_OK);
  return TRUE;
}

// ---- channels

BOOL CAudioMixer::ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c || !info) return Fail(BASS_ERROR_HANDLE);
  info->freq = c->rate;
  info->chans = c->chans;
  info->flags = c->flags;
  info->ctype = c->kind;
  info->origres = c->bytes * 8;
  info->sample = c->sample;
  SetError(BASS_OK);
  return TRUE;
}

BOOL CAudioMixer::ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, INT* pan) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  if (freq) *freq = static_cast<DWORD>(std::lround(c->freq));
  if (volume) *volume = static_cast<DWORD>(std::lround(c->volume));
  if (pan) *pan = static_cast<INT>(std::lround(c->pan));
  SetError(BASS_OK);
  return TRUE;
}

BOOL CAudioMixer::ChannelSetAttributes(DWORD handle, INT freq, INT volume, INT pan) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  if (freq == 0) c->freq = static_cast<float>(c->rate);
  else if (freq > 0) c->freq = ClampFreq(static_cast<float>(freq));
  if (volume >= 0) c->volume = static_cast<float>(std::min(volume, 100));
  if (pan >= -100 && pan <= 100) c->pan = static_cast<float>(pan);
  // A set value ends a slide of that value.
  if (freq >= 0) c->slides[0].active = false;
  if (volume >= 0) c->slides[1].active = false;
  if (pan >= -100 && pan <= 100) c->slides[2].active = false;
  SetError(BASS_OK);
  return TRUE;
}

BOOL CAudioMixer::ChannelSlideAttributes(DWORD handle, INT freq, INT volume, INT pan, DWORD time) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  uint64_t total = static_cast<uint64_t>(time) * outRate_ / 1000;
  float targets[3] = {freq == 0 ? static_cast<float>(c->rate) : ClampFreq(static_cast<float>(freq)),
                      static_cast<float>(std::clamp(volume, 0, 100)), static_cast<float>(std::clamp(pan, -100, 100))};
  bool wanted[3] = {freq >= 0, volume >= 0, pan >= -100 && pan <= 100};
  float* values[3] = {&c->freq, &c->volume, &c->pan};
  for (int i = 0; i < 3; ++i) {
    if (!wanted[i]) continue;
    if (total == 0) {
      *values[i] = targets[i];
      c->slides[i].active = false;
    } else {
      c->slides[i] = Slide{true, *values[i], targets[i]};
    }
  }
  c->slideDone = 0;
  c->slideTotal = total;
  SetError(BASS_OK);
  return TRUE;
}

DWORD CAudioMixer::ChannelIsSliding(DWORD handle) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  SetError(BASS_OK);
  return (c->slides[0].active ? 1u : 0u) | (c->slides[1].active ? 2u : 0u) | (c->slides[2].active ? 4u : 0u);
}

BOOL CAudioMixer::ChannelSetFlags(DWORD handle, DWORD flags) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  c->flags = (c->flags & ~BASS_SAMPLE_LOOP) | (flags & BASS_SAMPLE_LOOP);
  SetError(BASS_OK);
  return TRUE;
}

DWORD CAudioMixer::ChannelGetData(DWORD handle, void* buffer, DWORD length) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  constexpr DWORD kNone = static_cast<DWORD>(-1);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE), kNone;
  if (!(c->flags & BASS_STREAM_DECODE) || c->kind == kSample) return Fail(BASS_ERROR_NOTAVAIL), kNone;
  if (!buffer) return Fail(BASS_ERROR_ILLPARAM), kNone;
  size_t frames = length / BytesPerFrame(*c);
  std::vector<float> chunk(kBlockFrames * c->chans);
  BYTE* out = static_cast<BYTE*>(buffer);
  size_t done = 0;
  while (done < frames) {
    size_t n = c->source->Read(chunk.data(), std::min(kBlockFrames, frames - done));
    if (n == 0) {
      if (!(c->flags & BASS_SAMPLE_LOOP) || !c->source->Seek(0)) break;
      c->readIndex = 0;
      if ((n = c->source->Read(chunk.data(), std::min(kBlockFrames, frames - done))) == 0) break;
    }
    ToFormat(chunk.data(), n * c->chans, c->bytes, out + done * BytesPerFrame(*c));
    done += n;
    c->readIndex += n;
  }
  c->curIndex = c->readIndex;
  if (done == 0 && frames > 0) c->ended = true;
  SetError(BASS_OK);
  return static_cast<DWORD>(done * BytesPerFrame(*c));
}

void CAudioMixer::Prime(Channel& c, uint64_t frame) {
  c.blockPos = c.blockLen = 0;
  c.readIndex = frame;
  c.frac = 0;
  c.ended = false;
  c.primed = true;
  if (!Fetch(c, c.cur, c.curIndex)) {
    c.ended = true;
    c.haveNext = false;
    c.curIndex = frame;
    return;
  }
  c.haveNext = Fetch(c, c.next, c.nextIndex);
}

BOOL CAudioMixer::ChannelPlay(DWORD handle, BOOL restart) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  if (c->flags & BASS_STREAM_DECODE) return Fail(BASS_ERROR_DECODE);
  if (restart || c->ended || !c->primed) {
    if (!c->source->Seek(0)) return Fail(BASS_ERROR_POSITION);
    Prime(*c, 0);
  }
  c->state = kPlaying;
  SetError(BASS_OK);
  return TRUE;
}

BOOL CAudioMixer::ChannelPause(DWORD handle) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  if (c->state != kPlaying) return Fail(BASS_ERROR_NOTAVAIL);
  c->state = kPaused;
  SetError(BASS_OK);
  return TRUE;
}

BOOL CAudioMixer::ChannelStop(DWORD handle) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  c->state = kStopped;
  SetError(BASS_OK);
  return TRUE;
}

DWORD CAudioMixer::ChannelIsActive(DWORD handle) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return SetError(BASS_ERROR_HANDLE), BASS_ACTIVE_STOPPED;
  SetError(BASS_OK);
  if (c->state == kPaused || (c->state == kPlaying && !running_)) return BASS_ACTIVE_PAUSED;
  return c->state == kPlaying ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

QWORD CAudioMixer::ChannelGetLength(DWORD handle) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return SetError(BASS_ERROR_HANDLE), static_cast<QWORD>(-1);
  SetError(BASS_OK);
  return c->source->Frames() * BytesPerFrame(*c);
}

QWORD CAudioMixer::ChannelGetPosition(DWORD handle) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return SetError(BASS_ERROR_HANDLE), static_cast<QWORD>(-1);
  SetError(BASS_OK);
  if (c->ended && c->kind != kMusic) return c->source->Frames() * BytesPerFrame(*c);
  return c->curIndex * BytesPerFrame(*c);
}

BOOL CAudioMixer::ChannelSetPosition(DWORD handle, QWORD pos) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  uint64_t frame;
  if (c->kind == kMusic && (pos >> 31) == 1) {
    if (!c->module->SetOrderRow(static_cast<int>(pos & 0xFFFF), static_cast<int>((pos >> 16) & 0x7FFF)))
      return Fail(BASS_ERROR_POSITION);
    frame = c->module->CurrentFrame();
  } else {
    frame = pos / BytesPerFrame(*c);
    uint64_t frames = c->source->Frames();
    if ((frames && frame >= frames) || !c->source->Seek(frame)) return Fail(BASS_ERROR_POSITION);
  }
  if (c->flags & BASS_STREAM_DECODE) {
    c->readIndex = c->curIndex = frame;
    c->ended = false;
  } else {
    Prime(*c, frame);
  }
  SetError(BASS_OK);
  return TRUE;
}

QWORD CAudioMixer::ChannelSeconds2Bytes(DWORD handle, float seconds) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return SetError(BASS_ERROR_HANDLE), static_cast<QWORD>(-1);
  SetError(BASS_OK);
  if (seconds <= 0) return 0;
  return static_cast<QWORD>(static_cast<double>(seconds) * c->rate) * BytesPerFrame(*c);
}

float CAudioMixer::ChannelBytes2Seconds(DWORD handle, QWORD bytes) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Channel* c = Find(handle);
  if (!c) return SetError(BASS_ERROR_HANDLE), -1.0f;
  SetError(BASS_OK);
  return static_cast<float>(static_cast<double>(bytes / BytesPerFrame(*c)) / c->rate);
}

// ---- mixing

bool CAudioMixer::Fetch(Channel& c, float frame[2], uint64_t& index) {
  if (c.blockPos == c.blockLen) {
    c.block.resize(kBlockFrames * c.chans);
    size_t n = c.source->Read(c.block.data(), kBlockFrames);
    if (n == 0 && (c.flags & BASS_SAMPLE_LOOP) && c.readIndex > 0 && c.source->Seek(0)) {
      c.readIndex = 0;
      n = c.source->Read(c.block.data(), kBlockFrames);
    }
    if (n == 0) return false;
    c.blockPos = 0;
    c.blockLen = n;
  }
  const float* f = c.block.data() + c.blockPos * c.chans;
  frame[0] = f[0];
  frame[1] = c.chans == 2 ? f[1] : f[0];
  ++c.blockPos;
  index = c.readIndex++;
  return true;
}

float CAudioMixer::ClassGain(const Channel& c) const {
  switch (c.kind) {
    case kSample: return volSample_ / 100.0f;
    case kStream: return volStream_ / 100.0f;
    case kMusic: return volMusic_ / 100.0f * c.amplify / 50.0f;
  }
  return 1.0f;
}

void CAudioMixer::MixChannel(Channel& c, float* out, DWORD frames) {
  for (DWORD done = 0; done < frames && c.state == kPlaying;) {
    DWORD n = std::min(kSubBlock, frames - done);
    float gain = c.volume / 100.0f * ClassGain(c);
    float left = gain * std::min(1.0f, 1.0f - c.pan / 100.0f);
    float right = gain * std::min(1.0f, 1.0f + c.pan / 100.0f);
    double step = c.freq / outRate_;
    DWORD i = 0;
    for (; i < n; ++i) {
      if (c.ended) break;
      float fr = static_cast<float>(c.frac);
      const float* nx = c.haveNext ? c.next : c.cur;
      out[2 * (done + i)] += (c.cur[0] + (nx[0] - c.cur[0]) * fr) * left;
      out[2 * (done + i) + 1] += (c.cur[1] + (nx[1] - c.cur[1]) * fr) * right;
      c.frac += step;
      while (c.frac >= 1.0) {
        c.frac -= 1.0;
        if (!c.haveNext) {
          c.ended = true;
          break;
        }
        c.cur[0] = c.next[0];
        c.cur[1] = c.next[1];
        c.curIndex = c.nextIndex;
        c.haveNext = Fetch(c, c.next, c.nextIndex);
      }
    }
    done += n;
    if (c.slideTotal) {
      c.slideDone = std::min(c.slideTotal, c.slideDone + n);
      float t = static_cast<float>(static_cast<double>(c.slideDone) / c.slideTotal);
      float* values[3] = {&c.freq, &c.volume, &c.pan};
      for (int k = 0; k < 3; ++k) {
        if (!c.slides[k].active) continue;
        *values[k] = c.slides[k].from + (c.slides[k].to - c.slides[k].from) * t;
        if (c.slideDone == c.slideTotal) {
          *values[k] = c.slides[k].to;
          c.slides[k].active = false;
        }
      }
      if (c.slideDone == c.slideTotal) c.slideTotal = 0;
    }
    if (c.ended) c.state = kStopped;
  }
}

BOOL CAudioMixer::Mix(float* out, DWORD frames) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!out) return Fail(BASS_ERROR_ILLPARAM);
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  if (!initialised_) return Fail(BASS_ERROR_INIT);
  if (running_) {
    for (auto& [h, c] : channels_) {
      if (c.state == kPlaying && !(c.flags & BASS_STREAM_DECODE)) MixChannel(c, out, frames);
    }
    for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
  SetError(BASS_OK);
  return TRUE;
}

void SDLCALL CAudioMixer::Callback(void* user, Uint8* stream, int len) {
  static_cast<CAudioMixer*>(user)->Mix(reinterpret_cast<float*>(stream), static_cast<DWORD>(len / 8));
}
