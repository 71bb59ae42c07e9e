// The banker-applicant queue: rows of nickname and score in the order added. The
// list is never seen; the view paints its count and the own place from it.
// Threads: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "types.h"

class CApplyUser {
 public:
  struct Row {
    std::u16string nickname;
    std::u16string score;
  };

  // Appends a row; returns its index.
  int AddApplicant(const std::u16string& nickname, LONGLONG score);
  // Deletes the first row with this nickname; an unknown name changes nothing.
  void RemoveApplicant(const std::u16string& nickname);
  void ClearApplicants();
  int GetApplicantCount() const { return static_cast<int>(m_Rows.size()); }
  const std::vector<Row>& Rows() const { return m_Rows; }

  // The local player's nickname while he stands in the queue (empty: not queued).
  void SetOwnNickname(const std::u16string& nickname) { m_OwnNickname = nickname; }
  // The own place in the queue counted from 1, 0 when not in it.
  int GetOwnPosition() const;

 private:
  std::vector<Row> m_Rows;
  std::u16string m_OwnNickname;
};
