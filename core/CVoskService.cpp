/*
 * Offers static helpers over zlib, the desktop functions and the win32 layer. The machine
 * identifiers start from the adapter address text and end in CVoskEncrypt's MD5. The only state
 * shared between calls is the adapter folder, which is guarded by a lock.
 */
#include "CVoskService.h"

#include <zlib.h>

#include <mutex>

#include "CVoskEncrypt.h"
#include "desktop.h"
#include "module.h"
#include "sysinfo.h"
#include "text.h"

namespace {

std::mutex g_folderLock;
std::string g_adapterFolder = "/sys/class/net";

std::string AdapterFolder() {
  // Returns a copy made under the lock, so the caller can go on using it while another thread sets
  // a new folder.
  std::lock_guard<std::mutex> guard(g_folderLock);
  return g_adapterFolder;
}

// Twelve digits and a terminator fill the 13 places. On failure the text is left untouched, and
// the identifier functions rely on that.
bool AdapterText(TCHAR (&text)[13]) {
  BYTE mac[6];
  if (!win32::ReadAdapterAddress(mac, AdapterFolder())) return false;
  FormatText(text, u"%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return true;
}

}  // namespace

namespace ulmarch {
void SetAdapterFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(g_folderLock);
  g_adapterFolder = folder.empty() ? "/sys/class/net" : folder;
}
}  // namespace ulmarch

DWORD CVoskService::CompressData(const BYTE* pcbSourceData, DWORD dwSourceSize, BYTE cbResultData[], DWORD dwResultSize) {
  if (pcbSourceData == nullptr || cbResultData == nullptr) return 0;
  // Goes in as the room available and comes back as the bytes written.
  uLongf size = dwResultSize;
  if (compress(cbResultData, &size, pcbSourceData, dwSourceSize) != Z_OK) return 0;
  return DWORD(size);
}

DWORD CVoskService::UnCompressData(const BYTE* pcbSourceData, DWORD dwSourceSize, BYTE cbResultData[],
                                   DWORD dwResultSize) {
  if (pcbSourceData == nullptr || cbResultData == nullptr) return 0;
  // The compressed data does not tell its original size, so the caller has to know how much room
  // to offer.
  uLongf size = dwResultSize;
  if (uncompress(cbResultData, &size, pcbSourceData, dwSourceSize) != Z_OK) return 0;
  return DWORD(size);
}

bool CVoskService::GetMACAddress(TCHAR szMACBuffer[13]) {
  TCHAR text[13];
  if (!AdapterText(text)) return false;
  lstrcpynW(szMACBuffer, text, 13);
  return true;
}

bool CVoskService::GetMachineID(TCHAR szMachineID[33]) {
  TCHAR text[13] = {};
  // The result is ignored on purpose: without an address the text stays empty and is digested as
  // such.
  AdapterText(text);
  return CVoskEncrypt::MD5Encrypt(text, szMachineID);
}

bool CVoskService::GetMachineIDEx(TCHAR szMachineID[33]) {
  TCHAR text[13] = {};
  AdapterText(text);
  // The identifier depends on this order and on the absence of a separator; changing either
  // changes the identifier of every machine.
  std::u16string source = std::u16string(text) + win32::Utf8ToUtf16(win32::ReadMachineIdentity());
  return CVoskEncrypt::MD5Encrypt(source.c_str(), szMachineID);
}

bool CVoskService::GetModuleVersion(LPCTSTR pszModuleName, DWORD& dwVersionInfo) {
  dwVersionInfo = 0;
  if (pszModuleName == nullptr || pszModuleName[0] == 0) return false;
  std::string name = win32::Utf16ToUtf8(pszModuleName);
  for (char& c : name)
    if (c == '\\') c = '/';
  std::string mapped = win32::LibraryFileName(name);
  // A bare file name is looked for beside the program rather than in the current directory.
  if (mapped.find('/') == std::string::npos) mapped = win32::ProgramFolder() + "/" + mapped;
  // The mapped library name is tried first, then the name as given, with its slashes turned.
  for (const std::string& path : {mapped, name})
    if (win32::ReadModuleVersion(path, dwVersionInfo)) return true;
  return false;
}

bool CVoskService::GetWorkDirectory(TCHAR szWorkDirectory[], WORD wBufferCount) {
  if (szWorkDirectory == nullptr || wBufferCount == 0) return true;
  std::string path = win32::ProgramPath();
  std::string::size_type slash = path.find_last_of('/');
  // "/opt/a/game" becomes "/opt/a". For "/game" the slash itself is kept, since cutting it would
  // leave nothing.
  if (slash != std::string::npos) path.resize(slash == 0 ? 1 : slash);
  lstrcpynW(szWorkDirectory, win32::Utf8ToUtf16(path).c_str(), wBufferCount);
  return true;
}

bool CVoskService::RegisterHotKey(HWND hWnd, UINT uKeyID, WORD wHotKey) {
  BYTE flags = HIBYTE(wHotKey);
  UINT modifiers = 0;
  // The bits must be translated, because MOD_ALT is 1 and MOD_SHIFT is 4, the reverse of the order
  // here. 0x0341 registers shift, control and the A key.
  if (flags & 0x01) modifiers |= MOD_SHIFT;
  if (flags & 0x02) modifiers |= MOD_CONTROL;
  if (flags & 0x04) modifiers |= MOD_ALT;
  return ::RegisterHotKey(hWnd, int(uKeyID), modifiers, LOBYTE(wHotKey)) != FALSE;
}

bool CVoskService::UnRegisterHotKey(HWND hWnd, UINT uKeyID) { return ::UnregisterHotKey(hWnd, int(uKeyID)) != FALSE; }

bool CVoskService::SetClipboardString(LPCTSTR pszString) {
  return win32::SetClipboardText(pszString == nullptr ? u"" : pszString);
}
