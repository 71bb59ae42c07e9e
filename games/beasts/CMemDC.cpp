/*
 * Collects drawing in a picture at least one pixel each way and copies it to the target, if there
 * is one, on destruction.
 */
#include "CMemDC.h"

#include <algorithm>

CMemDCBuffer::CMemDCBuffer(const RECT& rect) {
  image.Create(std::max<int>(rect.right - rect.left, 1), std::max<int>(rect.bottom - rect.top, 1), RGB(0, 0, 0), "memdc");
  canvas = std::make_unique<CPainterCanvas>(image);
}

CMemDC::CMemDC(CDC* target, const RECT& rect)
    : CMemDCBuffer(rect), CDC(canvas.get()), m_pTarget(target), m_Rect(rect) {
  // With a rectangle whose left is 100, x = 100 lands on picture column 0.
  SetViewportOrg(-rect.left, -rect.top);
}

CMemDC::~CMemDC() {
  canvas.reset();  // the painting ends before the copy
  if (m_pTarget)
    m_pTarget->DrawImage(image, m_Rect.left, m_Rect.top, m_Rect.right - m_Rect.left, m_Rect.bottom - m_Rect.top, 0, 0,
                         BlendMode::Copy);
}
