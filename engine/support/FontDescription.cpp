/*
 * Turns the text of a font description into a list of image and letter records. Parse cuts the
 * text into lines, checks the header and picks ParseBitmap or ParseChar by the opening word; both
 * walk their line with an index that the small helpers move forward. A record is filled in a local
 * value and kept only when its whole line parses, so a bad line leaves nothing behind.
 */
#include "FontDescription.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool StartsWith(const std::string& s, const char* word) { return s.rfind(word, 0) == 0; }

void SkipSpace(const std::string& s, size_t& i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
}

// " , %d": spaces, a comma, spaces, a decimal integer that fits an int
bool ReadNumber(const std::string& s, size_t& i, int& value) {
  SkipSpace(s, i);
  if (i >= s.size() || s[i] != ',') return false;
  ++i;
  SkipSpace(s, i);
  // i stays on the sign while j runs over the digits, so the sign can be looked at again below.
  size_t j = i;
  if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
  if (j >= s.size() || s[j] < '0' || s[j] > '9') return false;
  long long v = 0;
  for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) {
    v = v * 10 + (s[j] - '0');
    // Tested after each digit, so v cannot overflow however long the number is. The limit applies
    // before the sign: -2147483648 is refused too.
    if (v > INT_MAX) return false;
  }
  value = static_cast<int>(s[i] == '-' ? -v : v);
  i = j;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string FontDescription::Folder(const std::string& file) {
  size_t cut = file.rfind('\\');
  if (cut == std::string::npos) cut = file.rfind('/');
  return cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
}

bool FontDescription::Parse(const std::string& text, const std::string& fontFile) {
  lines_.clear();
  const std::string folder = Folder(fontFile);
  bool first = true;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    // a line longer than the reader's buffer is cut there
    std::string line = text.substr(i, std::min(end - i, kMaxLine));
    // Steps over one end character only; the '\n' of a "\r\n" pair then gives an empty line, which
    // is skipped.
    i = end + (end < text.size() ? 1 : 0);
    if (line.empty()) continue;
    if (first) {
      if (line != "[HGEFONT]") return false;
      first = false;
      continue;
    }
    Line parsed{};
    if (StartsWith(line, "Bitmap")) {
      if (ParseBitmap(line, folder, parsed)) lines_.push_back(std::move(parsed));
    } else if (StartsWith(line, "Char")) {
      if (ParseChar(line, parsed)) lines_.push_back(std::move(parsed));
    }
  }
  // Still true when the text held no line at all, so empty text fails.
  return !first;
}

bool FontDescription::ParseBitmap(const std::string& line, const std::string& folder, Line& out) const {
  size_t i = 6;  // after "Bitmap"
  SkipSpace(line, i);
  if (i >= line.size() || line[i] != '=') return false;
  ++i;
  SkipSpace(line, i);
  // The name ends at the first blank, so a file name with spaces is cut there.
  size_t end = i;
  while (end < line.size() && !IsSpace(line[end])) ++end;
  if (end == i) return false;
  out.kind = Line::Bitmap;
  out.image = folder + line.substr(i, end - i);
  return true;
}

bool FontDescription::ParseChar(const std::string& line, Line& out) {
  size_t i = line.find('=');
  if (i == std::string::npos) return false;
  ++i;
  SkipSpace(line, i);
  if (i < line.size() && line[i] == '"') {
    // The letter is taken by its position between the quotes, so a quote or a comma can itself be
    // the letter.
    if (i + 2 >= line.size() || line[i + 2] != '"') return false;
    out.code = static_cast<unsigned char>(line[i + 1]);
    i += 3;
  } else {
    int code = 0;
    for (int d; i < line.size() && (d = HexDigit(line[i])) >= 0; ++i) {
      // Two hex digits make a code: "4A" gives 4, then 4 * 16 + 10 = 74.
      code = code * 16 + d;
      if (code > 255) return false;  // beyond the 256 letters
    }
    out.code = code;
  }
  int* fields[] = {&out.x, &out.y, &out.width, &out.height, &out.pre, &out.post};
  for (int* field : fields)
    if (!ReadNumber(line, i, *field)) return false;
  out.kind = Line::Char;
  return true;
}
