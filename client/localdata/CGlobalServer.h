#pragma once

#include <string>
#include <vector>

#include "LocalDataDefine.h"
#include "types.h"

// The server list file "ServerInfo.INI" and the installation file "SetupType.ini" of the
// program's folder (or of a folder given at construction). Every text value is stored as
// Xor text, every number as signed decimal. Keeps nothing between calls; any thread (the
// profile layer serialises writers). Writes report false when the file could not be
// written; the old value then stays.
class CGlobalServer {
 public:
  // The program's folder.
  CGlobalServer();
  // Another folder (at most 259 characters), e.g. where a deployment is prepared.
  explicit CGlobalServer(LPCTSTR pszDirectory);
  virtual ~CGlobalServer() = default;

  // "GlobalInfo" of the server list.
  void GetLastServerName(TCHAR szLastServer[32]);
  bool SetLastServerName(LPCTSTR pszLastServer);
  // Records the address and port as the entry "LastServer" and names it the last one.
  bool SetLastServerName(DWORD dwServerAddr, WORD wServerPort);
  void GetIsRecordMachineID(TCHAR szFlag[33]);
  bool SetIsRecordMachineID(LPCTSTR pszFlag);
  void GetClientUpdateURL(TCHAR szUpdateURL[32]);
  void GetClientUpdateIP(TCHAR szUpdateIP[32]);
  void GetIPServer(TCHAR szIPServer[32]);

  // The server entries.
  WORD GetItemCount();
  // Index from 0.
  void GetServerItemName(WORD wIndex, TCHAR szServerName[32]);
  // The names of entries 1 to the item count, in order, as far as the file holds them:
  // a numbered name the file lacks, or one that cannot be read, is left out and counted
  // in wSkipped. The file is read once, whatever the count says.
  std::vector<std::u16string> GetServerItemNames(WORD& wSkipped);
  // False without a name, or when the entry has neither an address nor a host name.
  bool GetServerItemInfo(LPCTSTR pszServerName, tagServerItem& ServerItem);

  // "SetupType" of the installation file.
  WORD GetClientFrom();
  int GetFinishTipNotPrompt();
  bool SetFinishTipNotPrompt(int nNotPrompt);
  void GetRecordMachineID(TCHAR szMachineID[33]);
  bool SetRecordMachineID(LPCTSTR pszMachineID);

  // The primitives: Xor texts and decimal numbers of a file of the folder.
  // The unscrambled text cut to wBufferCount; empty when missing or not a valid Xor text.
  void ReadFileString(LPCTSTR pszSection, LPCTSTR pszKey, LPTSTR pszBuffer, WORD wBufferCount, LPCTSTR pszFileName);
  UINT ReadFileValue(LPCTSTR pszSection, LPCTSTR pszKey, INT nDefault, LPCTSTR pszFileName);
  // False, and nothing written, for a text the Xor format cannot carry (over 63 characters).
  bool WriteFileString(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszString, LPCTSTR pszFileName);
  bool WriteFileValue(LPCTSTR pszSection, LPCTSTR pszKey, INT nValue, LPCTSTR pszFileName);

  static constexpr const TCHAR* kServerInfoFile = u"ServerInfo.INI";
  static constexpr const TCHAR* kSetupTypeFile = u"SetupType.ini";

 private:
  // "<folder>\<file>"; false when it would pass 259 characters.
  bool FilePath(LPCTSTR pszFileName, TCHAR (&szPath)[260]) const;

  TCHAR m_szDirectory[260];  // empty: the program's folder
};
