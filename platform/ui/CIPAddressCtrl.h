// Four fields of 0 to 255. An address is a DWORD with the first field in the
// high byte. Window's thread only (see CWnd).
#pragma once

#include "CWnd.h"

inline constexpr DWORD MAKEIPADDRESS(BYTE b1, BYTE b2, BYTE b3, BYTE b4) {
  return (DWORD(b1) << 24) | (DWORD(b2) << 16) | (DWORD(b3) << 8) | DWORD(b4);
}

class CIPAddressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassWindow(QWidget* widget);
  // The count of fields that are not blank (blank ones read as 0).
  int GetAddress(DWORD& address) const;
  int GetAddress(BYTE& b1, BYTE& b2, BYTE& b3, BYTE& b4) const;
  void SetAddress(DWORD address);
  void SetAddress(BYTE b1, BYTE b2, BYTE b3, BYTE b4);
  void ClearAddress();
  BOOL IsBlank() const;
};
