/*
 * Converts whole files between their bytes on disk and text in memory, changing line ends on the
 * byte side of the code page conversion. That works because no second byte of a code page 936
 * character equals CR or LF.
 */
#include "KitTextFile.h"

#include "AtomicFile.h"
#include "text.h"

namespace brannock {

bool ReadTextFile(const std::filesystem::path& path, std::u16string& text) {
  std::string bytes;
  if (win32::ReadWholeFile(path.string(), bytes) != win32::FileRead::Ok) return false;
  std::string lines;
  lines.reserve(bytes.size() + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays in the text.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    lines.push_back(bytes[i]);
  }
  if (!lines.empty() && lines.back() != '\n') lines.push_back('\n');
  text = win32::GbkToUtf16(lines);
  return true;
}

bool WriteTextFile(const std::u16string& text, const std::filesystem::path& path) {
  std::string bytes = win32::Utf16ToGbk(text);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    // A CR already standing before the "\n" would be doubled, so the text must hold bare "\n".
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return win32::ReplaceFile(path.string(), out);
}

std::u16string ShownPath(const std::filesystem::path& path) { return win32::Utf8ToUtf16(path.string()); }

}  // namespace brannock
