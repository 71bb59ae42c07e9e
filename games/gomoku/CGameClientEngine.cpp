/*
 * Applies the server's messages to the game and to its view. Each handler checks the record's
 * size, stores the new facts in m_State, and then updates clocks, board, buttons and dialogs from
 * there. m_State.logic holds the rules' position, while the view's board is a separate copy that
 * must be refreshed whenever the logic changes. A running game is entered either by OnSubGameStart
 * or by OnSceneMessage, both of which start the one-second timer that game end and reset stop.
 * Watchers get the same state as players but no buttons or request dialogs from most handlers.
 */
#include "CGameClientEngine.h"

#include <cstring>

#include "CFrameWnd.h"
#include "CGameResource.h"
#include "CInformation.h"
#include "text.h"

namespace {

// The size must match exactly, so a record is never partly filled. The copy also avoids reading a
// struct from an unaligned buffer. record is untouched on false.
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
  // i + 1 < size keeps both bytes of a character inside the message, so an odd last byte is
  // ignored: 5 bytes give at most 2 characters.
  for (std::size_t i = 0; i + 1 < size && text.size() < most; i += 2) {
    char16_t c = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return text;
}

}  // namespace

CGameClientEngine::CGameClientEngine() {
  // Anything but an explicit yes counts as no. Both boxes are handlers so that they can be
  // replaced.
  m_Confirm = [](const WCHAR* text) { return CInformation::ShowMessageBox(nullptr, nullptr, text, MB_YESNO, 30) == IDYES; };
  m_Note = [](const WCHAR* text) { CInformation::ShowMessageBox(text, MB_OK, 0); };
}

// The window goes while the view and the rest of the engine still exist; members are destroyed
// only after this body.
CGameClientEngine::~CGameClientEngine() { m_GameClientView.DestroyWindow(); }

bool CGameClientEngine::OnEngineInit() {
  // The options are read before registration and shown after it. If the kernel refuses the
  // attributes, start-up fails and they are not shown.
  m_Actions.ReadOptions();
  HICON icon = CGameResource::LoadIcon(IDI_GAME_ICON);
  if (m_pIClientKernel &&
      !m_pIClientKernel->SetGameAttribute(GOMOKU_KIND_ID, GOMOKU_CHAIRS, GOMOKU_CLIENT_VERSION, icon, u"Wendle"))
    return false;
  m_Actions.ShowOptions();
  return true;
}

bool CGameClientEngine::OnEngineReset() {
  m_State.Reset();
  // m_bGameTimer records whether the timer runs, so it is killed only when it was started.
  if (m_bGameTimer) KillTimer(IDI_GAME_TIME);
  m_bGameTimer = false;
  return true;
}

bool CGameClientEngine::OnClockTick(WORD chairID, UINT secondsLeft, WORD clockID) {
  // Only this player's own start clock matters; other clocks, other chairs and watchers are left
  // alone.
  if (clockID != IDI_START_GAME || chairID != GetMeChairID() || IsLookonMode()) return false;
  if (secondsLeft == 0) {
    // Posted, not sent: the window closes after this call has returned rather than in the middle
    // of it.
    if (CFrameWnd* main = CFrameWnd::GetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
    return false;
  }
  if (secondsLeft <= 10) PlayGameSound(nullptr, u"GAME_WARN");
  return true;
}

// Brings the window to the user's attention and opens the empty cells for clicking. It does not
// check whose turn it is, so callers first test that this is a player and may move.
void CGameClientEngine::AcceptClicks() {
  ActiveDroven();
  m_GameClientView.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_EMPTY);
}

// Reads wLeftTime and wCurrentChair, so handlers store both before calling it. Chairs are the
// server's numbering; ViewOf turns them into places on the screen.
void CGameClientEngine::ShowClocks() {
  for (WORD i = 0; i < 2; ++i) m_GameClientView.SetUserClock(ViewOf(i), m_State.wLeftTime[i]);
  m_GameClientView.SetCurrentUser(ViewOf(m_State.wCurrentChair));
}

// False means an unknown command or a record of the wrong size. A message that does not concern a
// watcher still returns true, since it was understood.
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
      // The payee is the other of the two chairs, 0 for 1 and 1 for 0. A chair of 2 or more has no
      // opposite, so no hint is shown.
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
          // The payer and everyone else get different hint windows, each with the same text.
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
      // The button comes back only after a refusal, and only if there is an own stone to take
      // back. The chair is checked before ColorOf uses it.
      if (answer.cbFaileReason == REGRET_REFUSED && IsPlayer() && GetMeChairID() < 2 &&
          m_State.logic.GetStoneCount(ColorOf(GetMeChairID())) > 0)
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
      // Without a valid black chair there is nothing to swap.
      if (m_State.wBlackChair >= 2) return true;
      const WORD oldBlack = m_State.wBlackChair;
      // The colours change hands and the former black player moves next. With black on chair 0,
      // wCurrentChair becomes 0 and wBlackChair 1, so chair 0 gets the clicks.
      m_State.wCurrentChair = oldBlack;
      m_State.wBlackChair = WORD((oldBlack + 1) % 2);
      view.SetCurrentUser(ViewOf(m_State.wCurrentChair));
      view.SetBlackUser(ViewOf(m_State.wBlackChair));
      if (IsPlayer() && GetMeChairID() != m_State.wBlackChair) AcceptClicks();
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
      // ReadText stops at the terminator, but the record as a whole must still have its full fixed
      // size.
      if (size != sizeof(CMD_S_FailText)) return false;
      // The matching code window is hidden before the note appears, so that the two do not
      // overlap. It is hidden, not closed.
      if (subCmdID == SUB_S_VERIFY_FAIL && view.m_VerifyTransCode.IsWindow()) view.m_VerifyTransCode.ShowWindow(SW_HIDE);
      if (subCmdID == SUB_S_PAY_CODE_FAIL && view.m_DlgPayCode.IsWindow()) view.m_DlgPayCode.ShowWindow(SW_HIDE);
      std::u16string text = ReadText(data, size, 127);
      Note(text.c_str());
      return true;
    }
    case SUB_S_SHOW_STAKE:
      if (IsPlayer()) view.m_TransactionSet.Open(&view);
      return true;
    case SUB_S_STAKE_STATE: {
      CMD_S_StakeState state;
      if (!Read(data, size, state)) return false;
      // lValue is a limit only for this kind; for other kinds the stored limit stays.
      if (state.cbKind == STAKE_KIND_LIMIT) m_State.lStakeLimit = state.lValue;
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
      m_State.bQuickSurrender = quick.cbQuickSurrender != 0;
      return true;
    }
    case SUB_S_CLEAR_SURRENDER:
      m_State.bQuickSurrender = false;
      m_State.lStakeLimit = 0;
      return true;
    case SUB_S_AUTO_READY:
      m_Actions.OnStart();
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
  // A stone still waiting for the server belongs to the previous game and must not count in a
  // later take-back.
  m_State.bMovePending = false;
  // Black moves first. Both chairs are set before ShowClocks, which marks the current one.
  m_State.wBlackChair = m_State.wCurrentChair = start.wBlackUser;
  std::memcpy(m_State.cbFlag, start.cbFlag, sizeof m_State.cbFlag);
  m_State.wLeftTime[0] = m_State.wLeftTime[1] = start.wGameClock;
  view.SetGameClock(start.wGameClock);
  ShowClocks();
  // The logic and the drawn board are separate copies and have to be emptied together.
  m_State.logic.ResetBoard();
  view.m_ChessBorad.CleanChess();
  view.HideScore();
  view.SetBlackUser(ViewOf(m_State.wBlackChair));
  if (IsPlayer()) {
    view.m_btStart.EnableWindow(FALSE);
    view.m_btPeace.EnableWindow(TRUE);
    view.m_btEnd.EnableWindow(TRUE);
    // The give-up button waits for the table's word (sub 121).
    if (GetMeChairID() == m_State.wBlackChair) AcceptClicks();
  }
  SetTimer(IDI_GAME_TIME, 1000);
  m_bGameTimer = true;
  PlayGameSound(nullptr, u"GAME_START");
  return true;
}

bool CGameClientEngine::OnSubPlaceChess(const void* data, WORD size) {
  CMD_S_PlaceChess stone;
  if (!Read(data, size, stone)) return false;
  m_State.wCurrentChair = stone.wCurrentUser;
  m_State.wLeftTime[0] = stone.wLeftClock[0];
  m_State.wLeftTime[1] = stone.wLeftClock[1];
  ShowClocks();
  // The server's message settles the local stone: from here on the server's regret count includes
  // it.
  m_State.bMovePending = false;
  CGameClientView& view = m_GameClientView;
  // A player's own stone was already put when it was clicked, so it is not put a second time.
  // Watchers have no local stone and take every one from here.
  if (IsLookonMode() || stone.wPlaceUser != GetMeChairID()) {
    // A stone the local rules refuse is drawn anyway, with number 0, as the server has it.
    const BYTE color = ColorOf(stone.wPlaceUser);
    const BYTE number = m_State.logic.PutStone(stone.cbXPos, stone.cbYPos, color);
    view.m_ChessBorad.SetChess(stone.cbXPos, stone.cbYPos, color, number);
    view.m_ChessBorad.SetChessFocus(stone.cbXPos, stone.cbYPos);
    PlayGameSound(nullptr, u"PLACE_CHESS");
  }
  view.InvalidGameView(0, 0, 0, 0);
  // The turn comes from the server's message, not from whose stone it was.
  if (IsPlayer() && m_State.wCurrentChair == GetMeChairID()) AcceptClicks();
  return true;
}

bool CGameClientEngine::OnSubRegretResult(const void* data, WORD size) {
  CMD_S_RegretResult result;
  if (!Read(data, size, result)) return false;
  CGameClientView& view = m_GameClientView;
  m_State.wLeftTime[0] = result.wLeftClock[0];
  m_State.wLeftTime[1] = result.wLeftClock[1];
  // The local stone the server had not seen yet goes too; never past the record.
  const WORD count = static_cast<WORD>(result.wRegretCount + (m_State.bMovePending ? 1 : 0));
  m_State.bMovePending = false;
  m_State.logic.TakeBackStones(count);
  // Several stones may have gone, so the whole position is copied again instead of clearing single
  // cells.
  view.m_ChessBorad.SetChessBorad(m_State.logic.GetChessColorArray(), m_State.logic.GetIdentifierArray());
  if (const tagChessManual* last = m_State.logic.GetLastMove()) {
    view.m_ChessBorad.SetChessFocus(last->cbXPos, last->cbYPos);
  } else {
    // With an empty record there is no last move, and the old mark would point at an empty cell.
    view.m_ChessBorad.SetChessFocus(255, 255);
  }
  m_State.wCurrentChair = result.wCurrentUser;
  ShowClocks();
  if (IsPlayer()) {
    const WORD me = GetMeChairID();
    if (m_State.wCurrentChair == me) AcceptClicks();
    const bool ownStones = me < 2 && m_State.logic.GetStoneCount(ColorOf(me)) > 0;
    // Without own stones there is nothing to regret. Otherwise the button returns only to the
    // player who asked; the opponent's stays as it is.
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
  // No chair is to move any more. wBlackChair is kept because the score list below is ordered by
  // it.
  m_State.wCurrentChair = INVALID_CHAIR;
  view.m_btPeace.EnableWindow(FALSE);
  view.m_btRegret.EnableWindow(FALSE);
  view.m_btGiveUp.EnableWindow(FALSE);
  // Ends clicking for everyone; this also clears the hover and calls the board's select-off
  // handler.
  view.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
  if (IsLookonMode()) {
    PlayGameSound(nullptr, u"GAME_END");
  } else {
    PlayGameSound(nullptr, end.wWinUser == GetMeChairID() ? u"GAME_WIN" : u"GAME_LOST");
  }
  tagScoreInfo2 score{};
  // The score list starts with black: for black on chair 1 the order is 1, 0. An unknown black
  // chair falls back to 0.
  const WORD black = m_State.wBlackChair < 2 ? m_State.wBlackChair : 0;
  for (WORD i = 0; i < 2; ++i) {
    const WORD chair = WORD((black + i) % 2);
    score.lScore[i] = end.lUserScore[chair];
    // 32 includes the terminator, so at most 31 characters of the name are kept. An empty chair
    // keeps the zeroed name.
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
      // The plus flag writes the sign of a gain too: 500 appears as +500. These lines go by chair,
      // not by colour.
      FormatText(line, u"%s:%+I64d", user->GetUserNickname(), end.lUserScore[i]);
      m_pIStringMessage->InsertCustomString(line, 0, 0xFFFFFF);
    }
  }
  return true;
}

bool CGameClientEngine::OnSubChessManual(const void* data, WORD size) {
  if (size % sizeof(tagChessManual) != 0) return false;
  const BYTE* p = static_cast<const BYTE*>(data);
  // The entries are added to the current position without a reset, so a long record may come in
  // several messages. The three bytes are column, line and colour. Only the logic changes here;
  // the drawn board follows when another handler copies the arrays.
  for (WORD i = 0; i < size; i = static_cast<WORD>(i + sizeof(tagChessManual))) m_State.logic.PutStone(p[i], p[i + 1], p[i + 2]);
  return true;
}

bool CGameClientEngine::OnSceneMessage(BYTE gameStatus, bool, const void* data, WORD size) {
  CGameClientView& view = m_GameClientView;
  // Status 0 is a table without a running game, 100 a game in progress; each has its own record,
  // and other values are refused.
  if (gameStatus == 0) {
    CMD_S_StatusFree free;
    if (!Read(data, size, free)) return false;
    m_State.wBlackChair = free.wBlackUser;
    view.SetBlackUser(ViewOf(m_State.wBlackChair));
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
  // The chairs are stored first, because the clocks, the black mark and the stone colours below
  // are worked out from them.
  m_State.wBlackChair = play.wBlackUser;
  m_State.wCurrentChair = play.wCurrentUser;
  std::memcpy(m_State.cbFlag, play.cbFlag, sizeof m_State.cbFlag);
  m_State.bQuickSurrender = play.cbQuickSurrender != 0;
  m_State.lStakeLimit = play.lStakeLimit;
  view.SetStakeBounds(play.dwStakeMin, play.lStakeMax);
  view.SetServiceFee(play.dwServiceFee);
  view.SetGameClock(play.wGameClock);
  m_State.wLeftTime[0] = play.wLeftClock[0];
  m_State.wLeftTime[1] = play.wLeftClock[1];
  ShowClocks();
  view.SetBlackUser(ViewOf(m_State.wBlackChair));
  // Draws the moves already in the logic, which OnSubChessManual fills, so the record has to
  // arrive before this message to appear here.
  view.m_ChessBorad.SetChessBorad(m_State.logic.GetChessColorArray(), m_State.logic.GetIdentifierArray());
  if (const tagChessManual* last = m_State.logic.GetLastMove()) view.m_ChessBorad.SetChessFocus(last->cbXPos, last->cbYPos);
  const WORD me = GetMeChairID();
  if (IsPlayer() && me < 2) {
    const WORD other = WORD(1 - me);
    // An own request still open keeps its button disabled, so it cannot be made twice.
    view.m_btPeace.EnableWindow((play.wRequestFlags[me] & REQUEST_PEACE) == 0);
    if (m_State.logic.GetStoneCount(ColorOf(me)) > 0) view.m_btRegret.EnableWindow((play.wRequestFlags[me] & REQUEST_REGRET) == 0);
    // A request the opponent made earlier is still waiting for an answer, so its dialog is opened
    // again.
    if (play.wRequestFlags[other] & REQUEST_PEACE) view.m_PeaceRequest.Open(&view);
    if (play.wRequestFlags[other] & REQUEST_REGRET) view.m_RegretRequest.Open(&view);
    if (m_State.wCurrentChair == me) AcceptClicks();
    view.m_btStart.EnableWindow(FALSE);
    view.m_btEnd.EnableWindow(TRUE);
  }
  // The game did not begin with OnSubGameStart for this client, so the timer is started here, with
  // the flag that lets game end stop it.
  SetTimer(IDI_GAME_TIME, 1000);
  m_bGameTimer = true;
  return true;
}

bool CGameClientEngine::OnEventUserEnter(IClientUserItem*, bool lookon) {
  // Watchers come and go without affecting whether a player is missing.
  if (!lookon) m_State.bPlayerLeft = false;
  return true;
}

bool CGameClientEngine::OnEventUserLeave(IClientUserItem*, bool lookon) {
  if (lookon) return true;
  m_State.bPlayerLeft = true;
  // The stake dialog and the kick button both need an opponent, so they go with the player who
  // left.
  m_GameClientView.m_TransactionSet.Close();
  m_GameClientView.m_btKick.EnableWindow(FALSE);
  m_GameClientView.InvalidGameView(0, 0, 0, 0);
  return true;
}

bool CGameClientEngine::OnEventUserStatus(IClientUserItem*, bool) {
  m_GameClientView.InvalidGameView(0, 0, 0, 0);
  return true;
}

bool CGameClientEngine::OnGameOptionSet() {
  m_Actions.OnGameOptionSet();
  return true;
}

LRESULT CGameClientEngine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The game timer is taken first and ends here; other timers go on to the commands and then the
  // base class.
  if (message == WM_TIMER && wParam == IDI_GAME_TIME) {
    m_Actions.OnGameTimer();
    return 0;
  }
  // A nonzero result means the command was handled, and the base class must not see it again.
  if (m_Actions.OnCommand(message, wParam, lParam)) return 0;
  return CDrovenEngine::WindowProc(message, wParam, lParam);
}
