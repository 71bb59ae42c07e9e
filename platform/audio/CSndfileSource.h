// A sound file decoded while it plays (libsndfile), from a file or from caller memory.
// Thread: owned by one channel; called under the mixer's lock.
#pragma once

#include <sndfile.h>

#include <memory>
#include <string>

#include "CAudioSource.h"

class CSndfileSource : public CAudioSource {
 public:
  ~CSndfileSource() override;
  // Null when the data is no sound file libsndfile reads, or has more than two channels.
  // Memory is not copied: it must outlive the source.
  static std::unique_ptr<CSndfileSource> FromMemory(const void* data, uint64_t size);
  static std::unique_ptr<CSndfileSource> FromFile(const std::string& path, uint64_t offset, uint64_t length);

  DWORD Rate() const override { return info_.samplerate; }
  DWORD Channels() const override { return info_.channels; }
  uint64_t Frames() const override { return info_.frames > 0 ? info_.frames : 0; }
  size_t Read(float* out, size_t frames) override;
  bool Seek(uint64_t frame) override;
  // Container and encoding, as libsndfile names them (SF_FORMAT_*).
  int Format() const { return info_.format; }

  struct Span {  // a window of memory or of an open file
    const BYTE* data = nullptr;
    FILE* file = nullptr;
    sf_count_t start = 0, size = 0, pos = 0;
  };

 private:
  CSndfileSource() = default;
  bool Open();
  Span span_;
  SNDFILE* sf_ = nullptr;
  SF_INFO info_{};
};
