/*
 * Keeps integer options in an INI file through the profile functions, working out the path afresh
 * on every call.
 */
#include "GameOptionProfile.h"

#include <sys/stat.h>

#include <cstdlib>

#include "profile.h"
#include "text.h"

std::string GameOptionProfile::Path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An unset or empty variable falls back to HOME, and an unset HOME to /tmp.
  std::string base = config && *config ? config : std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.config";
  ::mkdir(base.c_str(), 0700);
  base += "/HalvikGamePlatform";
  ::mkdir(base.c_str(), 0700);
  return base + "/Wendle.ini";
}

INT GameOptionProfile::GetInt(const WCHAR* key, INT defaultValue) {
  std::u16string path = win32::Utf8ToUtf16(Path());
  return static_cast<INT>(GetPrivateProfileIntW(u"GameOption", key, defaultValue, path.c_str()));
}

bool GameOptionProfile::WriteInt(const WCHAR* key, INT value) {
  std::u16string path = win32::Utf8ToUtf16(Path());
  // The longest INT, -2147483648, needs 11 characters and a terminator.
  WCHAR text[16];
  FormatText(text, u"%d", value);
  return WritePrivateProfileStringW(u"GameOption", key, text, path.c_str()) != FALSE;
}
