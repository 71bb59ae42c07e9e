// The room as the lobby sees it: its tables and chairs, the users in it and where they
// sit, and what a click on a chair asks of the server. Plain data, no display or socket;
// the lobby's thread only.
#pragma once

#include <cstddef>
#include <map>
#include <optional>

#include "LobbyRecords.h"

struct SeatRequest {
  WORD wTableID;
  WORD wChairID;
};

class RoomModel {
 public:
  void SetRoom(WORD tableCount, WORD chairCount);
  // The user this lobby logged on as (0: none).
  void SetOwnUser(DWORD userID) { ownUser_ = userID; }
  DWORD OwnUser() const { return ownUser_; }
  void Clear();

  // A user comes into the room (or is sent again: replaced).
  void UserEnter(const RoomUser& user);
  // A user sits, stands or leaves (kStatusGone). The user as now, or null when unknown
  // or gone.
  const RoomUser* UserStatus(DWORD userID, WORD tableID, WORD chairID, BYTE status);
  // Null when unknown.
  RoomUser* FindUser(DWORD userID);
  const std::map<DWORD, RoomUser>& Users() const { return users_; }

  WORD TableCount() const { return tableCount_; }
  WORD ChairCount() const { return chairCount_; }
  // Who sits on the chair, or null.
  const RoomUser* Occupant(WORD tableID, WORD chairID) const;
  // The own user's table, or kNoTable.
  WORD OwnTable() const;

  // What a double-click on the chair sends: nothing for a chair out of the room, a
  // taken chair, or while the own user is not logged on or sits already.
  std::optional<SeatRequest> ClickChair(WORD tableID, WORD chairID) const;

 private:
  WORD tableCount_ = 0, chairCount_ = 0;
  DWORD ownUser_ = 0;
  std::map<DWORD, RoomUser> users_;
};
