/*
 * Puts the engine's TrueType font behind the FontSprite interface and finds font files on disk.
 * CreateSystemFont turns a list of names into a path with FindFontFile and hands it to
 * CreateTypeFont, which loads it; either step failing gives null. Formatted printing goes through
 * the virtual Render, so it works for other FontSprite classes too.
 */
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "FontSprite.h"
#include "hgeTrueTypeFont.h"
#include "text.h"

namespace {

// A TrueType font on the engine's glyph cache.
class TypeFont final : public FontSprite {
 public:
  TypeFont(const char* file, float size) : font_(file, size) {}
  bool IsLoaded() const { return font_.IsLoaded(); }

  void Render(float x, float y, const WCHAR* text) override { font_.RenderText(x, y, text); }
  void RenderScaled(float x, float y, const WCHAR* text, float scale) override {
    font_.RenderTextScaled(x, y, text, scale);
  }
  void SetColor(DWORD colour, int vertex) override { font_.SetColor(colour, vertex); }
  DWORD GetColor(int vertex) override { return font_.GetColor(vertex); }
  // Either result pointer may be null, and null text is measured as an empty string.
  void MeasureText(int* width, int* height, const WCHAR* text) override {
    SIZE size{0, 0};
    font_.MeasureText(&size, text ? text : u"");
    if (width) *width = size.cx;
    if (height) *height = size.cy;
  }
  // Walks the text with a pen, giving each character a box as wide as itself plus the spacing
  // after it. With widths of 10 and a spacing of 2, x = 13 falls on the second character. A point
  // outside every box gives 0.
  WCHAR CharAtPoint(const WCHAR* text, int x, int y) override {
    if (!text || x < 0 || y < 0) return 0;
    const float line = font_.GetPixelSize() + font_.GetLineSpacing();
    float penX = 0, penY = 0;
    for (const WCHAR* c = text; *c; ++c) {
      if (*c == u'\n' || *c == u'\r') {
        penX = 0;
        penY += line;
        continue;
      }
      const float w = font_.CharWidth(*c) + font_.GetCharSpacing();
      if (x >= penX && x < penX + w && y >= penY && y < penY + line) return *c;
      penX += w;
    }
    return 0;
  }
  void SetCharSpacing(float value) override { font_.SetCharSpacing(value); }
  void SetLineSpacing(float value) override { font_.SetLineSpacing(value); }
  float GetCharSpacing() override { return font_.GetCharSpacing(); }
  float GetLineSpacing() override { return font_.GetLineSpacing(); }
  float GetPixelSize() override { return font_.GetPixelSize(); }
  void SetDepth(float z) override { font_.SetDepth(z); }
  float GetDepth() override { return font_.GetDepth(); }

 private:
  hgeTrueTypeFont font_;
};

const char* const kChineseFonts[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                     "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};

// Changes ASCII letters only; other bytes, such as those of UTF-8 names, stay as they are.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

void FontSprite::PrintFormat(float x, float y, const WCHAR* format, ...) {
  WCHAR buffer[10240];
  va_list args;
  va_start(args, format);
  // Text is limited to 10239 units, which leaves the last element for the terminator set below.
  FormatTextV(buffer, 10239, format, args);
  va_end(args);
  buffer[10239] = 0;
  Render(x, y, buffer);
}

FontSprite* CreateTypeFont(const char* file, float size) {
  if (!file || !*file) return nullptr;
  auto font = std::make_unique<TypeFont>(file, size);
  if (!font->IsLoaded()) return nullptr;
  // Ownership passes to the caller only here; a font that failed to load is deleted by its
  // unique_ptr.
  return font.release();
}

// The order of names is the order of preference: the whole folder tree is searched for the first
// before the second is tried. An empty environment variable counts as unset.
std::string FindFontFile(std::initializer_list<const char*> names) {
  namespace fs = std::filesystem;
  const char* setting = std::getenv("HALVIK_FONT_DIR");
  const fs::path folder = setting && *setting ? fs::path(setting) : fs::path("/usr/share/fonts/truetype");
  std::error_code error;
  for (const char* name : names) {
    const std::string wanted = Lower(name);
    // The error-code overloads keep a missing or unreadable folder from throwing. An error ends
    // the search for this name only, since the next iterator starts with a fresh result.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error) && Lower(it->path().filename().string()) == wanted)
        return it->path().string();
    }
  }
  // These are full paths, tried whatever folder was searched above.
  for (const char* fallback : kChineseFonts)
    if (fs::exists(fallback, error)) return fallback;
  return {};
}

FontSprite* CreateSystemFont(std::initializer_list<const char*> names, float size) {
  const std::string file = FindFontFile(names);
  return file.empty() ? nullptr : CreateTypeFont(file.c_str(), size);
}
