// The beasts game's user list: a report list with the painted header, the
// skinned scroll bars, an icon per row and sorting by column click (the first
// click sorts descending, the next ascending, one direction flag for all
// columns; columns 2 and 3 by their leading numbers). Rows are kept by
// nickname. Threads: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "CBitImage.h"
#include "CListCtrl.h"
#include "CSkinHeaderCtrlEx.h"
#include "CSkinScrollBarEx.h"

struct tagUserRowInfo {
  std::u16string nickname;
  LONGLONG score = 0;
  std::u16string level;
  int icon = 0;
};

class CSkinListCtrlEx : public CListCtrl {
 public:
  // Makes the list, then the header, bars and icons (as its creation does).
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void AddOrUpdateUser(const tagUserRowInfo& user);
  void UpdateUserRow(const tagUserRowInfo& user);
  bool FindUserByName(const std::u16string& nickname) const;
  void RemoveUserByName(const std::u16string& nickname);
  // The row's icon index; -1 for no row.
  int GetItemIcon(int item) const;
  // The view's placement call: reads the sizes, changes nothing.
  void PlaceList(int cx, int cy);
  // As a click on the column's title.
  void SortByColumn(int column);
  BYTE GetSortFlag() const { return m_bAscendSort; }

  const CSkinHeaderCtrlEx& GetHeader() const { return m_SkinHeader; }
  const CBitImage& GetIcons() const { return m_Icons; }

  // Owner-drawn rows (only with LVS_OWNERDRAWFIXED): the row's colours.
  static void OwnerDrawColours(bool selectedAndShown, COLORREF* text, COLORREF* back);

 protected:
  virtual void InitSkin();
  // Negative when row a goes first; texts are the rows' cells when the sort began.
  virtual int SortCompare(const std::u16string& a, const std::u16string& b, int column, int ascending) const;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  int FindRow(const std::u16string& nickname) const;
  struct SortData;
  class IconPainter;
  IconPainter* m_pIconPainter = nullptr;  // owned by the list's widget
  static int CALLBACK_Compare(LPARAM a, LPARAM b, LPARAM data);

  BYTE m_bAscendSort = 0;
  CSkinScrollBarEx m_SkinScrollBar;
  CSkinHeaderCtrlEx m_SkinHeader;
  CBitImage m_Icons;  // bitmap 123: 20-pixel cells, magenta transparent
  DWORD m_dwStyle = 0;
};
