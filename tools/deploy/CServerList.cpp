/*
 * Keeps a list of servers in memory and exchanges it with a profile file. The ServerInfo section
 * holds the count and the encrypted names under numbered keys; address and domain lie in a section
 * named by the MD5 of the plain name, so Load must decrypt a name before it can find the rest. The
 * editing methods set m_modified when they change something, and Load and a successful Save clear
 * it.
 */
#include "CServerList.h"

#include <filesystem>
#include <system_error>

#include "StringTools.h"
#include "profile.h"
#include "text.h"

namespace brannock {
namespace {

constexpr DWORD kValueSize = 260;
constexpr const WCHAR* kGlobalInfo = u"GlobalInfo";
constexpr const WCHAR* kServerInfo = u"ServerInfo";

// A missing key gives the empty text. A value longer than 259 characters is cut, since the last
// place holds the terminating zero.
std::u16string ReadValue(const std::u16string& section, const WCHAR* key, const std::u16string& path) {
  WCHAR value[kValueSize] = {};
  GetPrivateProfileStringW(section.c_str(), key, u"", value, kValueSize, path.c_str());
  return value;
}

std::u16string ItemKey(int number) { return FormatString(u"ItemDescribe%d", number); }

// Four dotted parts of one to three digits, each 0 to 255.
bool IsDottedAddress(std::u16string_view text, int parts[4]) {
  std::size_t pos = 0;
  for (int k = 0; k < 4; ++k) {
    std::size_t digits = 0;
    int value = 0;
    // Takes up to four digits so that a fourth one is seen and refused, while value stays at 9999
    // or less and cannot overflow. 0192 is refused for its length, 256 for its value.
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && digits < 4) {
      value = value * 10 + (text[pos++] - u'0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    parts[k] = value;
    if (k < 3) {
      if (pos >= text.size() || text[pos] != u'.') return false;
      ++pos;
    }
  }
  return pos == text.size();
}

}  // namespace

void CServerList::Append(const tagServer& server) {
  m_servers.push_back(server);
  m_modified = true;
}

bool CServerList::Replace(int index, const tagServer& server) {
  if (index < 0 || index >= GetCount()) return false;
  m_servers[std::size_t(index)] = server;
  m_modified = true;
  return true;
}

bool CServerList::Remove(int index) {
  if (index < 0 || index >= GetCount()) return false;
  m_servers.erase(m_servers.begin() + index);
  m_modified = true;
  return true;
}

bool CServerList::MoveUp(int index) {
  if (index <= 0 || index >= GetCount()) return false;
  std::swap(m_servers[std::size_t(index)], m_servers[std::size_t(index) - 1]);
  m_modified = true;
  return true;
}

bool CServerList::MoveDown(int index) {
  if (index < 0 || index + 1 >= GetCount()) return false;
  std::swap(m_servers[std::size_t(index)], m_servers[std::size_t(index) + 1]);
  m_modified = true;
  return true;
}

void CServerList::RemoveAll() {
  // Clearing an empty list changes nothing, so the flag keeps its value.
  if (!m_servers.empty()) m_modified = true;
  m_servers.clear();
}

void CServerList::Load(const std::u16string& path, IToolPrompt& prompt) {
  m_servers.clear();
  // The count as the client reads it: a 16-bit number.
  const INT declared = INT(GetPrivateProfileIntW(kServerInfo, u"ItemCount", 0, path.c_str()));
  INT count = declared;
  if (count < 0) count = 0;
  if (count > 0xFFFF) count = 0xFFFF;
  // Only the servers the file names are loaded; a count past them is told, not filled
  // with empty servers.
  const std::vector<bool> named = win32::NumberedKeys(kServerInfo, u"ItemDescribe", count, path.c_str());
  int skipped = 0;
  // Keys count from 1 and gaps are closed: with ItemCount 5 and only 1, 2 and 4 named, the list
  // gets 3 servers, skipped is 2, and the next Save numbers them 1 to 3.
  for (int i = 1; i <= count; ++i) {
    if (!named[std::size_t(i)]) {
      ++skipped;
      continue;
    }
    tagServer server;
    server.strServerName = XorDecryptText(ReadValue(kServerInfo, ItemKey(i).c_str(), path), prompt);
    std::u16string section = MD5Text(server.strServerName);
    server.strServerAddr = NumberToIP(ReadValue(section, u"ServerAddr", path));
    server.strServerDomain = XorDecryptText(ReadValue(section, u"ServerDomain", path), prompt);
    m_servers.push_back(std::move(server));
  }
  m_modified = false;
  if (skipped > 0)
    prompt.Message(FormatString(u"服务器列表记录了%d个服务器，文件中只有%d个服务器的名称，其余%d个已跳过：", declared,
                                GetCount(), skipped) +
                       path,
                   u"服务器列表不完整", IToolPrompt::Icon::Warning);
}

bool CServerList::Save(const std::u16string& path, IToolPrompt& prompt) {
  bool ok = true;
  auto write = [&](const std::u16string& section, const std::u16string& key, const std::u16string& value) {
    // After the first failure the remaining writes are skipped, but what was written before stays
    // in the file. Save then leaves m_modified as it was, so changes still count as unsaved.
    if (ok && !WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str())) ok = false;
  };
  std::u16string first = m_servers.empty() ? std::u16string() : XorEncryptText(m_servers.front().strServerName, prompt);
  write(kGlobalInfo, u"LastServerName", first);
  // An empty list is written as such, so deleting every server is kept.
  write(kServerInfo, u"ItemCount", FormatString(u"%d", GetCount()));
  // Old keys beyond the new count are not removed; ItemCount is what ends the list for Load.
  for (int i = 0; i < GetCount(); ++i) {
    const tagServer& server = m_servers[std::size_t(i)];
    write(kServerInfo, ItemKey(i + 1), XorEncryptText(server.strServerName, prompt));
    std::u16string section = MD5Text(server.strServerName);
    write(section, u"ServerAddr", IPToNumber(server.strServerAddr));
    write(section, u"ServerDomain", XorEncryptText(server.strServerDomain, prompt));
  }
  if (!ok) {
    prompt.Message(u"服务器列表保存失败，无法写入文件：" + path, u"", IToolPrompt::Icon::Error);
    return false;
  }
  m_modified = false;
  return true;
}

std::u16string CServerList::CheckServer(const tagServer& server) {
  if (server.strServerName.size() > kMaxText) return u"服务器名称不能超过31个字符";
  if (server.strServerDomain.size() > kMaxText) return u"服务器域名不能超过31个字符";
  if (!server.strServerAddr.empty()) {
    int parts[4];
    // The client reads 0 and 255.255.255.255 as "no address".
    if (!IsDottedAddress(server.strServerAddr, parts) || (parts[0] | parts[1] | parts[2] | parts[3]) == 0 ||
        (parts[0] & parts[1] & parts[2] & parts[3]) == 255)
      return u"服务器地址应为四段0到255的数字，例如 192.168.1.1";
  }
  if (server.strServerAddr.empty() && server.strServerDomain.empty()) return u"请输入服务器地址或服务器域名";
  return {};
}

std::u16string CServerList::LocateFile(const std::u16string& folder) {
  std::filesystem::path dir(win32::Utf16ToUtf8(folder));
  std::error_code error;
  std::filesystem::path exact = dir / win32::Utf16ToUtf8(kFileName);
  if (std::filesystem::is_regular_file(exact, error)) return win32::Utf8ToUtf16(exact.string());
  std::u16string wanted(kFileName);
  // On a case-sensitive file system the exact name misses a file spelled in other case, so the
  // folder is searched with a comparison that ignores case. The empty text comes back when nothing
  // matches or the folder cannot be opened.
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::u16string name = win32::Utf8ToUtf16(it->path().filename().string());
    if (lstrcmpiW(name.c_str(), wanted.c_str()) == 0 && it->is_regular_file(error))
      return win32::Utf8ToUtf16(it->path().string());
  }
  return {};
}

}  // namespace brannock
