#include "CGameClientEngine.h"

#include <string.h>

#include <cstring>
#include <ctime>

#include "CFileDialog.h"
#include "CFrameWnd.h"
#include "CGameResource.h"
#include "CInformation.h"
#include "ChessManualFile.h"
#include "GameOptionProfile.h"
#include "text.h"

namespace {

template <typename T>
bool Read(const void* data, WORD size, T& record) {
  if (size != sizeof(T)) return false;
  std::memcpy(&record, data, sizeof(T));
  return true;
}

// A text of a message, up to its terminator and never past the message's end.
std::u16string ReadText(const void* data, WORD size, std::size_t most) {
  std::u16string text;
  const BYTE* p = static_cast<const BYTE*>(data);
  for (std::size_t i = 0; i + 1 < size && text.size() < most; i += 2) {
    char16_t c = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return text;
}

}  // namespace

CGameClientEngine::CGameClientEngine() {
  m_Confirm = [](const WCHAR* text) { return CInformation::ShowMessageBox(nullptr, nullptr, text, MB_YESNO, 30) == IDYES; };
  m_Note = [](const WCHAR* text) { CInformation::ShowMessageBox(text, MB_OK, 0); };
}

CGameClientEngine::~CGameClientEngine() { m_GameClientView.DestroyWindow(); }

bool CGameClientEngine::OnEngineInit() {
  m_bDoubleMouse = GameOptionProfile::GetInt(u"DoubleMouse") != 0;
  m_bShowChessID = GameOptionProfile::GetInt(u"ShowChessID") != 0;
  HICON icon = CGameResource::LoadIcon(IDI_GAME_ICON);
  if (m_pIClientKernel &&
      !m_pIClientKernel->SetGameAttribute(GOMOKU_KIND_ID, GOMOKU_CHAIRS, GOMOKU_CLIENT_VERSION, icon, u"Wendle"))
    return false;
  m_GameClientView.m_ChessBorad.SetDoubleMouse(m_bDoubleMouse);
  m_GameClientView.m_ChessBorad.ShowChessID(m_bShowChessID);
  return true;
}

void CGameClientEngine::ResetGameState() {
  m_cbFlag[0] = m_cbFlag[1] = m_cbFlag[2] = 1;
  m_wBlackChair = m_wCurrentChair = INVALID_CHAIR;
  m_bMovePending = false;
  m_wLeftTime[0] = m_wLeftTime[1] = 0;
  m_lPayAmount = 0;
  m_GameLogic.ResetBoard();
}

bool CGameClientEngine::OnEngineReset() {
  ResetGameState();
  if (m_bGameTimer) KillTimer(IDI_GAME_TIME);
  m_bGameTimer = false;
  return true;
}

bool CGameClientEngine::OnClockTick(WORD chairID, UINT secondsLeft, WORD clockID) {
  if (clockID != IDI_START_GAME || chairID != GetMeChairID() || IsLookonMode()) return false;
  if (secondsLeft == 0) {
    if (CFrameWnd* main = CFrameWnd::GetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
    return false;
  }
  if (secondsLeft <= 10) PlayGameSound(nullptr, u"GAME_WARN");
  return true;
}

void CGameClientEngine::AcceptClicks() {
  ActiveDroven();
  m_GameClientView.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_EMPTY);
}

void CGameClientEngine::ShowClocks() {
  for (WORD i = 0; i < 2; ++i) m_GameClientView.SetUserClock(ViewOf(i), m_wLeftTime[i]);
  m_GameClientView.SetCurrentUser(ViewOf(m_wCurrentChair));
}

bool CGameClientEngine::OnGameMessage(WORD subCmdID, const void* data, WORD size) {
  CGameClientView& view = m_GameClientView;
  switch (subCmdID) {
    case SUB_S_PAY_RESULT: {
      CMD_S_PayResult result;
      if (!Read(data, size, result)) return false;
      // The fee is over either way: its code is used up.
      if (result.wPayerChair == GetMeChairID()) view.ClearPayCode();
      if (view.m_DlgPayCode.IsWindow()) view.m_DlgPayCode.Close();
      view.m_DlgPayCode.WipeCode();
      IClientUserItem* payer = GetTableUserItem(result.wPayerChair);
      IClientUserItem* payee = result.wPayerChair < 2 ? GetTableUserItem(WORD(1 - result.wPayerChair)) : nullptr;
      if (payer && payee) {
        WCHAR text[256];
        if (result.cbPaid) {
          FormatText(text, u"(%s)成功支付给(%s)，%I64d乐豆的指导费。", payer->GetUserNickname(), payee->GetUserNickname(),
                     result.lAmount);
        } else {
          FormatText(text, u"(%s)支付指导费失败。", payer->GetUserNickname());
        }
        if (text[0] != 0) {
          if (result.wPayerChair == GetMeChairID()) {
            view.ShowTuitionHint(view.m_PayTuitionHint, text);
          } else {
            view.ShowTuitionHint(view.m_GainTuitionHint, text);
          }
        }
      }
      return true;
    }
    case SUB_S_GAME_START: return OnSubGameStart(data, size);
    case SUB_S_PLACE_CHESS: return OnSubPlaceChess(data, size);
    case SUB_S_REGRET_REQ:
      if (IsPlayer()) view.m_RegretRequest.Open(&view);
      return true;
    case SUB_S_REGRET_FAILE: {
      CMD_S_RegretFaile answer;
      if (!Read(data, size, answer)) return false;
      if (answer.cbFaileReason == REGRET_REFUSED && IsPlayer() && GetMeChairID() < 2 &&
          m_GameLogic.GetStoneCount(ColorOf(GetMeChairID())) > 0)
        view.m_btRegret.EnableWindow(TRUE);
      return true;
    }
    case SUB_S_REGRET_RESULT: return OnSubRegretResult(data, size);
    case SUB_S_PEACE_REQ:
      if (IsPlayer()) view.m_PeaceRequest.Open(&view);
      return true;
    case SUB_S_PEACE_ANSWER:
      if (IsPlayer()) view.m_btPeace.EnableWindow(TRUE);
      return true;
    case SUB_S_BLACK_TRADE: {
      if (m_wBlackChair >= 2) return true;
      const WORD oldBlack = m_wBlackChair;
      m_wCurrentChair = oldBlack;
      m_wBlackChair = WORD((oldBlack + 1) % 2);
      view.SetCurrentUser(ViewOf(m_wCurrentChair));
      view.SetBlackUser(ViewOf(m_wBlackChair));
      if (IsPlayer() && GetMeChairID() != m_wBlackChair) AcceptClicks();
      return true;
    }
    case SUB_S_GAME_END: return OnSubGameEnd(data, size);
    case SUB_S_CHESS_MANUAL: return OnSubChessManual(data, size);
    case SUB_S_IGNORED: return true;
    case SUB_S_ASK_PAY_CODE: {
      CMD_S_AskPayCode ask;
      if (!Read(data, size, ask)) return false;
      if (IsPlayer()) view.ShowPayCode(ask.lTuition, ask.dwAttempts);
      return true;
    }
    case SUB_S_PAY_CODE_FAIL:
    case SUB_S_VERIFY_FAIL: {
      if (size != sizeof(CMD_S_FailText)) return false;
      if (subCmdID == SUB_S_VERIFY_FAIL && view.m_VerifyTransCode.IsWindow()) view.m_VerifyTransCode.ShowWindow(SW_HIDE);
      if (subCmdID == SUB_S_PAY_CODE_FAIL && view.m_DlgPayCode.IsWindow()) view.m_DlgPayCode.ShowWindow(SW_HIDE);
      std::u16string text = ReadText(data, size, 127);
      if (m_Note) m_Note(text.c_str());
      return true;
    }
    case SUB_S_SHOW_STAKE:
      if (IsPlayer()) view.m_TransactionSet.Open(&view);
      return true;
    case SUB_S_STAKE_STATE: {
      CMD_S_StakeState state;
      if (!Read(data, size, state)) return false;
      if (state.cbKind == STAKE_KIND_LIMIT) m_lStakeLimit = state.lValue;
      view.InvalidGameView(0, 0, 0, 0);
      if (state.cbKind != 0 && state.cbKind != 3 && state.cbKind != STAKE_KIND_LIMIT && IsPlayer())
        view.m_TransactionSet.Open(&view);
      return true;
    }
    case SUB_S_ASK_VERIFY: {
      CMD_S_AskVerify ask;
      if (!Read(data, size, ask)) return false;
      if (IsPlayer()) {
        view.m_VerifyTransCode.SetAttempts(ask.dwAttempts);
        if (view.m_VerifyTransCode.Open(&view)) view.m_VerifyTransCode.SetAttempts(ask.dwAttempts);
      }
      return true;
    }
    case SUB_S_QUICK_SURRENDER: {
      CMD_S_QuickSurrender quick;
      if (!Read(data, size, quick)) return false;
      m_bQuickSurrender = quick.cbQuickSurrender != 0;
      return true;
    }
    case SUB_S_CLEAR_SURRENDER:
      m_bQuickSurrender = false;
      m_lStakeLimit = 0;
      return true;
    case SUB_S_AUTO_READY:
      OnStart();
      return true;
    case SUB_S_ENABLE_KICK:
      view.m_btKick.EnableWindow(TRUE);
      return true;
    case SUB_S_ENABLE_GIVEUP:
      view.m_btGiveUp.EnableWindow(TRUE);
      return true;
    case SUB_S_PAYER_CODE:
      view.SetPayCode(ReadText(data, size, 6));
      return true;
    default:
      return false;
  }
}

bool CGameClientEngine::OnSubGameStart(const void* data, WORD size) {
  CMD_S_GameStart start;
  if (!Read(data, size, start)) return false;
  CGameClientView& view = m_GameClientView;
  m_bMovePending = false;
  m_wBlackChair = m_wCurrentChair = start.wBlackUser;
  std::memcpy(m_cbFlag, start.cbFlag, sizeof m_cbFlag);
  m_wLeftTime[0] = m_wLeftTime[1] = start.wGameClock;
  view.SetGameClock(start.wGameClock);
  ShowClocks();
  m_GameLogic.ResetBoard();
  view.m_ChessBorad.CleanChess();
  view.HideScore();
  view.SetBlackUser(ViewOf(m_wBlackChair));
  if (IsPlayer()) {
    view.m_btStart.EnableWindow(FALSE);
    view.m_btPeace.EnableWindow(TRUE);
    view.m_btEnd.EnableWindow(TRUE);
    // The give-up button waits for the table's word (sub 121).
    if (GetMeChairID() == m_wBlackChair) AcceptClicks();
  }
  SetTimer(IDI_GAME_TIME, 1000);
  m_bGameTimer = true;
  PlayGameSound(nullptr, u"GAME_START");
  return true;
}

void CGameClientEngine::OnPlaceChess(BYTE x, BYTE y) {
  const WORD me = GetMeChairID();
  if (IsLookonMode() || m_wCurrentChair != me || me >= 2) return;
  const BYTE color = ColorOf(me);
  const BYTE number = m_GameLogic.PutStone(x, y, color);
  if (number == 0) {
    PlayGameSound(nullptr, u"INVALID_PLACE");
    return;
  }
  CGameClientView& view = m_GameClientView;
  m_bMovePending = true;
  m_wCurrentChair = INVALID_CHAIR;
  view.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
  view.m_ChessBorad.SetChess(x, y, color, number);
  view.m_ChessBorad.SetChessFocus(x, y);
  if (m_GameLogic.GetStoneCount(color) == 1) view.m_btRegret.EnableWindow(TRUE);
  view.InvalidGameView(0, 0, 0, 0);
  PlayGameSound(nullptr, u"PLACE_CHESS");
  CMD_C_PlaceChess place{x, y};
  SendSocketData(SUB_C_PLACE_CHESS, &place, sizeof place);
}

bool CGameClientEngine::OnSubPlaceChess(const void* data, WORD size) {
  CMD_S_PlaceChess stone;
  if (!Read(data, size, stone)) return false;
  m_wCurrentChair = stone.wCurrentUser;
  m_wLeftTime[0] = stone.wLeftClock[0];
  m_wLeftTime[1] = stone.wLeftClock[1];
  ShowClocks();
  m_bMovePending = false;
  CGameClientView& view = m_GameClientView;
  if (IsLookonMode() || stone.wPlaceUser != GetMeChairID()) {
    // A stone the local rules refuse is drawn anyway, with number 0, as the server has it.
    const BYTE color = ColorOf(stone.wPlaceUser);
    const BYTE number = m_GameLogic.PutStone(stone.cbXPos, stone.cbYPos, color);
    view.m_ChessBorad.SetChess(stone.cbXPos, stone.cbYPos, color, number);
    view.m_ChessBorad.SetChessFocus(stone.cbXPos, stone.cbYPos);
    PlayGameSound(nullptr, u"PLACE_CHESS");
  }
  view.InvalidGameView(0, 0, 0, 0);
  if (IsPlayer() && m_wCurrentChair == GetMeChairID()) AcceptClicks();
  return true;
}

bool CGameClientEngine::OnSubRegretResult(const void* data, WORD size) {
  CMD_S_RegretResult result;
  if (!Read(data, size, result)) return false;
  CGameClientView& view = m_GameClientView;
  m_wLeftTime[0] = result.wLeftClock[0];
  m_wLeftTime[1] = result.wLeftClock[1];
  // The local stone the server had not seen yet goes too; never past the record.
  const WORD count = static_cast<WORD>(result.wRegretCount + (m_bMovePending ? 1 : 0));
  m_bMovePending = false;
  m_GameLogic.TakeBackStones(count);
  view.m_ChessBorad.SetChessBorad(m_GameLogic.GetChessColorArray(), m_GameLogic.GetIdentifierArray());
  if (const tagChessManual* last = m_GameLogic.GetLastMove()) {
    view.m_ChessBorad.SetChessFocus(last->cbXPos, last->cbYPos);
  } else {
    view.m_ChessBorad.SetChessFocus(255, 255);
  }
  m_wCurrentChair = result.wCurrentUser;
  ShowClocks();
  if (IsPlayer()) {
    const WORD me = GetMeChairID();
    if (m_wCurrentChair == me) AcceptClicks();
    const bool ownStones = me < 2 && m_GameLogic.GetStoneCount(ColorOf(me)) > 0;
    if (!ownStones) {
      view.m_btRegret.EnableWindow(FALSE);
    } else if (result.wRegretUser == me) {
      view.m_btRegret.EnableWindow(TRUE);
    }
  }
  return true;
}

bool CGameClientEngine::OnSubGameEnd(const void* data, WORD size) {
  CMD_S_GameEnd end;
  if (!Read(data, size, end)) return false;
  CGameClientView& view = m_GameClientView;
  view.m_PayTuition.Close();
  m_wCurrentChair = INVALID_CHAIR;
  view.m_btPeace.EnableWindow(FALSE);
  view.m_btRegret.EnableWindow(FALSE);
  view.m_btGiveUp.EnableWindow(FALSE);
  view.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
  if (IsLookonMode()) {
    PlayGameSound(nullptr, u"GAME_END");
  } else {
    PlayGameSound(nullptr, end.wWinUser == GetMeChairID() ? u"GAME_WIN" : u"GAME_LOST");
  }
  tagScoreInfo2 score{};
  const WORD black = m_wBlackChair < 2 ? m_wBlackChair : 0;
  for (WORD i = 0; i < 2; ++i) {
    const WORD chair = WORD((black + i) % 2);
    score.lScore[i] = end.lUserScore[chair];
    if (IClientUserItem* user = GetTableUserItem(chair)) lstrcpynW(score.szNickName[i], user->GetUserNickname(), 32);
  }
  view.ShowScore(score);
  if (IsPlayer()) {
    ActiveDroven();
    view.m_btStart.EnableWindow(TRUE);
    view.m_btEnd.EnableWindow(FALSE);
    view.m_PeaceRequest.Close();
    view.m_RegretRequest.Close();
    view.m_TransactionSet.Close();
    view.m_VerifyTransCode.Close();
    view.m_PayTuitionHint.Close();
    view.m_GainTuitionHint.Close();
  }
  if (m_bGameTimer) KillTimer(IDI_GAME_TIME);
  m_bGameTimer = false;
  if (m_pIStringMessage) {
    m_pIStringMessage->InsertNormalString(u"本局成绩统计:");
    for (WORD i = 0; i < 2; ++i) {
      IClientUserItem* user = GetTableUserItem(i);
      if (user == nullptr) continue;
      WCHAR line[128];
      FormatText(line, u"%s:%+I64d", user->GetUserNickname(), end.lUserScore[i]);
      m_pIStringMessage->InsertCustomString(line, 0, 0xFFFFFF);
    }
  }
  return true;
}

bool CGameClientEngine::OnSubChessManual(const void* data, WORD size) {
  if (size % sizeof(tagChessManual) != 0) return false;
  const BYTE* p = static_cast<const BYTE*>(data);
  for (WORD i = 0; i < size; i = static_cast<WORD>(i + sizeof(tagChessManual))) m_GameLogic.PutStone(p[i], p[i + 1], p[i + 2]);
  return true;
}

bool CGameClientEngine::OnSceneMessage(BYTE gameStatus, bool, const void* data, WORD size) {
  CGameClientView& view = m_GameClientView;
  if (gameStatus == 0) {
    CMD_S_StatusFree free;
    if (!Read(data, size, free)) return false;
    m_wBlackChair = free.wBlackUser;
    view.SetBlackUser(ViewOf(m_wBlackChair));
    view.SetStakeBounds(free.dwStakeMin, free.lStakeMax);
    view.SetServiceFee(free.dwServiceFee);
    IClientUserItem* me = GetMeUserItem();
    if (IsPlayer() && me && me->GetUserState() != 3) {
      view.m_btStart.EnableWindow(TRUE);
      view.m_btStart.SetFocus();
      view.m_btEnd.EnableWindow(FALSE);
    }
    return true;
  }
  if (gameStatus != 100) return false;
  CMD_S_StatusPlay play;
  if (!Read(data, size, play)) return false;
  m_wBlackChair = play.wBlackUser;
  m_wCurrentChair = play.wCurrentUser;
  std::memcpy(m_cbFlag, play.cbFlag, sizeof m_cbFlag);
  m_bQuickSurrender = play.cbQuickSurrender != 0;
  m_lStakeLimit = play.lStakeLimit;
  view.SetStakeBounds(play.dwStakeMin, play.lStakeMax);
  view.SetServiceFee(play.dwServiceFee);
  view.SetGameClock(play.wGameClock);
  m_wLeftTime[0] = play.wLeftClock[0];
  m_wLeftTime[1] = play.wLeftClock[1];
  ShowClocks();
  view.SetBlackUser(ViewOf(m_wBlackChair));
  view.m_ChessBorad.SetChessBorad(m_GameLogic.GetChessColorArray(), m_GameLogic.GetIdentifierArray());
  if (const tagChessManual* last = m_GameLogic.GetLastMove()) view.m_ChessBorad.SetChessFocus(last->cbXPos, last->cbYPos);
  const WORD me = GetMeChairID();
  if (IsPlayer() && me < 2) {
    const WORD other = WORD(1 - me);
    view.m_btPeace.EnableWindow((play.wRequestFlags[me] & REQUEST_PEACE) == 0);
    if (m_GameLogic.GetStoneCount(ColorOf(me)) > 0) view.m_btRegret.EnableWindow((play.wRequestFlags[me] & REQUEST_REGRET) == 0);
    if (play.wRequestFlags[other] & REQUEST_PEACE) view.m_PeaceRequest.Open(&view);
    if (play.wRequestFlags[other] & REQUEST_REGRET) view.m_RegretRequest.Open(&view);
    if (m_wCurrentChair == me) AcceptClicks();
    view.m_btStart.EnableWindow(FALSE);
    view.m_btEnd.EnableWindow(TRUE);
  }
  SetTimer(IDI_GAME_TIME, 1000);
  m_bGameTimer = true;
  return true;
}

bool CGameClientEngine::OnEventUserEnter(IClientUserItem*, bool lookon) {
  if (!lookon) m_bPlayerLeft = false;
  return true;
}

bool CGameClientEngine::OnEventUserLeave(IClientUserItem*, bool lookon) {
  if (lookon) return true;
  m_bPlayerLeft = true;
  m_GameClientView.m_TransactionSet.Close();
  m_GameClientView.m_btKick.EnableWindow(FALSE);
  m_GameClientView.InvalidGameView(0, 0, 0, 0);
  return true;
}

bool CGameClientEngine::OnEventUserStatus(IClientUserItem*, bool) {
  m_GameClientView.InvalidGameView(0, 0, 0, 0);
  return true;
}

void CGameClientEngine::OnGameTimer() {
  if (m_wCurrentChair >= 2) return;
  if (m_wLeftTime[m_wCurrentChair] > 0) {
    --m_wLeftTime[m_wCurrentChair];
    m_GameClientView.SetUserClock(ViewOf(m_wCurrentChair), m_wLeftTime[m_wCurrentChair]);
  }
  if (IsLookonMode() || m_wCurrentChair != GetMeChairID()) return;
  const WORD left = m_wLeftTime[m_wCurrentChair];
  if (left == 0) {
    // Said every second until the server's end message clears the turn.
    const BYTE reason = GIVEUP_TIME_OUT;
    SendSocketData(SUB_C_GIVEUP_REQ, &reason, sizeof reason);
    m_GameClientView.m_btPeace.EnableWindow(FALSE);
    m_GameClientView.m_btRegret.EnableWindow(FALSE);
    m_GameClientView.m_btGiveUp.EnableWindow(FALSE);
    m_GameClientView.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
  } else if (left <= 30) {
    PlayGameSound(nullptr, u"GAME_WARN");
  }
}

void CGameClientEngine::OnStart() {
  if (GetMeUserItem() == nullptr) return;
  CGameClientView& view = m_GameClientView;
  m_cbFlag[0] = m_cbFlag[1] = m_cbFlag[2] = 1;
  m_wBlackChair = m_wCurrentChair = INVALID_CHAIR;
  view.m_ChessBorad.CleanChess();
  view.m_btStart.EnableWindow(FALSE);
  view.HideScore();
  KillGameClock(IDI_START_GAME);
  SendUserReady();
}

void CGameClientEngine::OnRegret() {
  if (IsLookonMode()) return;
  SendSocketData(SUB_C_REGRET_REQ);
  m_GameClientView.m_btRegret.EnableWindow(FALSE);
}

void CGameClientEngine::OnPeace() {
  if (IsLookonMode()) return;
  if (!Confirm(u"你确实要 [ 和棋 ] 吗？")) return;
  // The game may have ended while the question was open.
  if (m_wCurrentChair == INVALID_CHAIR) return;
  SendSocketData(SUB_C_PEACE_REQ);
  m_GameClientView.m_btPeace.EnableWindow(FALSE);
}

void CGameClientEngine::OnTrade() {
  if (IsLookonMode()) return;
  if (!Confirm(u"你确实要与黑棋 [ 交换 ] 吗？")) return;
  if (m_wCurrentChair == INVALID_CHAIR) return;
  SendSocketData(SUB_C_TRADE_REQ);
  m_GameClientView.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
}

void CGameClientEngine::OnGiveUp() {
  if (IsLookonMode() || m_wCurrentChair == INVALID_CHAIR) return;
  if (!m_bQuickSurrender) {
    IClientUserItem* me = GetMeUserItem();
    if (me == nullptr) return;
    if (me->GetUserScoreValue() < m_lStakeLimit) {
      WCHAR text[64];
      FormatText(text, u"您乐豆小于设定的额度:%I64d", m_lStakeLimit);
      if (m_Note) m_Note(text);
      return;
    }
    if (!Confirm(u"你确实要 [ 认输 ] 吗？")) return;
    if (m_wCurrentChair == INVALID_CHAIR) return;
  }
  const BYTE reason = GIVEUP_SURRENDER;
  SendSocketData(SUB_C_GIVEUP_REQ, &reason, sizeof reason);
  m_GameClientView.m_btPeace.EnableWindow(FALSE);
  m_GameClientView.m_btRegret.EnableWindow(FALSE);
  m_GameClientView.m_btGiveUp.EnableWindow(FALSE);
  m_GameClientView.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
}

void CGameClientEngine::OnShowChessID() {
  m_bShowChessID = !m_bShowChessID;
  m_GameClientView.m_ChessBorad.ShowChessID(m_bShowChessID);
  m_GameClientView.InvalidGameView(0, 0, 0, 0);
  GameOptionProfile::WriteInt(u"ShowChessID", m_bShowChessID ? 1 : 0);
}

bool CGameClientEngine::OnGameOptionSet() {
  CGameOption option;
  option.m_bDoubleMouse = m_bDoubleMouse ? 1 : 0;
  option.m_bShowChessID = m_bShowChessID ? 1 : 0;
  if (option.DoModal() != IDOK) return true;
  m_bDoubleMouse = option.m_bDoubleMouse != 0;
  m_bShowChessID = option.m_bShowChessID != 0;
  GameOptionProfile::WriteInt(u"DoubleMouse", m_bDoubleMouse ? 1 : 0);
  GameOptionProfile::WriteInt(u"ShowChessID", m_bShowChessID ? 1 : 0);
  m_GameClientView.m_ChessBorad.ShowChessID(m_bShowChessID);
  m_GameClientView.m_ChessBorad.SetDoubleMouse(m_bDoubleMouse);
  m_GameClientView.InvalidGameView(0, 0, 0, 0);
  return true;
}

void CGameClientEngine::OnSaveManual() {
  CFileDialog dialog(FALSE, u"GBM", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"五子棋棋谱文件 （*.GBM）|*.GBM||",
                     &m_GameClientView);
  if (dialog.DoModal() != IDOK) return;
  std::u16string error;
  const CVoskArray<tagChessManual>& record = m_GameLogic.GetChessManual();
  if (!ChessManualFile::Save(win32::Utf16ToUtf8(dialog.GetPathName()), record.GetData(), record.GetItemCount(),
                             static_cast<DWORD>(std::time(nullptr)), error) &&
      m_Note)
    m_Note(error.c_str());
}

void CGameClientEngine::OnKick() {
  if (Confirm(u"你确实要 [ 踢人 ] 吗？")) SendSocketData(SUB_C_KICK_USER);
}

LRESULT CGameClientEngine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == IDI_GAME_TIME) {
    OnGameTimer();
    return 0;
  }
  switch (message) {
    case IDM_START: OnStart(); return 0;
    case IDM_REGRET: OnRegret(); return 0;
    case IDM_PEACE: OnPeace(); return 0;
    case IDM_GIVEUP: OnGiveUp(); return 0;
    case IDM_TRADE: OnTrade(); return 0;
    case IDM_SHOW_ID: OnShowChessID(); return 0;
    case IDM_SAVE_MANUAL: OnSaveManual(); return 0;
    case WM_USER + 107: {
      // Made again after every close.
      CGameClientView& view = m_GameClientView;
      if (!view.m_pChessManual || !view.m_pChessManual->IsWindow()) {
        view.m_pChessManual = std::make_unique<CChessManual>();
        view.m_pChessManual->SetSource(&m_GameLogic);
      }
      view.m_pChessManual->Open(&view);
      return 0;
    }
    case IDM_REGRET_ANSWER: {
      if (IsLookonMode()) return 0;
      const BYTE answer = wParam ? 1 : 0;
      if (answer) {
        m_wCurrentChair = INVALID_CHAIR;
        m_GameClientView.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
      }
      SendSocketData(SUB_C_REGRET_ANSWER, &answer, sizeof answer);
      return 0;
    }
    case IDM_PEACE_ANSWER: {
      if (IsLookonMode()) return 0;
      const BYTE answer = wParam ? 1 : 0;
      SendSocketData(SUB_C_PEACE_ANSWER, &answer, sizeof answer);
      return 0;
    }
    case IDM_PAY_AMOUNT:
      if (IsLookonMode()) return 0;
      m_lPayAmount = static_cast<SCORE>((static_cast<std::uint64_t>(static_cast<DWORD>(lParam)) << 32) | static_cast<DWORD>(wParam));
      m_GameClientView.ShowPayConfirm(m_lPayAmount);
      return 0;
    case WM_USER + 111: return 0;
    case IDM_PAY_CONFIRM: {
      if (lParam == 1 && wParam != 0) {
        CMD_C_PayTuition pay{};
        pay.lAmount = m_lPayAmount;
        lstrcpynW(pay.szPassword, reinterpret_cast<const WCHAR*>(wParam), 33);
        SendSocketData(SUB_C_PAY_TUITION, &pay, sizeof pay);
        explicit_bzero(&pay, sizeof pay);
      } else {
        SendSocketData(SUB_C_PAY_TUITION);
      }
      m_GameClientView.m_InputPassword.WipeDigest();
      return 0;
    }
    case IDM_PAY_CODE: {
      if (lParam == 1 && wParam != 0) {
        CMD_C_PayCode code{};
        lstrcpynW(code.szCode, reinterpret_cast<const WCHAR*>(wParam), 8);
        SendSocketData(SUB_C_PAY_CODE, &code, sizeof code);
        explicit_bzero(&code, sizeof code);
      } else {
        SendSocketData(SUB_C_PAY_CODE);
      }
      m_GameClientView.m_DlgPayCode.WipeCode();
      return 0;
    }
    case IDM_STAKE_LIMIT: {
      CMD_C_StakeLimit limit{static_cast<SCORE>((static_cast<std::uint64_t>(static_cast<DWORD>(lParam)) << 32) |
                                                static_cast<DWORD>(wParam))};
      SendSocketData(SUB_C_STAKE_LIMIT, &limit, sizeof limit);
      return 0;
    }
    case IDM_STAKE_CLOSED:
      if (!m_bPlayerLeft) {
        if (CFrameWnd* main = CFrameWnd::GetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
      } else {
        m_bPlayerLeft = false;
      }
      return 0;
    case IDM_VERIFY_CODE: {
      if (lParam == 1 && wParam != 0) {
        CMD_C_VerifyCode code{};
        lstrcpynW(code.szCode, reinterpret_cast<const WCHAR*>(wParam), 5);
        SendSocketData(SUB_C_VERIFY_CODE, &code, sizeof code);
        std::memset(&code, 0, sizeof code);
      } else {
        SendSocketData(SUB_C_VERIFY_CODE);
      }
      m_GameClientView.m_VerifyTransCode.WipeCode();
      return 0;
    }
    case IDM_KICK: OnKick(); return 0;
    case IDM_NEW_CODE: SendSocketData(SUB_C_NEW_CODE); return 0;
    case IDM_END: SendSocketData(SUB_C_END_BUTTON); return 0;
    case IDM_PLACE_CHESS: OnPlaceChess(static_cast<BYTE>(wParam), static_cast<BYTE>(lParam)); return 0;
    default: break;
  }
  return CDrovenEngine::WindowProc(message, wParam, lParam);
}
