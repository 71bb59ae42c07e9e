// What a dialog is made of: its caption, size and controls, each with its id,
// text, place and style, in pixels. A dialog class builds its template in code
// and hands it to CDialog, which makes the controls when the window is made.
// No Qt here.
#pragma once

#include <string>
#include <vector>

#include "uitypes.h"

enum class DlgControl {
  Static,     // label (SS_LEFT, SS_CENTER, SS_RIGHT)
  Button,     // push, default push, check box, radio, group box (BS_ type)
  Edit,       // one line or ES_MULTILINE
  ComboBox,   // CBS_DROPDOWNLIST or CBS_DROPDOWN, CBS_SORT
  ListBox,    // LBS_SORT
  ListView,   // report list
  TabControl,
  IPAddress,
  Progress,
  RichEdit,
};

struct DlgItem {
  DlgControl kind;
  UINT id;
  std::u16string text;
  int x, y, cx, cy;
  DWORD style = 0;  // WS_DISABLED, WS_HIDDEN and the control's own styles
};

struct DlgTemplate {
  std::u16string caption;
  int cx = 0, cy = 0;
  DWORD style = 0;  // WS_CHILD for a dialog shown inside another window
  std::vector<DlgItem> items;
};
