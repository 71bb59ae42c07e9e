/*
 * Reads and writes go straight to the ini file; nothing is cached, so a written value is seen by
 * the next read.
 */
#include "VolumeSettings.h"

#include <cstdlib>

#include "profile.h"
#include "text.h"

namespace {
constexpr const char16_t* kSection = u"Volume";
}

int VolumeSettings::ReadVolume(const char16_t* key) const {
  WCHAR text[64] = {};
  GetPrivateProfileStringW(kSection, key, u"100", text, 64, file_.c_str());
  // Only the leading number counts: "75.9" gives 75, and text without a number gives 0 instead of
  // the default 100.
  return static_cast<int>(std::strtod(win32::Utf16ToUtf8(text).c_str(), nullptr));
}

bool VolumeSettings::EffectOn() const { return GetPrivateProfileIntW(kSection, u"EffectOn", 1, file_.c_str()) != 0; }
bool VolumeSettings::SoundOn() const { return GetPrivateProfileIntW(kSection, u"SoundOn", 1, file_.c_str()) != 0; }

bool VolumeSettings::Write(const char16_t* key, int volume) const {
  const std::u16string text = win32::Utf8ToUtf16(std::to_string(volume));
  return WritePrivateProfileStringW(kSection, key, text.c_str(), file_.c_str()) != 0;
}

int VolumeSettings::VolumeFromSlider(double value) {
  if (value < 0) value = 0;
  if (value > 1) value = 1;
  // Clamped first, then truncated: 0.756 gives 75 and 1.2 gives 100.
  return static_cast<int>(value * 100.0);
}
