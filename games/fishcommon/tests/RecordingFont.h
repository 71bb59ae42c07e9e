// A font for tests of what the fish games write.
#pragma once

#include <string>
#include <vector>

#include "FontSprite.h"

// Measures every character 10 x 20 and records what it draws.
class RecordingFont final : public FontSprite {
 public:
  struct Draw {
    float x, y;
    std::u16string text;
  };
  // Not owned: the test's vector must outlive the font, and its entries stay readable through the
  // test's own variable.
  std::vector<Draw>* draws;
  explicit RecordingFont(std::vector<Draw>* out) : draws(out) {}
  // The text is copied into the entry, so the caller may reuse its buffer afterwards.
  void Render(float x, float y, const WCHAR* text) override { draws->push_back({x, y, text}); }
  // The scale is dropped, so a scaled drawing looks the same as a plain one in the record.
  void RenderScaled(float x, float y, const WCHAR* text, float) override { draws->push_back({x, y, text}); }
  void SetColor(DWORD, int) override {}
  DWORD GetColor(int) override { return 0; }
  // A line feed counts as one more character and adds no height: "ab" measures 20 x 20.
  void MeasureText(int* w, int* h, const WCHAR* text) override {
    *w = static_cast<int>(std::u16string(text).size()) * 10;
    *h = 20;
  }
  WCHAR CharAtPoint(const WCHAR*, int, int) override { return 0; }
  void SetCharSpacing(float) override {}
  void SetLineSpacing(float) override {}
  float GetCharSpacing() override { return 0; }
  float GetLineSpacing() override { return 0; }
  float GetPixelSize() override { return 20; }
  void SetDepth(float) override {}
  float GetDepth() override { return 0.1f; }
};
