// Pieces of the frame that its games name but this frame leaves empty: no
// Direct2D engine, no Flash control, a virtual engine that does nothing.
#pragma once

#include "CBitImage.h"
#include "IUnknownEx.h"

inline constexpr GUID IID_IFlashControlSink{0x9D3F5E21, 0x41C7, 0x4B8A, {0x8E, 0x61, 0x2F, 0x0A, 0x7C, 0x95, 0xD4, 0x13}};

// Told when a Flash animation of the frame ends; this frame plays none.
class IFlashControlSink : public IUnknownEx {
 public:
  virtual void OnFlashControlNotify(DWORD event) = 0;

 protected:
  ~IFlashControlSink() = default;
};

class CD2DEngine {
 public:
  // This frame draws with its own canvas only.
  static CD2DEngine* GetD2DEngine() { return nullptr; }
};

class CVirtualEngine {};

class CBitImageEx : public CBitImage {};
