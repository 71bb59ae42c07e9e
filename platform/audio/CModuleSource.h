// A tracker module rendered by libopenmpt as stereo float at a fixed rate.
// Thread: owned by one channel; called under the mixer's lock.
#pragma once

#include <libopenmpt/libopenmpt_ext.h>

#include <memory>
#include <vector>

#include "CAudioSource.h"

class CModuleSource : public CAudioSource {
 public:
  ~CModuleSource() override;
  // The data is parsed and copied; null when libopenmpt refuses it.
  static std::unique_ptr<CModuleSource> Load(const void* data, size_t size, DWORD rate, bool ramping);

  DWORD Rate() const override { return rate_; }
  DWORD Channels() const override { return 2; }
  uint64_t Frames() const override;
  size_t Read(float* out, size_t frames) override;
  bool Seek(uint64_t frame) override;

  int Orders() const;
  DWORD OrderPosition() const;  // low word order, high word row
  bool SetOrderRow(int order, int row);
  uint64_t CurrentFrame() const;  // after a seek
  int TrackCount() const;
  bool SetTrackVolume(int track, double volume);
  int InstrumentCount() const;
  bool SetInstrumentMute(int instrument, bool mute);

 private:
  CModuleSource() = default;
  openmpt_module_ext* ext_ = nullptr;
  openmpt_module* mod_ = nullptr;
  openmpt_module_ext_interface_interactive interactive_{};
  bool hasInteractive_ = false;
  DWORD rate_ = 44100;
};
