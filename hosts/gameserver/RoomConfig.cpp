#include "RoomConfig.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "profile.h"
#include "text.h"

RoomConfig::RoomConfig() {
  std::memset(&option, 0, sizeof option);
  option.wKindID = 9001;
  option.wServerID = 1;
  option.lCellScore = 10;
  option.wTableCount = 4;
  option.wMaxPlayer = 400;
  option.wServerType = GAME_GENRE_GOLD;
  option.dwServerRule = SR_ALLOW_ANDROID_ATTEND;
  CopyText(option.szServerName, u"骰子桌");
}

namespace {

class Reader {
 public:
  Reader(const std::string& path) : path_(win32::Utf8ToUtf16(path)) {}

  bool Text(const char16_t* section, const char16_t* key, std::u16string& value) {
    WCHAR buffer[256] = {};
    GetPrivateProfileStringW(section, key, u"\x01", buffer, 256, path_.c_str());
    if (buffer[0] == 1 && buffer[1] == 0) return false;
    value = buffer;
    return true;
  }

  // The section's "key=value" lines.
  std::vector<std::u16string> Lines(const char16_t* section) {
    std::vector<WCHAR> buffer(16384);
    const DWORD n = GetPrivateProfileSectionW(section, buffer.data(), static_cast<DWORD>(buffer.size()), path_.c_str());
    std::vector<std::u16string> lines;
    for (DWORD at = 0; at < n && buffer[at] != 0; at += static_cast<DWORD>(lines.back().size()) + 1)
      lines.emplace_back(buffer.data() + at);
    return lines;
  }

  // A decimal or 0x-hexadecimal number within [low, high]; absent keys keep the value.
  template <typename T>
  bool Number(const char16_t* section, const char16_t* key, T& value, long long low, long long high,
              std::string& error) {
    std::u16string text;
    if (!Text(section, key, text)) return true;
    std::string s = win32::Utf16ToUtf8(text);
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(s.c_str(), &end, 0);
    if (s.empty() || end == s.c_str() || *end != 0 || errno != 0 || n < low || n > high) {
      error = "[" + win32::Utf16ToUtf8(section) + "] " + win32::Utf16ToUtf8(key) + "=" + s + " is not a number in " +
              std::to_string(low) + ".." + std::to_string(high);
      return false;
    }
    value = static_cast<T>(n);
    return true;
  }

 private:
  std::u16string path_;
};

}  // namespace

bool LoadRoomConfig(const std::string& path, RoomConfig& config, std::string& error) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "cannot read the room file " + path;
    return false;
  }
  Reader r(path);
  tagOstrelOption& o = config.option;
  RobotPlan& p = config.robots;
  const long long kDword = 0xFFFFFFFFLL, kScore = 1'000'000'000'000LL;
  bool ok = r.Number(u"Room", u"ServerID", o.wServerID, 1, 0xFFFF, error) &&
            r.Number(u"Room", u"KindID", o.wKindID, 0, 0xFFFF, error) &&
            r.Number(u"Room", u"TableCount", o.wTableCount, 1, 512, error) &&
            r.Number(u"Room", u"MaxPlayer", o.wMaxPlayer, 1, 0xFFFF, error) &&
            r.Number(u"Room", u"CellScore", o.lCellScore, 1, 0x7FFFFFFF, error) &&
            r.Number(u"Room", u"RestrictScore", o.lRestrictScore, 0, kScore, error) &&
            r.Number(u"Room", u"MinTableScore", o.lMinTableScore, 0, kScore, error) &&
            r.Number(u"Room", u"MinEnterScore", o.lMinEnterScore, 0, kScore, error) &&
            r.Number(u"Room", u"MaxEnterScore", o.lMaxEnterScore, 0, kScore, error) &&
            r.Number(u"Room", u"ServerType", o.wServerType, 1, 0xFFFF, error) &&
            r.Number(u"Room", u"ServerRule", o.dwServerRule, 0, kDword, error) &&
            r.Number(u"Robots", u"Count", p.wCount, 0, 512, error) &&
            r.Number(u"Robots", u"Score", p.lScore, 0, kScore, error) &&
            r.Number(u"Robots", u"HourMask", p.dwHourMask, 0, 0xFFFFFF, error) &&
            r.Number(u"Robots", u"MinStay", p.dwMinStay, 0, kDword, error) &&
            r.Number(u"Robots", u"MaxStay", p.dwMaxStay, 0, kDword, error) &&
            r.Number(u"Robots", u"MinRounds", p.dwMinRounds, 0, kDword, error) &&
            r.Number(u"Robots", u"MaxRounds", p.dwMaxRounds, 0, kDword, error) &&
            r.Number(u"Robots", u"ServiceMode", p.dwServiceMode, 0, 7, error) &&
            r.Number(u"Robots", u"SeatSeconds", p.dwSeatSeconds, 1, 3600, error) &&
            r.Number(u"Guests", u"Count", config.guests.wCount, 0, 512, error) &&
            r.Number(u"Guests", u"FirstUserID", config.guests.dwFirstUserID, 1, 999000, error) &&
            r.Number(u"Guests", u"Score", config.guests.lScore, 0, kScore, error);
  if (!ok) return false;
  // The module's own rules: the [Module] section's lines as text, one "key=value\n" each.
  std::string rules;
  for (const std::u16string& line : r.Lines(u"Module")) rules += win32::Utf16ToUtf8(line) + "\n";
  if (rules.size() >= sizeof o.cbCustomRule) {
    error = "[Module] holds " + std::to_string(rules.size()) + " bytes of rules, more than " +
            std::to_string(sizeof o.cbCustomRule - 1);
    return false;
  }
  std::memset(o.cbCustomRule, 0, sizeof o.cbCustomRule);
  std::memcpy(o.cbCustomRule, rules.data(), rules.size());
  std::u16string text;
  if (r.Text(u"Room", u"Name", text)) CopyText(o.szServerName, text);
  if (r.Text(u"Room", u"Module", text)) {
    config.moduleName = win32::Utf16ToUtf8(text);
    // A library name only: the module is loaded from the program's own folder.
    if (config.moduleName.empty() || config.moduleName.find('/') != std::string::npos ||
        config.moduleName.find("..") != std::string::npos) {
      error = "[Room] Module=" + config.moduleName + " is not a library name";
      return false;
    }
  }
  if (p.dwMinStay != 0 && p.dwMaxStay != 0 && p.dwMinStay > p.dwMaxStay) {
    error = "[Robots] MinStay=" + std::to_string(p.dwMinStay) + " is above MaxStay=" + std::to_string(p.dwMaxStay);
    return false;
  }
  if (p.dwMinRounds != 0 && p.dwMaxRounds != 0 && p.dwMinRounds > p.dwMaxRounds) {
    error = "[Robots] MinRounds=" + std::to_string(p.dwMinRounds) + " is above MaxRounds=" +
            std::to_string(p.dwMaxRounds);
    return false;
  }
  if (o.lMaxEnterScore != 0 && o.lMaxEnterScore < o.lMinEnterScore) {
    error = "[Room] MaxEnterScore is below MinEnterScore";
    return false;
  }
  return true;
}
