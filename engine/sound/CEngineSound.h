// The engine's sound part: effects, music modules, streams and voices over the audio
// library. Owned by HGE_Impl, which forwards the Sound_/Music_/Stream_/Voice_ slots here
// and calls Start/Stop on start-up, shut-down and state 4. Engine thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HGE.h"
#include "audio/bass23.h"

// What the sound part asks of the engine that owns it: failures and log lines, the
// rate and volume states, and file reads. Engine thread.
class IEngineSoundSink {
 public:
  // Writes the text as one log line and makes it the last-error text.
  virtual void PostError(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  // One log line (dropped when no log file is set).
  virtual void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  // The engine's states and files, as the HGE slots of the same names give them.
  virtual int State_GetValue(hgeValueState state) = 0;
  virtual void* File_Read(const char* filename, DWORD* size) = 0;
  virtual void File_Release(void* data) = 0;

 protected:
  ~IEngineSoundSink() = default;
};

class CEngineSound {
 public:
  explicit CEngineSound(IEngineSoundSink& engine);
  ~CEngineSound();
  CEngineSound(const CEngineSound&) = delete;
  CEngineSound& operator=(const CEngineSound&) = delete;

  // Loads the library and opens the device at state 20's rate; posts its own error and
  // returns false when the library is missing. Stop frees everything.
  bool Start();
  void Stop();
  bool Loaded() const { return loaded_; }
  // States 21-23 changed (the part reads the new values from the engine).
  void VolumesChanged();
  bool Silent() const { return silent_; }
  // The library's name ("bass23.dll"); tests may name another, process-wide.
  static void SetLibraryName(const std::string& name);

  HEFFECT LoadEffect(const char* filename, DWORD size);
  void FreeEffect(HEFFECT eff);
  HCHANNEL PlayEffect(HEFFECT eff);
  HCHANNEL PlayEffectTuned(HEFFECT eff, int volume, int pan, float pitch, bool loop);
  HMUSIC LoadModule(const char* filename, DWORD size);
  void FreeModule(HMUSIC mus);
  HCHANNEL PlayModule(HMUSIC mus, bool loop, int volume, int order, int row);
  void SetAmplify(HMUSIC music, int ampl);
  int GetAmplify(HMUSIC music);
  int GetOrderCount(HMUSIC music);
  void SetOrderRow(HMUSIC music, int order, int row);
  bool GetOrderRow(HMUSIC music, int* order, int* row);
  void SetInstrumentVolume(HMUSIC music, int instrument, int volume);
  int GetInstrumentVolume(HMUSIC music, int instrument);
  void SetTrackVolume(HMUSIC music, int track, int volume);
  int GetTrackVolume(HMUSIC music, int track);
  HSTREAM StreamOpen(const char* filename, DWORD size);
  void StreamClose(HSTREAM stream);
  HCHANNEL StreamStart(HSTREAM stream, bool loop, int volume);
  void SetPan(HCHANNEL chn, int pan);
  void SetVolume(HCHANNEL chn, int volume);
  void SetPitch(HCHANNEL chn, float pitch);
  void Pause(HCHANNEL chn);
  void Resume(HCHANNEL chn);
  void StopVoice(HCHANNEL chn);
  void PauseAll();
  void ResumeAll();
  void StopAll();
  bool IsPlaying(HCHANNEL chn);
  float GetLength(HCHANNEL chn);
  float GetPosition(HCHANNEL chn);
  void SetPosition(HCHANNEL chn, float seconds);
  void SlideTo(HCHANNEL chn, float time, int volume, int pan, float pitch);
  bool IsSliding(HCHANNEL chn);

 private:
  struct Functions;
  // One stream the engine keeps data alive for: the file data of a stream opened from a
  // file (back through File_Release), or our own copy of a block given in memory.
  struct StreamRecord {
    HSTREAM stream = 0;
    void* fileData = nullptr;
    std::vector<BYTE> copy;
  };
  // The data of `name or memory`: memory when size is non-zero, else File_Read.
  void* ReadData(const char* filename, DWORD size, DWORD* length);
  void ReleaseData(void* data, DWORD size);
  HEFFECT DecodeEffect(const void* data, DWORD length);
  bool Bind();
  void ReleaseRecords();

  IEngineSoundSink& engine_;
  HMODULE library_ = nullptr;
  std::unique_ptr<Functions> fn_;
  bool loaded_ = false;
  bool silent_ = false;
  std::vector<StreamRecord> streams_;  // newest last
};
