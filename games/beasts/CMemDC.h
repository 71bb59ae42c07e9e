// A device context that draws into an off-screen picture of the rectangle (in
// the target's coordinates) and copies it to the target when it goes.
#pragma once

#include <memory>

#include "CDC.h"
#include "CPainterCanvas.h"
#include "FrameImage.h"

// The picture and its canvas, made before the device context that uses them.
struct CMemDCBuffer {
  explicit CMemDCBuffer(const RECT& rect);
  FrameImage image;
  std::unique_ptr<CPainterCanvas> canvas;
};

class CMemDC : private CMemDCBuffer, public CDC {
 public:
  CMemDC(CDC* target, const RECT& rect);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

 private:
  CDC* m_pTarget;
  RECT m_Rect;
};
