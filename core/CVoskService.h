#pragma once

#include <string>

#include "types.h"

// Static services: compression, the adapter address and machine identifier, module
// versions, the program's folder, hot keys and the clipboard. Any thread; hot keys
// belong to the calling thread (their WM_HOTKEY goes to its queue).
class CVoskService {
 private:
  CVoskService() = default;

 public:
  // zlib at the default level; the result size, or 0 on any error (a buffer too small too).
  static DWORD CompressData(const BYTE* pcbSourceData, DWORD dwSourceSize, BYTE cbResultData[], DWORD dwResultSize);
  static DWORD UnCompressData(const BYTE* pcbSourceData, DWORD dwSourceSize, BYTE cbResultData[], DWORD dwResultSize);

  // 12 upper-case hex digits of the first real adapter's address; false (buffer as it
  // was) when none can be read.
  static bool GetMACAddress(TCHAR szMACBuffer[13]);
  // MD5 of the adapter address text (of the empty text when there is none); always true.
  static bool GetMachineID(TCHAR szMachineID[33]);
  // MD5 of the adapter address text and the installation's machine identifier; always true.
  static bool GetMachineIDEx(TCHAR szMachineID[33]);

  // The version word of one of our library files ("Name.dll" is looked up as libName.so in
  // the program's folder); false with 0 when it carries no version stamp.
  static bool GetModuleVersion(LPCTSTR pszModuleName, DWORD& dwVersionInfo);
  // The running program's folder, without a trailing separator, cut to the buffer; true.
  static bool GetWorkDirectory(TCHAR szWorkDirectory[], WORD wBufferCount);

  // Hot key: virtual key in the low byte; high byte 0x01 shift, 0x02 control, 0x04 alt.
  static bool RegisterHotKey(HWND hWnd, UINT uKeyID, WORD wHotKey);
  static bool UnRegisterHotKey(HWND hWnd, UINT uKeyID);
  // Puts the text on the clipboard; false when it could not (no display).
  static bool SetClipboardString(LPCTSTR pszString);
};

namespace ulmarch {
// Where adapters are looked for (tests); empty restores /sys/class/net.
void SetAdapterFolder(const std::string& folder);
}  // namespace ulmarch
