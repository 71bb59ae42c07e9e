/*
 * Reads and writes the server list and the installation file as profile files. The named getters
 * and setters only choose section, key and file; the work is done by four primitives, which build
 * the path anew through FilePath on each call. Texts pass through CVoskEncrypt on the way in and
 * out, while numbers are stored plainly. A server's details lie in a section named by the MD5 of
 * its name, so a name from the list leads straight to GetServerItemInfo.
 */
#include "CGlobalServer.h"

#include <cstring>

#include "CVoskEncrypt.h"
#include "CVoskService.h"
#include "profile.h"
#include "text.h"

CGlobalServer::CGlobalServer() : m_szDirectory{} {}

// A null folder is the same as the default constructor: the program's folder is used.
CGlobalServer::CGlobalServer(LPCTSTR pszDirectory) : m_szDirectory{} {
  if (pszDirectory != nullptr) CopyText(m_szDirectory, pszDirectory);
}

bool CGlobalServer::FilePath(LPCTSTR pszFileName, TCHAR (&szPath)[260]) const {
  if (pszFileName == nullptr) return false;
  TCHAR szDirectory[260] = {};
  if (m_szDirectory[0] != 0)
    CopyText(szDirectory, m_szDirectory);
  else
    CVoskService::GetWorkDirectory(szDirectory, WORD(CountArray(szDirectory)));
  // FormatText reports a path that does not fit as a negative number; callers then give up before
  // touching a file, so a cut path is never opened.
  return FormatText(szPath, u"%s\\%s", szDirectory, pszFileName) >= 0;
}

void CGlobalServer::ReadFileString(LPCTSTR pszSection, LPCTSTR pszKey, LPTSTR pszBuffer, WORD wBufferCount,
                                   LPCTSTR pszFileName) {
  if (pszBuffer == nullptr || wBufferCount == 0) return;
  // Emptied before anything can fail, so a caller who ignores errors still finds a terminated
  // text.
  pszBuffer[0] = 0;
  TCHAR szPath[260];
  if (!FilePath(pszFileName, szPath)) return;
  TCHAR szRaw[512] = {};
  GetPrivateProfileStringW(pszSection, pszKey, u"", szRaw, DWORD(CountArray(szRaw)), szPath);
  CVoskEncrypt::XorCrevasse(szRaw, pszBuffer, wBufferCount);
}

// The value travels as UINT, negative ones included, and callers that need the sign cast back to
// INT. A path that cannot be built gives the default, like a missing key.
UINT CGlobalServer::ReadFileValue(LPCTSTR pszSection, LPCTSTR pszKey, INT nDefault, LPCTSTR pszFileName) {
  TCHAR szPath[260];
  if (!FilePath(pszFileName, szPath)) return UINT(nDefault);
  return GetPrivateProfileIntW(pszSection, pszKey, nDefault, szPath);
}

bool CGlobalServer::WriteFileString(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszString, LPCTSTR pszFileName) {
  TCHAR szPath[260];
  if (!FilePath(pszFileName, szPath)) return false;
  TCHAR szEncrypt[513] = {};
  // Encoding comes before writing, so a text that cannot be encoded leaves the stored value as it
  // was.
  if (!CVoskEncrypt::XorEncrypt(pszString, szEncrypt, WORD(CountArray(szEncrypt)))) return false;
  return WritePrivateProfileStringW(pszSection, pszKey, szEncrypt, szPath) != FALSE;
}

bool CGlobalServer::WriteFileValue(LPCTSTR pszSection, LPCTSTR pszKey, INT nValue, LPCTSTR pszFileName) {
  TCHAR szPath[260];
  if (!FilePath(pszFileName, szPath)) return false;
  // Room enough for the longest value, "-2147483648", which needs 12 characters with its
  // terminator.
  TCHAR szValue[16];
  FormatText(szValue, u"%d", nValue);
  return WritePrivateProfileStringW(pszSection, pszKey, szValue, szPath) != FALSE;
}

void CGlobalServer::GetLastServerName(TCHAR szLastServer[32]) {
  ReadFileString(u"GlobalInfo", u"LastServerName", szLastServer, 32, kServerInfoFile);
}

bool CGlobalServer::SetLastServerName(LPCTSTR pszLastServer) {
  return WriteFileString(u"GlobalInfo", u"LastServerName", pszLastServer, kServerInfoFile);
}

// Writes the entry in the form GetServerItemInfo reads, so passing the name from GetLastServerName
// to it finds this address and port. ServerDomain is not written, so one already in the section
// stays.
bool CGlobalServer::SetLastServerName(DWORD dwServerAddr, WORD wServerPort) {
  static constexpr const TCHAR* kLastServer = u"LastServer";
  TCHAR szSection[33];
  CVoskEncrypt::MD5Encrypt(kLastServer, szSection);
  bool ok = WriteFileString(u"GlobalInfo", u"LastServerName", kLastServer, kServerInfoFile);
  // The write stands before "&& ok" so that it runs even after an earlier one failed. Nothing is
  // rolled back: false can mean that part of the entry was stored.
  ok = WriteFileValue(szSection, u"ServerPort", wServerPort, kServerInfoFile) && ok;
  // Addresses with the top bit set are stored as negative numbers: 0xC0A80001 becomes -1062731775.
  ok = WriteFileValue(szSection, u"ServerAddr", INT(dwServerAddr), kServerInfoFile) && ok;
  return ok;
}

// Despite its key, "LastServerNameEx" holds this flag text and no server name.
void CGlobalServer::GetIsRecordMachineID(TCHAR szFlag[33]) {
  ReadFileString(u"GlobalInfo", u"LastServerNameEx", szFlag, 33, kServerInfoFile);
}

bool CGlobalServer::SetIsRecordMachineID(LPCTSTR pszFlag) {
  return WriteFileString(u"GlobalInfo", u"LastServerNameEx", pszFlag, kServerInfoFile);
}

void CGlobalServer::GetClientUpdateURL(TCHAR szUpdateURL[32]) {
  ReadFileString(u"GlobalInfo", u"UpdateURL", szUpdateURL, 32, kServerInfoFile);
}

void CGlobalServer::GetClientUpdateIP(TCHAR szUpdateIP[32]) {
  ReadFileString(u"GlobalInfo", u"UpdateIP", szUpdateIP, 32, kServerInfoFile);
}

void CGlobalServer::GetIPServer(TCHAR szIPServer[32]) {
  ReadFileString(u"GlobalInfo", u"IPServer", szIPServer, 32, kServerInfoFile);
}

WORD CGlobalServer::GetItemCount() { return WORD(ReadFileValue(u"ServerInfo", u"ItemCount", 0, kServerInfoFile)); }

void CGlobalServer::GetServerItemName(WORD wIndex, TCHAR szServerName[32]) {
  TCHAR szKey[32];
  // Keys count from 1 while the index counts from 0: index 0 reads "ItemDescribe1".
  FormatText(szKey, u"ItemDescribe%d", int(wIndex) + 1);
  ReadFileString(u"ServerInfo", szKey, szServerName, 32, kServerInfoFile);
}

std::vector<std::u16string> CGlobalServer::GetServerItemNames(WORD& wSkipped) {
  const WORD count = GetItemCount();
  std::vector<std::u16string> names;
  // Set before the early return, so an unusable path reports all entries as skipped.
  wSkipped = count;
  TCHAR szPath[260];
  if (count == 0 || !FilePath(kServerInfoFile, szPath)) return names;
  // Only the numbered names the file has are read.
  const std::vector<bool> held = win32::NumberedKeys(u"ServerInfo", u"ItemDescribe", count, szPath);
  // held is indexed by entry number, hence the start at 1. The counter is wider than WORD because
  // a WORD could not pass a count of 65535 and the loop would not end.
  for (std::size_t i = 1; i <= count; ++i) {
    if (!held[i]) continue;
    TCHAR szName[32] = {};
    GetServerItemName(WORD(i - 1), szName);
    if (szName[0] != 0) names.emplace_back(szName);
  }
  // With a count of 5, number 3 missing and number 4 unreadable, three names are returned and
  // wSkipped is 2. At most one name is added per number, so the difference cannot go below 0.
  wSkipped = WORD(count - names.size());
  return names;
}

bool CGlobalServer::GetServerItemInfo(LPCTSTR pszServerName, tagServerItem& ServerItem) {
  // The defaults go in first, so the record is usable even when the call returns false.
  ServerItem.wServerPort = kDefaultServerPort;
  ServerItem.dwServerAddr = kNoServerAddr;
  ServerItem.szServerDomain[0] = 0;
  if (pszServerName == nullptr || pszServerName[0] == 0) return false;

  TCHAR szSection[33];
  CVoskEncrypt::MD5Encrypt(pszServerName, szSection);
  ServerItem.wServerPort = WORD(ReadFileValue(szSection, u"ServerPort", kDefaultServerPort, kServerInfoFile));
  DWORD dwServerAddr = ReadFileValue(szSection, u"ServerAddr", INT(kNoServerAddr), kServerInfoFile);
  // A stored 0 counts as no address, the same as a missing key.
  ServerItem.dwServerAddr = dwServerAddr == 0 ? kNoServerAddr : dwServerAddr;
  // The record is packed: read the text into an aligned buffer first.
  TCHAR szDomain[32];
  ReadFileString(szSection, u"ServerDomain", szDomain, WORD(CountArray(szDomain)), kServerInfoFile);
  std::memcpy(ServerItem.szServerDomain, szDomain, sizeof(szDomain));
  // An address or a host name is enough. A port alone is not, since it falls back to a default and
  // says nothing about the entry.
  return ServerItem.dwServerAddr != kNoServerAddr || szDomain[0] != 0;
}

WORD CGlobalServer::GetClientFrom() { return WORD(ReadFileValue(u"SetupType", u"ClientFrom", 0, kSetupTypeFile)); }

int CGlobalServer::GetFinishTipNotPrompt() {
  return INT(ReadFileValue(u"SetupType", u"FinishTipNotPrompt", 0, kSetupTypeFile));
}

bool CGlobalServer::SetFinishTipNotPrompt(int nNotPrompt) {
  return WriteFileValue(u"SetupType", u"FinishTipNotPrompt", nNotPrompt, kSetupTypeFile);
}

void CGlobalServer::GetRecordMachineID(TCHAR szMachineID[33]) {
  ReadFileString(u"SetupType", u"FlagEx", szMachineID, 33, kSetupTypeFile);
}

bool CGlobalServer::SetRecordMachineID(LPCTSTR pszMachineID) {
  return WriteFileString(u"SetupType", u"FlagEx", pszMachineID, kSetupTypeFile);
}
