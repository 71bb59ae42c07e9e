// The exported functions: argument checks and file reading; the mixer does the rest.
#include "bass23.h"

#include <cstdio>
#include <vector>

#include "CAudioMixer.h"
#include "CSndfileSource.h"

namespace {

CAudioMixer& M() { return CAudioMixer::Instance(); }

// For failures found before the mixer is reached. The 0 it returns reads as FALSE or as no handle,
// whichever the caller returns.
DWORD Refuse(int code) {
  BassSetError(code);
  return 0;
}

// Whole file, or `length` bytes of it from `offset` (0 = to the end).
bool ReadFileSpan(const char* path, QWORD offset, QWORD length, std::vector<BYTE>& out) {
  // A null path ends like a file that cannot be opened, so callers need no check of their own.
  FILE* f = path ? fopen(path, "rb") : nullptr;
  if (!f) return false;
  bool ok = fseeko(f, 0, SEEK_END) == 0;
  off_t size = ok ? ftello(f) : -1;
  // The offset must be checked before the subtraction below, which is unsigned and would wrap to a
  // huge count. An offset equal to the size passes and gives an empty result that still counts as
  // success.
  ok = ok && size >= 0 && offset <= static_cast<QWORD>(size) && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
  if (ok) {
    QWORD n = static_cast<QWORD>(size) - offset;
    // For a file of 1000 bytes and offset 200, length 300 reads 300 bytes, while 0 or 900 reads
    // the remaining 800.
    if (length && length < n) n = length;
    out.resize(n);
    // A short read is a failure although `out` already has its full size, so its contents count
    // only when this returns true.
    ok = fread(out.data(), 1, n, f) == n;
  }
  fclose(f);
  return ok;
}

}  // namespace

BASS23_API DWORD BASS_GetVersion() { return 0x02030000; }
// The code is kept per thread, so ask on the thread that made the failed call.
BASS23_API int BASS_ErrorGetCode() { return BassLastError(); }
BASS23_API const char* BASS_GetDeviceDescription(DWORD device) { return M().DeviceDescription(device); }
// The three unnamed parameters are accepted for the caller's sake and ignored.
BASS23_API BOOL BASS_Init(INT device, DWORD freq, DWORD, HWND, const GUID*) { return M().Init(device, freq); }
BASS23_API BOOL BASS_Free() { return M().Free(); }
BASS23_API BOOL BASS_Start() { return M().Start(); }
BASS23_API BOOL BASS_Pause() { return M().Pause(); }
BASS23_API BOOL BASS_Stop() { return M().Stop(); }
BASS23_API DWORD BASS_SetConfig(DWORD option, DWORD value) { return M().SetConfig(option, value); }
BASS23_API DWORD BASS_GetConfig(DWORD option) { return M().GetConfig(option); }
BASS23_API BOOL BASS_Mix(float* buffer, DWORD frames) { return M().Mix(buffer, frames); }

// `file` is the data itself when `mem` is set and a path otherwise. Memory has no end that could
// be measured, so a length of 0 is refused there, while for a file it means everything from the
// offset on.
BASS23_API HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags) {
  if (mem) {
    if (!file || length == 0) return Refuse(BASS_ERROR_ILLPARAM);
    return M().SampleLoad(static_cast<const BYTE*>(file) + offset, length, max, flags);
  }
  std::vector<BYTE> data;
  // Every failure to read gives this one code, including an offset past the end and a short read.
  if (!ReadFileSpan(static_cast<const char*>(file), offset, length, data)) return Refuse(BASS_ERROR_FILEOPEN);
  // `data` is freed on return, so the mixer has to take what it needs during the call.
  return M().SampleLoad(data.data(), data.size(), max, flags);
}

BASS23_API void* BASS_SampleCreate(DWORD length, DWORD freq, DWORD chans, DWORD max, DWORD flags) {
  return M().SampleCreate(length, freq, chans, max, flags);
}
BASS23_API HSAMPLE BASS_SampleCreateDone() { return M().SampleCreateDone(); }
BASS23_API BOOL BASS_SampleGetInfo(HSAMPLE sample, BASS_SAMPLE* info) { return M().SampleGetInfo(sample, info); }
BASS23_API HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL onlynew) { return M().SampleGetChannel(sample, onlynew); }
BASS23_API BOOL BASS_SampleFree(HSAMPLE sample) { return M().SampleFree(sample); }

// Follows the same rules for `mem`, offset and length as BASS_SampleLoad. The buffer may go away
// afterwards because libopenmpt keeps its own copy of the module.
BASS23_API HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq) {
  if (mem) {
    if (!file || length == 0) return Refuse(BASS_ERROR_ILLPARAM);
    return M().MusicLoad(static_cast<const BYTE*>(file) + offset, length, flags, freq);
  }
  std::vector<BYTE> data;
  if (!ReadFileSpan(static_cast<const char*>(file), offset, length, data)) return Refuse(BASS_ERROR_FILEOPEN);
  return M().MusicLoad(data.data(), data.size(), flags, freq);
}
BASS23_API BOOL BASS_MusicFree(HMUSIC music) { return M().MusicFree(music); }
BASS23_API DWORD BASS_MusicGetOrders(HMUSIC music) { return M().MusicGetOrders(music); }
BASS23_API DWORD BASS_MusicGetOrderPosition(HMUSIC music) { return M().MusicGetOrderPosition(music); }
BASS23_API BOOL BASS_MusicSetAttribute(HMUSIC music, DWORD attrib, DWORD value) {
  return M().MusicSetAttribute(music, attrib, value);
}
BASS23_API DWORD BASS_MusicGetAttribute(HMUSIC music, DWORD attrib) { return M().MusicGetAttribute(music, attrib); }

// Unlike samples and music, a stream is decoded while it plays. Caller memory is not copied and
// must stay valid until the stream is gone; a file is held open for as long as its source lives.
BASS23_API HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
  if (mem) {
    if (!file || length == 0) return Refuse(BASS_ERROR_ILLPARAM);
    // No length check happens against the real memory block: offset and length are the caller's
    // promise. Null comes back if libsndfile cannot read the data, and is passed on to
    // StreamCreate as it is.
    return M().StreamCreate(CSndfileSource::FromMemory(static_cast<const BYTE*>(file) + offset, length), flags);
  }
  // Has to come before the call below, because building a std::string from a null pointer is
  // undefined.
  if (!file) return Refuse(BASS_ERROR_FILEOPEN);
  return M().StreamCreate(CSndfileSource::FromFile(static_cast<const char*>(file), offset, length), flags);
}
BASS23_API BOOL BASS_StreamFree(HSTREAM stream) { return M().StreamFree(stream); }

// From here on the handle may name a sample playback, a stream or music, since the mixer keeps all
// three as channels.
BASS23_API BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) { return M().ChannelGetInfo(handle, info); }
BASS23_API BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, INT* pan) {
  return M().ChannelGetAttributes(handle, freq, volume, pan);
}
BASS23_API BOOL BASS_ChannelSetAttributes(DWORD handle, INT freq, INT volume, INT pan) {
  return M().ChannelSetAttributes(handle, freq, volume, pan);
}
BASS23_API BOOL BASS_ChannelSlideAttributes(DWORD handle, INT freq, INT volume, INT pan, DWORD time) {
  return M().ChannelSlideAttributes(handle, freq, volume, pan, time);
}
BASS23_API DWORD BASS_ChannelIsSliding(DWORD handle) { return M().ChannelIsSliding(handle); }
BASS23_API BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags) { return M().ChannelSetFlags(handle, flags); }
BASS23_API DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
  return M().ChannelGetData(handle, buffer, length);
}
BASS23_API BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) { return M().ChannelPlay(handle, restart); }
BASS23_API BOOL BASS_ChannelPause(DWORD handle) { return M().ChannelPause(handle); }
BASS23_API BOOL BASS_ChannelStop(DWORD handle) { return M().ChannelStop(handle); }
BASS23_API DWORD BASS_ChannelIsActive(DWORD handle) { return M().ChannelIsActive(handle); }
BASS23_API QWORD BASS_ChannelGetLength(DWORD handle) { return M().ChannelGetLength(handle); }
BASS23_API QWORD BASS_ChannelGetPosition(DWORD handle) { return M().ChannelGetPosition(handle); }
BASS23_API BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos) { return M().ChannelSetPosition(handle, pos); }
// Needs the handle because the byte rate differs between channels: stereo with 2 bytes per value
// at 44100 is 176400 bytes a second, mono with 1 byte is 44100.
BASS23_API QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float seconds) { return M().ChannelSeconds2Bytes(handle, seconds); }
// A float has 24 significant bits. Around 1000 seconds its steps are 1/16384 second, nearly 3
// frames at 44100, so converting a position to seconds and back may not return the same frame.
BASS23_API float BASS_ChannelBytes2Seconds(DWORD handle, QWORD bytes) { return M().ChannelBytes2Seconds(handle, bytes); }
