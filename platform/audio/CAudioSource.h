// Where a channel's frames come from: interleaved float frames at the source's own rate.
// Thread: owned by one channel; called under the mixer's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "win32/types.h"

class CAudioSource {
 public:
  virtual ~CAudioSource() = default;
  virtual DWORD Rate() const = 0;
  virtual DWORD Channels() const = 0;
  virtual uint64_t Frames() const = 0;  // 0 when unknown
  // Up to `frames` frames into out (Channels() floats each); 0 at the end.
  virtual size_t Read(float* out, size_t frames) = 0;
  virtual bool Seek(uint64_t frame) = 0;
};

// Frames held in memory, shared by every playback of one sample.
class CPcmSource : public CAudioSource {
 public:
  CPcmSource(std::shared_ptr<const std::vector<float>> pcm, DWORD rate, DWORD channels)
      : pcm_(std::move(pcm)), rate_(rate), channels_(channels) {}
  DWORD Rate() const override { return rate_; }
  DWORD Channels() const override { return channels_; }
  uint64_t Frames() const override { return pcm_->size() / channels_; }
  size_t Read(float* out, size_t frames) override {
    size_t left = Frames() > pos_ ? Frames() - pos_ : 0;
    size_t n = frames < left ? frames : left;
    const float* from = pcm_->data() + pos_ * channels_;
    for (size_t i = 0; i < n * channels_; ++i) out[i] = from[i];
    pos_ += n;
    return n;
  }
  bool Seek(uint64_t frame) override {
    if (frame > Frames()) return false;
    pos_ = frame;
    return true;
  }

 private:
  std::shared_ptr<const std::vector<float>> pcm_;
  DWORD rate_;
  DWORD channels_;
  uint64_t pos_ = 0;
};
