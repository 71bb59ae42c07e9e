/*
 * Wraps the IP address widget and converts between a packed DWORD and four bytes. Field finds the
 * widget for each access; without one, reads give 0 and writes do nothing. The byte overloads go
 * through the DWORD ones.
 */
#include "CIPAddressCtrl.h"

#include "UiControls.h"
#include "UiWidgets.h"

namespace {
ui::IpAddressWidget* Field(const CWnd* wnd) { return dynamic_cast<ui::IpAddressWidget*>(wnd->GetWidget()); }
}

BOOL CIPAddressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::IPAddress, u"", style, rect, parent, id));
}

BOOL CIPAddressCtrl::SubclassWindow(QWidget* widget) {
  return dynamic_cast<ui::IpAddressWidget*>(widget) ? CWnd::SubclassWindow(widget) : FALSE;
}

int CIPAddressCtrl::GetAddress(DWORD& address) const {
  ui::IpAddressWidget* field = Field(this);
  address = field ? field->Address() : 0;
  return field ? field->Filled() : 0;
}

int CIPAddressCtrl::GetAddress(BYTE& b1, BYTE& b2, BYTE& b3, BYTE& b4) const {
  DWORD address = 0;
  int filled = GetAddress(address);
  // The first part is the top byte: 0xC0A8010A splits into 192, 168, 1 and 10.
  b1 = BYTE(address >> 24);
  b2 = BYTE(address >> 16);
  b3 = BYTE(address >> 8);
  b4 = BYTE(address);
  return filled;
}

void CIPAddressCtrl::SetAddress(DWORD address) {
  if (ui::IpAddressWidget* field = Field(this)) field->SetAddress(address);
}

void CIPAddressCtrl::SetAddress(BYTE b1, BYTE b2, BYTE b3, BYTE b4) { SetAddress(MAKEIPADDRESS(b1, b2, b3, b4)); }

void CIPAddressCtrl::ClearAddress() {
  if (ui::IpAddressWidget* field = Field(this)) field->Clear();
}

BOOL CIPAddressCtrl::IsBlank() const {
  ui::IpAddressWidget* field = Field(this);
  return !field || field->Filled() == 0 ? TRUE : FALSE;
}
