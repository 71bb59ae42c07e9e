/*
 * Each drawing or clip call becomes one line of text, kept in call order, and then goes on with
 * the same arguments to the next canvas when there is one. Measuring leaves no line: it only
 * answers, from the next canvas or from an estimate. The lines share small formatting helpers, so
 * a change to one of those changes the text that prefix searches and comparisons see.
 */
#include "CRecordingCanvas.h"

#include <cstdio>

#include "text.h"

namespace {

// Writes the size, not the right and bottom edges: left 10, top 20, right 50, bottom 60 gives
// "10,20 40x40".
std::string Box(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

std::string Colour(COLORREF c) {
  // Room for '#', six digits and the closing zero. Red sits in the low byte of a COLORREF, so
  // 0x000000FF prints as #FF0000.
  char text[8];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF), unsigned((c >> 16) & 0xFF));
  return text;
}

const char* ModeName(BlendMode mode) {
  switch (mode) {
    case BlendMode::Alpha: return "alpha";
    case BlendMode::ColourKey: return "key";
    case BlendMode::Copy: return "copy";
    case BlendMode::HalfTone: return "halftone";
  }
  return "?";
}

}  // namespace

std::vector<std::string> CRecordingCanvas::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  // An empty prefix matches every call; a call shorter than the prefix matches none.
  for (const std::string& call : m_Calls)
    if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
  return out;
}

void CRecordingCanvas::FillRect(const RECT& rect, COLORREF colour) {
  m_Calls.push_back("fill " + Box(rect) + " " + Colour(colour));
  if (m_pNext) m_pNext->FillRect(rect, colour);
}

void CRecordingCanvas::DrawImage(const FrameImage& image, const RECT& dst, const RECT& src, BlendMode mode,
                                 COLORREF key) {
  std::string line = "image " + image.GetName() + " " + Box(dst) + " from " + Box(src) + " " + ModeName(mode);
  // The key is written only where it has an effect, but it is handed on in every mode.
  if (mode == BlendMode::ColourKey) line.append(" ").append(Colour(key));
  m_Calls.push_back(line);
  if (m_pNext) m_pNext->DrawImage(image, dst, src, mode, key);
}

void CRecordingCanvas::DrawText(const std::u16string& text, const RECT& rect, UINT format, const FrameFont& font,
                                COLORREF colour) {
  char fmt[16];
  std::snprintf(fmt, sizeof(fmt), "0x%X", format);
  m_Calls.push_back("text '" + win32::Utf16ToUtf8(text) + "' " + Box(rect) + " " + Colour(colour) + " " +
                    win32::Utf16ToUtf8(font.face) + " " + std::to_string(font.height) + " fmt " + fmt);
  if (m_pNext) m_pNext->DrawText(text, rect, format, font, colour);
}

SIZE CRecordingCanvas::MeasureText(const std::u16string& text, const FrameFont& font) {
  if (m_pNext) return m_pNext->MeasureText(text, font);
  // Without real glyphs: half the height per character, the height per line.
  return SIZE{static_cast<LONG>(text.size()) * font.height / 2, font.height};
}

void CRecordingCanvas::SetClip(const RECT* rect) {
  m_Calls.push_back(rect ? "clip " + Box(*rect) : std::string("clip none"));
  if (m_pNext) m_pNext->SetClip(rect);
}

void CRecordingCanvas::ExcludeClip(const RECT& rect) {
  m_Calls.push_back("exclude " + Box(rect));
  if (m_pNext) m_pNext->ExcludeClip(rect);
}
