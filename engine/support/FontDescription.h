// The lines of a "[HGEFONT]" description file, parsed into what a bitmap font does with them,
// in file order. Pure text work; any thread.
#pragma once

#include <string>
#include <vector>

class FontDescription {
 public:
  struct Line {
    enum Kind { Bitmap, Char } kind;
    std::string image;  // Bitmap: the image path, the font file's folder before the name
    int code = 0;       // Char: 0-255
    int x = 0, y = 0, width = 0, height = 0, pre = 0, post = 0;
  };

  static constexpr size_t kMaxLine = 255;

  // False when the first line is not "[HGEFONT]"; lines that do not match are left out.
  bool Parse(const std::string& text, const std::string& fontFile);
  const std::vector<Line>& Lines() const { return lines_; }

  // The folder part of a file name: up to the last '\', else the last '/', else nothing.
  static std::string Folder(const std::string& file);

 private:
  bool ParseBitmap(const std::string& line, const std::string& folder, Line& out) const;
  static bool ParseChar(const std::string& line, Line& out);

  std::vector<Line> lines_;
};
