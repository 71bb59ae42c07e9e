/*
 * Turns a player's table messages into calls on state_ and sends the outcome back. Sitting down
 * clears the money, and standing up writes the net result as a score. Requests with a record pass
 * Read first and then state_, which draws from dealer_; if either refuses, no reply is sent.
 */
#include "CSlotTableSink.h"

#include <cstring>

#include "RoomProtocol.h"

namespace slot {

// state_ keeps a reference to dealer_, so dealer_ has to stay declared first in the class.
CSlotTableSink::CSlotTableSink(SlotDealer::Random random) : dealer_(std::move(random)), state_(dealer_) {}

bool CSlotTableSink::InitializeSink(IUnknownEx* pIUnknownEx) {
  return AttachFrame(pIUnknownEx);
}

template <typename T>
bool CSlotTableSink::Read(const VOID* data, WORD size, T& record) {
  // The size must match exactly, so a short packet never leaves part of the record unset.
  if (data == nullptr || size != sizeof(T)) return false;
  std::memcpy(&record, data, sizeof(T));
  return true;
}

bool CSlotTableSink::OnEventSendGameScene(WORD wChairID, IServerUserItem*, BYTE, bool) {
  // The bet step and maximum sent here are the same fields that Spin checks bets against.
  CMD_S_SceneRecord scene{1, 1, 1, 0, state_.lineBetStep, state_.maxLineBet};
  return m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &scene, sizeof scene, MDM_GF_FRAME);
}

bool CSlotTableSink::OnActionUserSitDown(WORD, IServerUserItem*, bool) {
  state_.Reset();
  return true;
}

bool CSlotTableSink::OnActionUserStandUp(WORD, IServerUserItem* user, bool) {
  // Must be read before Reset zeroes the money. With 1000 exchanged and 970 left as credit it
  // gives -30, written as a loss; a zero result writes nothing.
  int64_t result = state_.Settlement();
  state_.Reset();
  if (user == nullptr || result == 0) return true;
  BYTE type = result > 0 ? SCORE_TYPE_WIN : SCORE_TYPE_LOSE;
  return user->WriteUserScore(result, 0, 0, 0, type, 0);
}

bool CSlotTableSink::OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* user) {
  WORD chair = user->GetChairID();
  switch (wSubCmdID) {
    case SUB_C_CREDIT_IN:
      if (wDataSize != 0) return false;
      // The whole score is passed, since CreditIn itself subtracts what was already exchanged. Its
      // refusal is not passed on: the message still counts as handled.
      state_.CreditIn(user->GetUserScore());
      return true;
    case SUB_C_CREDIT_OUT:
      if (wDataSize != 0) return false;
      state_.CreditOut();
      return true;
    case SUB_C_COLLECT:
      if (wDataSize != 0) return false;
      return state_.Collect();
    case SUB_C_BOARD_KIND: {
      // Only the record's size is checked; the kind is not stored and gets no reply.
      CMD_C_BoardKind kind;
      return Read(pData, wDataSize, kind);
    }
    case SUB_C_SPIN: {
      CMD_C_Spin spin;
      CMD_S_SpinResult result;
      if (!Read(pData, wDataSize, spin) || !state_.Spin(spin, result)) return false;
      return m_pITableFrame->SendTableData(chair, SUB_S_SPIN_RESULT, &result, sizeof result);
    }
    case SUB_C_DICE_GUESS: {
      CMD_C_DiceGuess guess;
      CMD_S_Dice dice;
      if (!Read(pData, wDataSize, guess) || !state_.Guess(guess, dice)) return false;
      return m_pITableFrame->SendTableData(chair, SUB_S_DICE, &dice, sizeof dice);
    }
    case SUB_C_BONUS_REQUEST: {
      CMD_C_BonusRequest request;
      CMD_S_BonusGame game;
      if (!Read(pData, wDataSize, request) || !state_.Bonus(request, game)) return false;
      return m_pITableFrame->SendTableData(chair, SUB_S_BONUS_GAME, &game, sizeof game);
    }
    default:
      return false;
  }
}

}  // namespace slot
