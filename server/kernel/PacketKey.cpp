/*
 * Finds the 16-byte packet key. A non-empty environment variable wins; otherwise the key file in
 * the program folder is searched for its first "Key=" line. Either text is used as raw bytes, and
 * the caller's buffer is written only on success.
 */
#include "PacketKey.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "module.h"

namespace {

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Folds ASCII letters only, independent of the locale. The length check comes first so that both
// indexes stay in range.
bool SameNameNoCase(const std::string& a, const char* b) {
  std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool ParsePacketKeyText(const std::string& fileText, std::string& keyText) {
  std::istringstream lines(fileText);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    // A UTF-8 byte order mark would otherwise become part of the first name and hide a key on line
    // one.
    if (first && line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
        static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF)
      line.erase(0, 3);
    first = false;
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#' || trimmed[0] == '[') continue;
    // Splits at the first equals sign, so "Key = a=b" gives "a=b".
    std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    if (!SameNameNoCase(Trim(trimmed.substr(0, equals)), "Key")) continue;
    // The first match ends the search even when its value is empty; PacketKeyFromText then refuses
    // the empty text.
    keyText = Trim(trimmed.substr(equals + 1));
    return true;
  }
  return false;
}

bool PacketKeyFromText(const std::string& keyText, BYTE key[16]) {
  if (keyText.empty()) return false;
  // Zeroed first to pad short text: 5 characters leave 11 zero bytes, while 20 characters lose
  // their last 4.
  std::memset(key, 0, 16);
  std::memcpy(key, keyText.data(), keyText.size() < 16 ? keyText.size() : 16);
  return true;
}

bool ReadPacketKey(BYTE key[16]) {
  // A variable set to nothing counts as unset. Its text is not trimmed, unlike a value from the
  // file.
  if (const char* value = std::getenv(kPacketKeyEnvironment); value != nullptr && value[0] != 0)
    return PacketKeyFromText(value, key);
  std::ifstream file(win32::ProgramFolder() + "/" + kPacketKeyFileName, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  std::string keyText;
  if (!ParsePacketKeyText(text.str(), keyText)) return false;
  bool ok = PacketKeyFromText(keyText, key);
  std::fill(keyText.begin(), keyText.end(), '\0');
  return ok;
}
