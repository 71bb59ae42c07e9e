/*
 * Reads and writes the ini file's values. Numbers pass through the text calls, which convert
 * between the engine's GBK and the UTF-16 of the profile functions. With no ini file set, writes
 * do nothing and reads give the default.
 */
#include "HGE_Impl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HGE_ImplText.h"
#include "profile.h"

using namespace hgeimpl;

// ---- settings file ----

std::u16string HGE_Impl::IniPath() const { return FromGbk(iniFile_); }

void HGE_Impl::Config_WriteText(const char* section, const char* name, const char* value) {
  if (!iniFile_[0]) return;
  std::u16string v = FromGbk(value);
  // FromGbk makes an empty string of null, so value itself is tested: null removes the key, while
  // "" stores an empty value.
  WritePrivateProfileStringW(FromGbk(section).c_str(), FromGbk(name).c_str(), value ? v.c_str() : nullptr,
                             IniPath().c_str());
}

void HGE_Impl::Config_WriteInt(const char* section, const char* name, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d", value);
  Config_WriteText(section, name, text);
}

void HGE_Impl::Config_WriteFloat(const char* section, const char* name, float value) {
  char text[64];
  // Six decimals are kept: 0.1234567 is stored as 0.123457.
  std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
  Config_WriteText(section, name, text);
}

// The result lies in iniString_, which the next read overwrites, number reads included; copy it to
// keep it.
char* HGE_Impl::Config_ReadText(const char* section, const char* name, const char* def_val) {
  if (!iniFile_[0]) {
    CopyCut(iniString_, sizeof(iniString_), def_val);
    return iniString_;
  }
  char16_t buffer[256] = {};
  GetPrivateProfileStringW(FromGbk(section).c_str(), FromGbk(name).c_str(), FromGbk(def_val).c_str(), buffer, 256,
                           IniPath().c_str());
  std::string gbk = win32::Utf16ToGbk(buffer);
  // Cut on a whole character: a GBK lead byte is never left alone at the end.
  size_t keep = 0;
  for (size_t i = 0; i < gbk.size();) {
    size_t len = static_cast<unsigned char>(gbk[i]) >= 0x81 ? 2 : 1;
    if (i + len > sizeof(iniString_) - 1) break;
    i += len;
    keep = i;
  }
  std::memcpy(iniString_, gbk.data(), keep);
  iniString_[keep] = 0;
  return iniString_;
}

int HGE_Impl::Config_ReadInt(const char* section, const char* name, int def_val) {
  if (!iniFile_[0]) return def_val;
  const char* text = Config_ReadText(section, name, "");
  // A missing or empty value gives the default, but text that isn't a number gives 0.
  return text[0] ? std::atoi(text) : def_val;
}

float HGE_Impl::Config_ReadFloat(const char* section, const char* name, float def_val) {
  if (!iniFile_[0]) return def_val;
  const char* text = Config_ReadText(section, name, "");
  return text[0] ? static_cast<float>(std::atof(text)) : def_val;
}
