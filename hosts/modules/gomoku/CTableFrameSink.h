// The gomoku table: two chairs, black moves first, five or more in a row wins; regret and
// draw requests with the other player's answer, colour swap after black's first stone,
// surrender, a game clock per player, fees settled with the game and stake limits.
// Dispatch thread only.
#pragma once

#include "CExtractionCode.h"
#include "CGameLogic.h"
#include "GameProtocol.h"
#include "ModuleSinks.h"

class CTableFrameSink : public CTableSinkBase {
 public:
  static constexpr DWORD IDI_GAME_CLOCK = 1;
  static constexpr WORD kGameClockSeconds = 600;
  static constexpr SCORE kStakeMin = 200;
  static constexpr SCORE kStakeMax = 200000000;

  bool InitializeSink(IUnknownEx* pIUnknownEx) override;
  void RepositionSink() override;
  bool OnEventGameStart() override;
  bool OnEventGameConclude(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbReason) override;
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbGameStatus,
                            bool bSendSecret) override;
  bool OnTimerMessage(DWORD dwTimerID, DWORD dwBindParameter) override;
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) override;
  bool OnActionUserSitDown(WORD, IServerUserItem*, bool) override { return true; }
  bool OnActionUserStandUp(WORD wChairID, IServerUserItem*, bool) override;
  bool OnActionUserOnReady(WORD, IServerUserItem*) override { return true; }

 private:
  BYTE ColorOf(WORD chair) const { return chair == m_wBlackChair ? BLACK_CHESS : WHITE_CHESS; }
  static WORD Other(WORD chair) { return static_cast<WORD>((chair + 1) % GOMOKU_CHAIRS); }
  bool OnPlaceChess(WORD chair, const CMD_C_PlaceChess& place);
  bool OnRegretAnswer(WORD chair, BYTE answer);
  bool OnPeaceAnswer(WORD chair, BYTE answer);
  bool OnPayTuition(WORD chair, IServerUserItem* payer, const VOID* data, WORD size);
  // The payee's entry of the extraction code; no data: the payee gave up.
  bool OnPayCode(WORD chair, const VOID* data, WORD size);
  // The payer asks for a fresh code.
  bool OnNewCode(WORD chair);
  // Gives the payer the pending fee's code, issuing a new one.
  bool SendPayerCode();
  void AskPayeeForCode();
  // Settles or drops the pending fee and tells both chairs.
  void EndPendingFee(bool paid);
  // Ends the game: `winner` a chair, or INVALID_CHAIR for a draw; `flee` the chair that left.
  void FinishGame(WORD winner, WORD flee);

  CGameLogic m_GameLogic;
  WORD m_wBlackChair = 0;
  WORD m_wCurrentChair = INVALID_CHAIR;
  WORD m_wLeftClock[GOMOKU_CHAIRS] = {};
  WORD m_wRequestFlags[GOMOKU_CHAIRS] = {};
  SCORE m_lStakeLimit[GOMOKU_CHAIRS] = {};
  SCORE m_lTuition[GOMOKU_CHAIRS] = {};  // fees paid during the game, settled at its end
  // A fee the payer confirmed, waiting for the payee to enter its code.
  WORD m_wPayChair = INVALID_CHAIR;
  SCORE m_lPendingFee = 0;
  CExtractionCode m_PayCode;
};
