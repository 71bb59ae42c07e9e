// The audio library the engine loads at run time ("bass23.dll" -> libbass23.so) and binds
// function by function. Our own float stereo mixer on SDL2 audio.
//
// Conventions
//  - Handles are 32-bit, 0 = none; real handles start at 0x10000 and are never reused, so
//    the values 1 and 2 never name an object.
//  - Volume 0..100, linear in amplitude: gain = volume / 100 x class volume / 100
//    (music also x amplify / 50, amplify 0..100, default 50).
//  - Pan -100 (left) .. 100 (right), balance law: left gain = min(1, 1 - pan / 100),
//    right gain = min(1, 1 + pan / 100); the centre is unattenuated on both sides.
//  - "Unchanged" values: frequency -1, volume -1, pan -101. Frequency 0 = the channel's own.
//    Frequencies are held to 100..200000 Hz.
//  - Resampling: linear interpolation between neighbouring source frames.
//  - Lengths and positions are bytes of the channel's own format: frames x channels x
//    (1 for 8-bit, 2 for 16-bit, 4 for float); seconds use the channel's own frequency.
//  - Slides move linearly over the given milliseconds of mixed output while the channel
//    plays.
//  - A music position with bit 31 set is 0x80000000 + row x 65536 + order. Modules always
//    know their length (prescan is implied); BASS_MUSIC_POSRESET is taken and has no
//    further effect; instrument volume can only mute (0) or play (any other value).
//  - Thread: every function may be called from any thread; one lock guards the mixer.
#pragma once

#include <cstdint>

#include "win32/types.h"

typedef uint64_t QWORD;
typedef DWORD HSAMPLE;
typedef DWORD HCHANNEL;
typedef DWORD HSTREAM;
typedef DWORD HMUSIC;

// Flags
constexpr DWORD BASS_SAMPLE_8BITS = 1;       // 8-bit unsigned data
constexpr DWORD BASS_SAMPLE_MONO = 2;
constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_SAMPLE_FLOAT = 0x100;   // 32-bit float data
constexpr DWORD BASS_SAMPLE_OVER_VOL = 0x10000;  // all playbacks busy: take over the quietest
constexpr DWORD BASS_MUSIC_RAMP = 0x200;
constexpr DWORD BASS_MUSIC_PRESCAN = 0x20000;
constexpr DWORD BASS_STREAM_DECODE = 0x200000;   // decode only, read with BASS_ChannelGetData
constexpr DWORD BASS_MUSIC_DECODE = BASS_STREAM_DECODE;
constexpr DWORD BASS_MUSIC_POSRESET = 0x400000;

// BASS_SetConfig options
constexpr DWORD BASS_CONFIG_GVOL_SAMPLE = 4;
constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5;
constexpr DWORD BASS_CONFIG_GVOL_MUSIC = 6;
// 1: BASS_Init opens no device for device -1/1; the output runs only through BASS_Mix.
constexpr DWORD BASS_CONFIG_PULL = 0x10800;

// BASS_MusicSetAttribute / GetAttribute
constexpr DWORD BASS_MUSIC_ATTRIB_AMPLIFY = 0;
constexpr DWORD BASS_MUSIC_ATTRIB_VOL_CHAN = 0x100;  // + channel
constexpr DWORD BASS_MUSIC_ATTRIB_VOL_INST = 0x200;  // + instrument: 0 mutes, else plays (no finer volume)

// BASS_ChannelIsActive
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;

// BASS_ErrorGetCode
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_FORMAT = 6;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_NOCHAN = 18;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_DECODE = 38;
constexpr int BASS_ERROR_FILEFORM = 41;
constexpr int BASS_ERROR_UNKNOWN = -1;

struct BASS_SAMPLE {
  DWORD freq;     // default frequency
  DWORD volume;   // default volume of a new playback
  INT pan;        // default pan
  DWORD flags;
  DWORD length;   // bytes
  DWORD max;      // playbacks at once
  DWORD origres;  // bits per sample of the data: 8, 16 or 32 (float)
  DWORD chans;
};

struct BASS_CHANNELINFO {
  DWORD freq;     // own frequency
  DWORD chans;
  DWORD flags;
  DWORD ctype;    // 1 sample playback, 2 stream, 3 music
  DWORD origres;
  HSAMPLE sample; // the sample of a sample playback
};

#define BASS23_API extern "C" __attribute__((visibility("default")))

BASS23_API DWORD BASS_GetVersion();  // 0x02030000
BASS23_API int BASS_ErrorGetCode();  // of the calling thread's last call
BASS23_API const char* BASS_GetDeviceDescription(DWORD device);  // 0 no sound, 1 default
BASS23_API BOOL BASS_Init(INT device, DWORD freq, DWORD flags, HWND win, const GUID* clsid);
BASS23_API BOOL BASS_Free();
BASS23_API BOOL BASS_Start();
BASS23_API BOOL BASS_Pause();
BASS23_API BOOL BASS_Stop();  // stops every channel and the output
BASS23_API DWORD BASS_SetConfig(DWORD option, DWORD value);
BASS23_API DWORD BASS_GetConfig(DWORD option);
// Mixes `frames` stereo float frames into `buffer` (2 x frames floats); silence while paused.
BASS23_API BOOL BASS_Mix(float* buffer, DWORD frames);

// 8- and 16-bit PCM WAV only; other formats go through the stream decoder.
BASS23_API HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags);
// Returns a buffer of `length` bytes to fill (format by flags, `chans` interleaved);
// BASS_SampleCreateDone makes the sample of it. One creation at a time per process.
BASS23_API void* BASS_SampleCreate(DWORD length, DWORD freq, DWORD chans, DWORD max, DWORD flags);
BASS23_API HSAMPLE BASS_SampleCreateDone();
BASS23_API BOOL BASS_SampleGetInfo(HSAMPLE sample, BASS_SAMPLE* info);
// A playback of the sample (new handle each time); all busy: fails when onlynew or without
// BASS_SAMPLE_OVER_VOL, else the quietest playback is stopped and its place taken.
BASS23_API HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL onlynew);
BASS23_API BOOL BASS_SampleFree(HSAMPLE sample);

// Module music through libopenmpt; the data is copied. freq 0 = output rate.
BASS23_API HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq);
BASS23_API BOOL BASS_MusicFree(HMUSIC music);
BASS23_API DWORD BASS_MusicGetOrders(HMUSIC music);         // -1 on error
BASS23_API DWORD BASS_MusicGetOrderPosition(HMUSIC music);  // low word order, high word row; -1
BASS23_API BOOL BASS_MusicSetAttribute(HMUSIC music, DWORD attrib, DWORD value);
BASS23_API DWORD BASS_MusicGetAttribute(HMUSIC music, DWORD attrib);  // -1 on error

// From memory the data is read while the stream plays: the caller keeps it alive.
// From a file, `file` is a UTF-8 path; length 0 = to the end.
BASS23_API HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
BASS23_API BOOL BASS_StreamFree(HSTREAM stream);

BASS23_API BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
BASS23_API BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, INT* pan);
BASS23_API BOOL BASS_ChannelSetAttributes(DWORD handle, INT freq, INT volume, INT pan);
BASS23_API BOOL BASS_ChannelSlideAttributes(DWORD handle, INT freq, INT volume, INT pan, DWORD time);
BASS23_API DWORD BASS_ChannelIsSliding(DWORD handle);  // bit 1 freq, 2 volume, 4 pan
BASS23_API BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);  // only the loop flag acts
// Decode channels only: the next `length` bytes (whole frames); -1 on error.
BASS23_API DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
BASS23_API BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BASS23_API BOOL BASS_ChannelPause(DWORD handle);
BASS23_API BOOL BASS_ChannelStop(DWORD handle);
BASS23_API DWORD BASS_ChannelIsActive(DWORD handle);
BASS23_API QWORD BASS_ChannelGetLength(DWORD handle);    // -1 on error
BASS23_API QWORD BASS_ChannelGetPosition(DWORD handle);  // -1 on error
BASS23_API BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
BASS23_API QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float seconds);
BASS23_API float BASS_ChannelBytes2Seconds(DWORD handle, QWORD bytes);
