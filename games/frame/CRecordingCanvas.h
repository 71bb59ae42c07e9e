// A canvas that writes each call down as a line of text, for tests, and hands
// it on to another canvas when given one:
//   "fill 0,0 40x20 #RRGGBB"
//   "image NAME 10,20 40x40 from 0,0 40x40 alpha"
//   "text 'words' 5,5 100x20 #RRGGBB face 12 fmt 0x25"
//   "clip 0,0 10x10" / "clip none" / "exclude 0,0 10x10"
// Threads: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "DrawCanvas.h"

class CRecordingCanvas final : public IDrawCanvas {
 public:
  explicit CRecordingCanvas(IDrawCanvas* next = nullptr) : m_pNext(next) {}

  void SetNext(IDrawCanvas* next) { m_pNext = next; }
  const std::vector<std::string>& Calls() const { return m_Calls; }
  void Clear() { m_Calls.clear(); }
  // The calls that start with the prefix.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

  void FillRect(const RECT& rect, COLORREF colour) override;
  void DrawImage(const FrameImage& image, const RECT& dst, const RECT& src, BlendMode mode, COLORREF key) override;
  void DrawText(const std::u16string& text, const RECT& rect, UINT format, const FrameFont& font,
                COLORREF colour) override;
  SIZE MeasureText(const std::u16string& text, const FrameFont& font) override;
  void SetClip(const RECT* rect) override;
  void ExcludeClip(const RECT& rect) override;

 private:
  IDrawCanvas* m_pNext;
  std::vector<std::string> m_Calls;
};
