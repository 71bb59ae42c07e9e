// The banker-applicant queue: rows of nickname and score in the order added, in
// the owner-drawn list. The list is never seen; the view paints its count and
// the own place from it. Threads: the user-interface thread.
#pragma once

#include <string>

#include "CListCtrlCl.h"
#include "types.h"

class CApplyUser {
 public:
  static constexpr COLORREF kTextColour = RGB(232, 245, 3);

  // The list as the dialog sets it up: rows 15 high, no header, 13-pixel text.
  CApplyUser();

  // Appends a row; returns its index.
  int AddApplicant(const std::u16string& nickname, LONGLONG score);
  // Deletes the first row with this nickname; an unknown name changes nothing.
  void RemoveApplicant(const std::u16string& nickname);
  void ClearApplicants() { m_List.DeleteAllItems(); }
  int GetApplicantCount() const { return m_List.GetItemCount(); }
  const CListCtrlCl& GetList() const { return m_List; }

  // The local player's nickname while he stands in the queue (empty: not queued).
  void SetOwnNickname(const std::u16string& nickname) { m_OwnNickname = nickname; }
  // The own place in the queue counted from 1, 0 when not in it.
  int GetOwnPosition() const;

 private:
  CListCtrlCl m_List;
  std::u16string m_OwnNickname;
};
