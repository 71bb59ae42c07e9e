#include "RoomFile.h"

#include <cctype>
#include <cstdio>

#include "profile.h"
#include "text.h"

std::string ModuleLibraryName(const WCHAR* serverDllName) {
  std::string name = win32::Utf16ToUtf8(serverDllName);
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".dll") name.resize(name.size() - 4);
  }
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) return {};
  return name;
}

namespace {

bool Put(const std::u16string& file, const char16_t* key, const std::u16string& value) {
  return WritePrivateProfileStringW(u"Room", key, value.c_str(), file.c_str()) != FALSE;
}

bool PutNumber(const std::u16string& file, const char16_t* key, long long value) {
  return Put(file, key, win32::Utf8ToUtf16(std::to_string(value)));
}

}  // namespace

bool WriteRoomFile(const tagModuleInitParameter& room, const std::string& path, std::string* error) {
  const tagOstrelOption& o = room.OstrelOption;
  const std::string module = ModuleLibraryName(room.OstrelAttrib.szServerDLLName);
  if (module.empty()) {
    if (error) *error = "the room's game module \"" + win32::Utf16ToUtf8(room.OstrelAttrib.szServerDLLName) +
                        "\" is not a library name";
    return false;
  }
  std::remove(path.c_str());
  const std::u16string file = win32::Utf8ToUtf16(path);
  bool ok = PutNumber(file, u"ServerID", o.wServerID) && Put(file, u"Name", o.szServerName) &&
            Put(file, u"Module", win32::Utf8ToUtf16(module)) && PutNumber(file, u"KindID", o.wKindID) &&
            PutNumber(file, u"RestrictScore", o.lRestrictScore) &&
            PutNumber(file, u"MinTableScore", o.lMinTableScore) &&
            PutNumber(file, u"MinEnterScore", o.lMinEnterScore) &&
            PutNumber(file, u"MaxEnterScore", o.lMaxEnterScore) && PutNumber(file, u"ServerRule", o.dwServerRule);
  if (ok && o.wTableCount != 0) ok = PutNumber(file, u"TableCount", o.wTableCount);
  if (ok && o.wMaxPlayer != 0) ok = PutNumber(file, u"MaxPlayer", o.wMaxPlayer);
  if (ok && o.lCellScore > 0) ok = PutNumber(file, u"CellScore", o.lCellScore);
  if (ok && o.wServerType != 0) ok = PutNumber(file, u"ServerType", o.wServerType);
  if (!ok && error) *error = "the room file " + path + " cannot be written";
  return ok;
}
