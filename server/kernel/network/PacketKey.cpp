/*
 * Turns a key text, from the environment or else the ini file, into 16 raw key bytes, and reports
 * false when neither gives any text.
 */
#include "PacketKey.h"

#include <cstdlib>
#include <cstring>

#include "module.h"
#include "profile.h"
#include "text.h"

bool PacketKeyFromText(const std::string& keyText, BYTE key[16]) {
  if (keyText.empty()) return false;
  std::memset(key, 0, 16);
  std::memcpy(key, keyText.data(), keyText.size() < 16 ? keyText.size() : 16);
  return true;
}

bool ReadPacketKey(BYTE key[16]) {
  // A variable that is set but empty counts as absent, so the file is still consulted.
  if (const char* value = std::getenv(kPacketKeyEnvironment); value != nullptr && value[0] != 0)
    return PacketKeyFromText(value, key);
  std::u16string path = win32::Utf8ToUtf16(win32::ProgramFolder() + "/" + kPacketKeyFileName);
  WCHAR text[64] = {};
  GetPrivateProfileStringW(u"Packet", u"Key", u"", text, DWORD(CountArray(text)), path.c_str());
  std::string keyText = win32::Utf16ToUtf8(text);
  bool ok = PacketKeyFromText(keyText, key);
  std::fill(keyText.begin(), keyText.end(), '\0');
  std::memset(text, 0, sizeof(text));
  return ok;
}
