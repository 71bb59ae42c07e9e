/*
 * Sound effects, tracker modules and streams are played through the BASS library, which is loaded
 * at run time and called through a table of function pointers. Start loads the library, fills the
 * table and opens a device; until it succeeds, and again after Stop, the playing and loading
 * methods do nothing and return 0, false or -1. Loaders take either a file name or, with a nonzero
 * size, a memory block passed in the same pointer. Streams keep reading their data while they
 * play, so streams_ holds that data until the stream is closed or the library is shut down.
 */
#include "CEngineSound.h"

#include <algorithm>
#include <cstring>

#include "win32/module.h"

namespace {

// A local static is built on first use, so the name can be set even while other static objects are
// being constructed. Start reads it, and a change made later waits for the next load.
std::string& LibraryName() {
  static std::string name = "bass23.dll";
  return name;
}

// The number of channels one sample can sound on at once. With BASS_SAMPLE_OVER_VOL a fifth play
// takes over the quietest of the four.
constexpr DWORD kMaxPlaybacks = 4;
// PRESCAN is what lets the library tell a module's length, which GetLength needs.
constexpr DWORD kMusicFlags = BASS_MUSIC_POSRESET | BASS_MUSIC_PRESCAN | BASS_MUSIC_RAMP;  // 0x420200

// The top bit tells the library that this is an order and row instead of a byte offset. Order 2,
// row 16 gives 0x80100002. Rows must stay below 0x8000, or they would run into that bit.
DWORD MusicPosition(int order, int row) {
  return 0x80000000u + (static_cast<DWORD>(row) << 16) + (static_cast<DWORD>(order) & 0xFFFF);
}

// The sound's own frequency times a pitch factor, truncated, kept within what an INT holds.
INT Tuned(DWORD freq, float pitch) {
  // 44100 at pitch 1.5 gives 66150. The floor of 1 matters because the library takes a frequency
  // of 0 as the original rate and -1 as no change, so a zero or negative pitch must not reach it
  // as such.
  double f = static_cast<double>(freq) * pitch;
  return f < 1.0 ? 1 : f > 1000000.0 ? 1000000 : static_cast<INT>(f);
}

// Setting channel flags replaces the whole set, so the loop bit is changed within the flags the
// sound already has.
DWORD WithLoop(DWORD flags, bool loop) { return loop ? flags | BASS_SAMPLE_LOOP : flags & ~BASS_SAMPLE_LOOP; }

}  // namespace

// The types come from the library's header through decltype, which does not evaluate its operand,
// so the program needs no link-time import of these functions. The pointers lead into the loaded
// module and must be dropped together with it.
struct CEngineSound::Functions {
  decltype(&BASS_GetVersion) GetVersion;
  decltype(&BASS_GetDeviceDescription) GetDeviceDescription;
  decltype(&BASS_Init) Init;
  decltype(&BASS_Free) Free;
  decltype(&BASS_Start) Start;
  decltype(&BASS_Pause) Pause;
  decltype(&BASS_Stop) Stop;
  decltype(&BASS_SetConfig) SetConfig;
  decltype(&BASS_SampleLoad) SampleLoad;
  decltype(&BASS_SampleCreate) SampleCreate;
  decltype(&BASS_SampleCreateDone) SampleCreateDone;
  decltype(&BASS_SampleGetInfo) SampleGetInfo;
  decltype(&BASS_SampleGetChannel) SampleGetChannel;
  decltype(&BASS_SampleFree) SampleFree;
  decltype(&BASS_MusicLoad) MusicLoad;
  decltype(&BASS_MusicFree) MusicFree;
  decltype(&BASS_MusicGetOrders) MusicGetOrders;
  decltype(&BASS_MusicGetOrderPosition) MusicGetOrderPosition;
  decltype(&BASS_MusicSetAttribute) MusicSetAttribute;
  decltype(&BASS_MusicGetAttribute) MusicGetAttribute;
  decltype(&BASS_StreamCreateFile) StreamCreateFile;
  decltype(&BASS_StreamFree) StreamFree;
  decltype(&BASS_ChannelGetInfo) ChannelGetInfo;
  decltype(&BASS_ChannelGetAttributes) ChannelGetAttributes;
  decltype(&BASS_ChannelSetAttributes) ChannelSetAttributes;
  decltype(&BASS_ChannelSlideAttributes) ChannelSlideAttributes;
  decltype(&BASS_ChannelIsSliding) ChannelIsSliding;
  decltype(&BASS_ChannelSetFlags) ChannelSetFlags;
  decltype(&BASS_ChannelGetData) ChannelGetData;
  decltype(&BASS_ChannelPlay) ChannelPlay;
  decltype(&BASS_ChannelPause) ChannelPause;
  decltype(&BASS_ChannelStop) ChannelStop;
  decltype(&BASS_ChannelIsActive) ChannelIsActive;
  decltype(&BASS_ChannelGetLength) ChannelGetLength;
  decltype(&BASS_ChannelGetPosition) ChannelGetPosition;
  decltype(&BASS_ChannelSetPosition) ChannelSetPosition;
  decltype(&BASS_ChannelSeconds2Bytes) ChannelSeconds2Bytes;
  decltype(&BASS_ChannelBytes2Seconds) ChannelBytes2Seconds;
};

void CEngineSound::SetLibraryName(const std::string& name) { LibraryName() = name; }

CEngineSound::CEngineSound(IEngineSoundSink& engine) : engine_(engine) {}
CEngineSound::~CEngineSound() { Stop(); }

// Looks up the functions other than GetVersion, which Start needs earlier for its version check.
// One missing name makes the result false, though the remaining names are still looked up.
bool CEngineSound::Bind() {
  bool ok = true;
  auto bind = [&](auto& slot, const char* name) {
    slot = win32::FindFunction<std::remove_reference_t<decltype(slot)>>(library_, name);
    ok = ok && slot != nullptr;
  };
  Functions& f = *fn_;
  bind(f.GetDeviceDescription, "BASS_GetDeviceDescription");
  bind(f.Init, "BASS_Init");
  bind(f.Free, "BASS_Free");
  bind(f.Start, "BASS_Start");
  bind(f.Pause, "BASS_Pause");
  bind(f.Stop, "BASS_Stop");
  bind(f.SetConfig, "BASS_SetConfig");
  bind(f.SampleLoad, "BASS_SampleLoad");
  bind(f.SampleCreate, "BASS_SampleCreate");
  bind(f.SampleCreateDone, "BASS_SampleCreateDone");
  bind(f.SampleGetInfo, "BASS_SampleGetInfo");
  bind(f.SampleGetChannel, "BASS_SampleGetChannel");
  bind(f.SampleFree, "BASS_SampleFree");
  bind(f.MusicLoad, "BASS_MusicLoad");
  bind(f.MusicFree, "BASS_MusicFree");
  bind(f.MusicGetOrders, "BASS_MusicGetOrders");
  bind(f.MusicGetOrderPosition, "BASS_MusicGetOrderPosition");
  bind(f.MusicSetAttribute, "BASS_MusicSetAttribute");
  bind(f.MusicGetAttribute, "BASS_MusicGetAttribute");
  bind(f.StreamCreateFile, "BASS_StreamCreateFile");
  bind(f.StreamFree, "BASS_StreamFree");
  bind(f.ChannelGetInfo, "BASS_ChannelGetInfo");
  bind(f.ChannelGetAttributes, "BASS_ChannelGetAttributes");
  bind(f.ChannelSetAttributes, "BASS_ChannelSetAttributes");
  bind(f.ChannelSlideAttributes, "BASS_ChannelSlideAttributes");
  bind(f.ChannelIsSliding, "BASS_ChannelIsSliding");
  bind(f.ChannelSetFlags, "BASS_ChannelSetFlags");
  bind(f.ChannelGetData, "BASS_ChannelGetData");
  bind(f.ChannelPlay, "BASS_ChannelPlay");
  bind(f.ChannelPause, "BASS_ChannelPause");
  bind(f.ChannelStop, "BASS_ChannelStop");
  bind(f.ChannelIsActive, "BASS_ChannelIsActive");
  bind(f.ChannelGetLength, "BASS_ChannelGetLength");
  bind(f.ChannelGetPosition, "BASS_ChannelGetPosition");
  bind(f.ChannelSetPosition, "BASS_ChannelSetPosition");
  bind(f.ChannelSeconds2Bytes, "BASS_ChannelSeconds2Bytes");
  bind(f.ChannelBytes2Seconds, "BASS_ChannelBytes2Seconds");
  return ok;
}

bool CEngineSound::Start() {
  // A repeated call keeps the running library and its handles.
  if (loaded_) return true;
  library_ = win32::LoadModule(LibraryName());
  if (!library_) {
    engine_.PostError("加载BASS.DLL失败");
    return false;
  }
  fn_ = std::make_unique<Functions>();
  // The version has its major and minor parts in the high word, so 2.3 reads as 0x0203 there. The
  // checks below run left to right: GetVersion is called after it was found, and Bind runs after
  // the version was accepted.
  fn_->GetVersion = win32::FindFunction<decltype(&BASS_GetVersion)>(library_, "BASS_GetVersion");
  // A library lacking any function counts as the wrong version: nothing missing is called.
  if (!fn_->GetVersion || (fn_->GetVersion() >> 16) < 0x0203 || !Bind()) {
    engine_.PostError("错误的BASS.DLL版本");
    // loaded_ is still false here, so a later Start begins again from the loading of the module.
    win32::FreeModule(library_);
    library_ = nullptr;
    fn_.reset();
    return false;
  }
  int rate = engine_.State_GetValue(HGE_SAMPLERATE);
  silent_ = false;
  // Device -1 is the system's default output. The name logged below is that of device 1, the first
  // real one, as number 0 stands for no sound.
  if (fn_->Init(-1, static_cast<DWORD>(rate), 0, nullptr, nullptr)) {
    const char* device = fn_->GetDeviceDescription(1);
    engine_.WriteLog("声音设备: %s", device ? device : "");
    engine_.WriteLog("采样率: %ld\n", static_cast<long>(rate));
  } else {
    engine_.WriteLog("BASS 初始化失败, 不使用声音");
    // The no-sound device keeps the library usable, so Start still succeeds and the game runs on.
    // silent_ then makes LoadEffect and StreamOpen hand out the dummy handle 1 without reading
    // their data.
    fn_->Init(0, static_cast<DWORD>(rate), 0, nullptr, nullptr);
    silent_ = true;
  }
  loaded_ = true;
  // Comes after loaded_ is set, since VolumesChanged returns at once without it.
  VolumesChanged();
  return true;
}

// Gives back file blocks that came from the engine; copies of caller memory go with the records.
// The streams reading them must be gone by then.
void CEngineSound::ReleaseRecords() {
  for (StreamRecord& r : streams_) {
    if (r.fileData) engine_.File_Release(r.fileData);
  }
  streams_.clear();
}

// The library's Free ends its samples, modules and streams, so handles given out earlier are dead
// afterwards. The records go last because playing streams read from their memory. After a Stop,
// another one finds nothing left to do.
void CEngineSound::Stop() {
  if (loaded_) {
    fn_->Stop();
    fn_->Free();
    win32::FreeModule(library_);
    library_ = nullptr;
    fn_.reset();
    loaded_ = false;
  }
  ReleaseRecords();
}

// Called by Start for the first values. Before that it may be called freely: the engine's state
// keeps the numbers until the library is there.
void CEngineSound::VolumesChanged() {
  if (!loaded_) return;
  fn_->SetConfig(BASS_CONFIG_GVOL_SAMPLE, static_cast<DWORD>(engine_.State_GetValue(HGE_FXVOLUME)));
  fn_->SetConfig(BASS_CONFIG_GVOL_MUSIC, static_cast<DWORD>(engine_.State_GetValue(HGE_MUSVOLUME)));
  fn_->SetConfig(BASS_CONFIG_GVOL_STREAM, static_cast<DWORD>(engine_.State_GetValue(HGE_STREAMVOLUME)));
}

// With a size, filename is really the address of a block that stays the caller's and is returned
// as it is. With size 0 a file is read, and the result belongs to the engine until ReleaseData.
void* CEngineSound::ReadData(const char* filename, DWORD size, DWORD* length) {
  if (size) {
    *length = size;
    return const_cast<char*>(filename);
  }
  *length = 0;
  return engine_.File_Read(filename, length);
}

// Must get the same size as ReadData did, as that alone tells an engine block from the caller's.
void CEngineSound::ReleaseData(void* data, DWORD size) {
  if (!size && data) engine_.File_Release(data);
}

// A file the sample loader refuses, decoded once through the stream decoder into a sample
// of the stream's own format and channels, so the whole of it fits.
HEFFECT CEngineSound::DecodeEffect(const void* data, DWORD length) {
  HSTREAM stream = fn_->StreamCreateFile(TRUE, data, 0, length, BASS_STREAM_DECODE);
  if (!stream) return 0;
  // The length is a first guess at the buffer size. When it is unknown or 2 GB and more, the
  // buffer starts empty and grows in the loop.
  QWORD total = fn_->ChannelGetLength(stream);
  BASS_CHANNELINFO info{};
  fn_->ChannelGetInfo(stream, &info);
  std::vector<BYTE> pcm;
  if (total != static_cast<QWORD>(-1) && total < 0x80000000u) pcm.resize(static_cast<size_t>(total));
  size_t have = 0;
  for (;;) {
    // A full buffer does not prove the end, so it grows by 65536 and the decoder is asked again.
    // With a length of 100000, the first pass can fill it, the next has 165536 bytes of room, and
    // the loop ends when no data comes.
    if (have == pcm.size()) pcm.resize(pcm.size() + 65536);
    DWORD n = fn_->ChannelGetData(stream, pcm.data() + have, static_cast<DWORD>(pcm.size() - have));
    if (n == 0 || n == static_cast<DWORD>(-1)) break;
    have += n;
  }
  // The stream reads from the caller's data and has to be freed before LoadEffect releases it.
  fn_->StreamFree(stream);
  // The 8-bit and float flags follow the decoded data, and neither of them means 16-bit. Another
  // format here would make the same bytes play as noise.
  void* buffer = have ? fn_->SampleCreate(static_cast<DWORD>(have), info.freq, info.chans, kMaxPlaybacks,
                                          (info.flags & (BASS_SAMPLE_8BITS | BASS_SAMPLE_FLOAT)) | BASS_SAMPLE_OVER_VOL)
                      : nullptr;
  if (!buffer) {
    engine_.PostError("创建音效失败: 没有足够内存");
    return 0;
  }
  // SampleCreate returns the memory to fill, and SampleCreateDone turns it into the finished
  // sample, so the copy has to stand between the two.
  std::memcpy(buffer, pcm.data(), have);
  HEFFECT eff = fn_->SampleCreateDone();
  if (!eff) engine_.PostError("创建音效失败");
  return eff;
}

HEFFECT CEngineSound::LoadEffect(const char* filename, DWORD size) {
  if (!loaded_) return 0;
  if (silent_) return 1;
  DWORD length;
  void* data = ReadData(filename, size, &length);
  if (!data) return 0;
  HEFFECT eff = fn_->SampleLoad(TRUE, data, 0, length, kMaxPlaybacks, BASS_SAMPLE_OVER_VOL);
  if (!eff) eff = DecodeEffect(data, length);
  // The sample holds its own copy of the sound by now, unlike a stream, so the source can go.
  ReleaseData(data, size);
  return eff;
}

void CEngineSound::FreeEffect(HEFFECT eff) {
  if (loaded_) fn_->SampleFree(eff);
}

HCHANNEL CEngineSound::PlayEffect(HEFFECT eff) {
  if (!loaded_) return 0;
  // FALSE lets the library reuse a channel of this sample when its four are taken. The handle is
  // for this one playback, and the other channel methods accept it.
  HCHANNEL chn = fn_->SampleGetChannel(eff, FALSE);
  fn_->ChannelPlay(chn, TRUE);
  return chn;
}

HCHANNEL CEngineSound::PlayEffectTuned(HEFFECT eff, int volume, int pan, float pitch, bool loop) {
  if (!loaded_) return 0;
  BASS_SAMPLE info{};
  fn_->SampleGetInfo(eff, &info);
  HCHANNEL chn = fn_->SampleGetChannel(eff, FALSE);
  // Frequency, volume, pan and loop are set before the channel plays, so it does not begin with
  // the sample's defaults. Pitch is a factor of the sample's own frequency.
  fn_->ChannelSetAttributes(chn, Tuned(info.freq, pitch), volume, pan);
  fn_->ChannelSetFlags(chn, WithLoop(info.flags, loop));
  fn_->ChannelPlay(chn, TRUE);
  return chn;
}

// Does not look at silent_: with the no-sound device a module is still loaded and gets a real
// handle.
HMUSIC CEngineSound::LoadModule(const char* filename, DWORD size) {
  if (!loaded_) return 0;
  DWORD length;
  void* data = ReadData(filename, size, &length);
  if (!data) return 0;
  // The length goes with the block: from memory the library cannot know it otherwise.
  HMUSIC mus = fn_->MusicLoad(TRUE, data, 0, length, kMusicFlags, 0);
  if (!mus) engine_.PostError("加载音乐失败");
  // The library has parsed the module into its own memory, so the block is not needed for playing.
  ReleaseData(data, size);
  return mus;
}

void CEngineSound::FreeModule(HMUSIC mus) {
  if (loaded_) fn_->MusicFree(mus);
}

HCHANNEL CEngineSound::PlayModule(HMUSIC mus, bool loop, int volume, int order, int row) {
  if (!loaded_) return 0;
  DWORD pos = fn_->MusicGetOrderPosition(mus);
  // -1 keeps the current order or row. A position of 0x00100002 holds order 2 in the low word and
  // row 16 in the high one.
  if (order == -1) order = static_cast<int>(pos & 0xFFFF);
  if (row == -1) row = static_cast<int>((pos >> 16) & 0xFFFF);
  fn_->ChannelSetPosition(mus, MusicPosition(order, row));
  BASS_CHANNELINFO info{};
  fn_->ChannelGetInfo(mus, &info);
  fn_->ChannelSetAttributes(mus, static_cast<INT>(info.freq), volume, 0);
  fn_->ChannelSetFlags(mus, WithLoop(info.flags, loop));
  // FALSE plays on from the position set above, where TRUE would restart the module. A module is
  // its own channel, so its handle is returned as the channel.
  fn_->ChannelPlay(mus, FALSE);
  return mus;
}

void CEngineSound::SetAmplify(HMUSIC music, int ampl) {
  if (loaded_) fn_->MusicSetAttribute(music, BASS_MUSIC_ATTRIB_AMPLIFY, static_cast<DWORD>(ampl));
}

int CEngineSound::GetAmplify(HMUSIC music) {
  return loaded_ ? static_cast<int>(fn_->MusicGetAttribute(music, BASS_MUSIC_ATTRIB_AMPLIFY)) : -1;
}

int CEngineSound::GetOrderCount(HMUSIC music) {
  return loaded_ ? static_cast<int>(fn_->MusicGetOrders(music)) : -1;
}

void CEngineSound::SetOrderRow(HMUSIC music, int order, int row) {
  if (loaded_) fn_->ChannelSetPosition(music, MusicPosition(order, row));
}

bool CEngineSound::GetOrderRow(HMUSIC music, int* order, int* row) {
  if (!loaded_) return false;
  DWORD pos = fn_->MusicGetOrderPosition(music);
  // All bits set is the library's error value; the outputs are then left untouched. Either output
  // pointer may be null.
  if (pos == static_cast<DWORD>(-1)) return false;
  if (order) *order = static_cast<int>(pos & 0xFFFF);
  if (row) *row = static_cast<int>(pos >> 16);
  return true;
}

void CEngineSound::SetInstrumentVolume(HMUSIC music, int instrument, int volume) {
  // The instrument's number is added to the first attribute of the range, so instrument 0 is the
  // base itself. Track volumes below work the same way from their own base.
  if (loaded_) fn_->MusicSetAttribute(music, BASS_MUSIC_ATTRIB_VOL_INST + static_cast<DWORD>(instrument), static_cast<DWORD>(volume));
}

int CEngineSound::GetInstrumentVolume(HMUSIC music, int instrument) {
  return loaded_ ? static_cast<int>(fn_->MusicGetAttribute(music, BASS_MUSIC_ATTRIB_VOL_INST + static_cast<DWORD>(instrument))) : -1;
}

void CEngineSound::SetTrackVolume(HMUSIC music, int track, int volume) {
  if (loaded_) fn_->MusicSetAttribute(music, BASS_MUSIC_ATTRIB_VOL_CHAN + static_cast<DWORD>(track), static_cast<DWORD>(volume));
}

int CEngineSound::GetTrackVolume(HMUSIC music, int track) {
  return loaded_ ? static_cast<int>(fn_->MusicGetAttribute(music, BASS_MUSIC_ATTRIB_VOL_CHAN + static_cast<DWORD>(track))) : -1;
}

HSTREAM CEngineSound::StreamOpen(const char* filename, DWORD size) {
  if (!loaded_) return 0;
  if (silent_) return 1;
  StreamRecord record;
  const void* data;
  DWORD length;
  if (size) {
    // Our own copy: the library reads it while the stream plays, after the caller's
    // block may be gone.
    record.copy.assign(reinterpret_cast<const BYTE*>(filename), reinterpret_cast<const BYTE*>(filename) + size);
    data = record.copy.data();
    length = size;
  } else {
    record.fileData = ReadData(filename, 0, &length);
    if (!record.fileData) return 0;
    data = record.fileData;
  }
  // The library keeps this pointer for as long as the stream lives, and data must not move or be
  // freed before StreamFree.
  HSTREAM stream = fn_->StreamCreateFile(TRUE, data, 0, length, 0);
  if (!stream) {
    engine_.PostError("加载音乐流失败");
    if (record.fileData) engine_.File_Release(record.fileData);
    return 0;
  }
  record.stream = stream;
  // Moved and not copied: a copy would put the bytes at a new address while the library still
  // reads the old one.
  streams_.push_back(std::move(record));
  return stream;
}

void CEngineSound::StreamClose(HSTREAM stream) {
  if (!loaded_) return;
  for (auto it = streams_.begin(); it != streams_.end(); ++it) {
    if (it->stream != stream) continue;
    fn_->StreamFree(stream);  // before its data goes
    if (it->fileData) engine_.File_Release(it->fileData);
    streams_.erase(it);
    return;
  }
  // A handle without a record, such as the dummy 1 of silent mode, is passed on to the library as
  // it is.
  fn_->StreamFree(stream);
}

HCHANNEL CEngineSound::StreamStart(HSTREAM stream, bool loop, int volume) {
  if (!loaded_) return 0;
  BASS_CHANNELINFO info{};
  fn_->ChannelGetInfo(stream, &info);
  fn_->ChannelSetAttributes(stream, static_cast<INT>(info.freq), volume, 0);
  fn_->ChannelSetFlags(stream, WithLoop(info.flags, loop));
  // TRUE starts from the beginning, even when the stream was paused or is already playing.
  fn_->ChannelPlay(stream, TRUE);
  return stream;
}

void CEngineSound::SetPan(HCHANNEL chn, int pan) {
  // -1 leaves frequency and volume as they are. For pan the value that means no change is -101,
  // since -100 to 100 are real positions.
  if (loaded_) fn_->ChannelSetAttributes(chn, -1, -1, pan);
}

void CEngineSound::SetVolume(HCHANNEL chn, int volume) {
  if (loaded_) fn_->ChannelSetAttributes(chn, -1, volume, -101);
}

void CEngineSound::SetPitch(HCHANNEL chn, float pitch) {
  if (!loaded_) return;
  BASS_CHANNELINFO info{};
  // The frequency in the info is the sound's original one, not the one set last, so calls do not
  // add up: pitch 2 set twice on a 44100 sound gives 88200 both times.
  fn_->ChannelGetInfo(chn, &info);
  fn_->ChannelSetAttributes(chn, Tuned(info.freq, pitch), -1, -101);
}

void CEngineSound::Pause(HCHANNEL chn) {
  if (loaded_) fn_->ChannelPause(chn);
}

void CEngineSound::Resume(HCHANNEL chn) {
  // FALSE goes on from where the channel was paused.
  if (loaded_) fn_->ChannelPlay(chn, FALSE);
}

void CEngineSound::StopVoice(HCHANNEL chn) {
  if (loaded_) fn_->ChannelStop(chn);
}

void CEngineSound::PauseAll() {
  if (loaded_) fn_->Pause();
}

void CEngineSound::ResumeAll() {
  if (loaded_) fn_->Start();
}

void CEngineSound::StopAll() {
  if (!loaded_) return;
  fn_->Stop();
  // The library's Stop halts the output as well as the channels; without this Start, later sounds
  // would stay silent.
  fn_->Start();
}

bool CEngineSound::IsPlaying(HCHANNEL chn) {
  // A paused channel counts as not playing, and so does a stream stalled for lack of data.
  return loaded_ && fn_->ChannelIsActive(chn) == BASS_ACTIVE_PLAYING;
}

float CEngineSound::GetLength(HCHANNEL chn) {
  // The library measures in bytes, and the channel's own format decides how many make a second.
  // SetPosition converts the other way.
  return loaded_ ? fn_->ChannelBytes2Seconds(chn, fn_->ChannelGetLength(chn)) : -1.0f;
}

float CEngineSound::GetPosition(HCHANNEL chn) {
  return loaded_ ? fn_->ChannelBytes2Seconds(chn, fn_->ChannelGetPosition(chn)) : -1.0f;
}

void CEngineSound::SetPosition(HCHANNEL chn, float seconds) {
  if (loaded_) fn_->ChannelSetPosition(chn, fn_->ChannelSeconds2Bytes(chn, seconds));
}

void CEngineSound::SlideTo(HCHANNEL chn, float time, int volume, int pan, float pitch) {
  if (!loaded_) return;
  BASS_CHANNELINFO info{};
  fn_->ChannelGetInfo(chn, &info);
  // A pitch of -1 leaves the frequency alone; it is tested before Tuned, which would turn it into
  // 1.
  INT freq = pitch == -1 ? -1 : Tuned(info.freq, pitch);
  // Seconds become milliseconds, so 1.5 is 1500. The cap of 4.0e9 keeps the number within a DWORD,
  // and a time of zero or less becomes 0.
  fn_->ChannelSlideAttributes(chn, freq, volume, pan, time > 0 ? static_cast<DWORD>(std::min(time * 1000.0, 4.0e9)) : 0);
}

bool CEngineSound::IsSliding(HCHANNEL chn) {
  return loaded_ && fn_->ChannelIsSliding(chn) != 0;
}
