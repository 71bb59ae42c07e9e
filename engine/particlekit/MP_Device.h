// The kit's drawing device: the engine at the window's size. The kit draws through the
// engine's own quads. Made before and destroyed after the manager; engine's thread.
#pragma once

#include "HGE.h"

class MP_Device {
 public:
  MP_Device(int width, int height, HGE* hge) : width_(width), height_(height), hge_(hge) {}
  ~MP_Device() { Destroy(); }
  MP_Device(const MP_Device&) = delete;
  MP_Device& operator=(const MP_Device&) = delete;

  // Takes an engine reference; false without an engine.
  bool Create();
  void Destroy();
  bool IsCreated() const { return ref_ != nullptr; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

 private:
  int width_, height_;
  HGE* hge_;
  HGE* ref_ = nullptr;
};
