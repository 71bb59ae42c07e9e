/*
 * Keeps the users in a map by id and finds a seat's occupant by scanning it, so a chair has no
 * record of its own and a move changes only the user's entry.
 */
#include "RoomModel.h"

void RoomModel::SetRoom(WORD tableCount, WORD chairCount) {
  tableCount_ = tableCount;
  chairCount_ = chairCount;
}

void RoomModel::Clear() {
  tableCount_ = chairCount_ = 0;
  ownUser_ = 0;
  users_.clear();
}

void RoomModel::UserEnter(const RoomUser& user) { users_[user.dwUserID] = user; }

const RoomUser* RoomModel::UserStatus(DWORD userID, WORD tableID, WORD chairID, BYTE status) {
  auto found = users_.find(userID);
  if (found == users_.end()) return nullptr;
  if (status == kStatusGone) {
    users_.erase(found);
    return nullptr;
  }
  // Edited in place, which keeps name and scores; the pointer holds until the user is erased.
  RoomUser& user = found->second;
  user.wTableID = tableID;
  user.wChairID = chairID;
  user.cbUserStatus = status;
  return &user;
}

RoomUser* RoomModel::FindUser(DWORD userID) {
  auto found = users_.find(userID);
  return found == users_.end() ? nullptr : &found->second;
}

const RoomUser* RoomModel::Occupant(WORD tableID, WORD chairID) const {
  // Users without a seat carry these values, and without this check one of them would match.
  if (tableID == kNoTable || chairID == kNoChair) return nullptr;
  for (const auto& [id, user] : users_)
    if (user.wTableID == tableID && user.wChairID == chairID) return &user;
  return nullptr;
}

WORD RoomModel::OwnTable() const {
  auto own = users_.find(ownUser_);
  return own == users_.end() ? kNoTable : own->second.wTableID;
}

std::optional<SeatRequest> RoomModel::ClickChair(WORD tableID, WORD chairID) const {
  // Ids start at 0: with 4 chairs, chair 3 passes and chair 4 is refused.
  if (ownUser_ == 0 || tableID >= tableCount_ || chairID >= chairCount_) return std::nullopt;
  if (OwnTable() != kNoTable || Occupant(tableID, chairID) != nullptr) return std::nullopt;
  return SeatRequest{tableID, chairID};
}
