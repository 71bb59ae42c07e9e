// Text drawing as the fish games' windows use it: a TrueType font behind an interface,
// so windows can be tested with a recording font. Engine thread only.
#pragma once

#include <initializer_list>
#include <string>

#include "types.h"

class FontSprite {
 public:
  virtual void Release() { delete this; }
  virtual void PrintFormat(float x, float y, const WCHAR* format, ...);
  virtual void Render(float x, float y, const WCHAR* text) = 0;
  virtual void RenderScaled(float x, float y, const WCHAR* text, float scale) = 0;
  virtual void SetColor(DWORD colour, int vertex = -1) = 0;
  virtual DWORD GetColor(int vertex = 0) = 0;
  virtual void MeasureText(int* width, int* height, const WCHAR* text) = 0;
  // The character under (x, y) of the text drawn at (0, 0), else 0.
  virtual WCHAR CharAtPoint(const WCHAR* text, int x, int y) = 0;
  virtual void SetCharSpacing(float value) = 0;
  virtual void SetLineSpacing(float value) = 0;
  virtual float GetCharSpacing() = 0;
  virtual float GetLineSpacing() = 0;
  virtual float GetPixelSize() = 0;
  virtual void SetDepth(float z) = 0;
  virtual float GetDepth() = 0;
  virtual ~FontSprite() = default;
};

// The font of the file (an engine path), or null when it cannot be opened.
FontSprite* CreateTypeFont(const char* file, float size);

// The first of `names` found in the font folder, without regard to case; else the
// installed Chinese font; else "". The folder is $HALVIK_FONT_DIR, else the system's.
std::string FindFontFile(std::initializer_list<const char*> names);

// FindFontFile + CreateTypeFont.
FontSprite* CreateSystemFont(std::initializer_list<const char*> names, float size);
