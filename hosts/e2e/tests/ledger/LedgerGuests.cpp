/*
 * Seats a guest with two messages sent back to back, sit-down before game option, without waiting
 * for an answer.
 */
#include "LedgerGuests.h"

namespace ledger {

void GuestScript::SitAndOpen(roomtest::RoomClient& guest, DWORD clientVersion) {
  CMD_GR_UserSitDown sit{INVALID_TABLE, INVALID_CHAIR};
  guest.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, roomtest::Bytes(sit));
  CMD_GF_GameOption option{0, VERSION_FRAME, clientVersion};
  guest.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, roomtest::Bytes(option));
}

}  // namespace ledger
