/*
 * Turns the local player's clicks, dialog answers and clock ticks into requests sent through
 * m_Sink. OnCommand is the entry for messages: it passes them to the private handlers or answers
 * them in place. wCurrentChair in the shared table state is the gate for placing, surrendering and
 * the clock; a placed stone or an agreed take-back sets it to INVALID_CHAIR, and play waits until
 * a turn is set again elsewhere. ReadOptions loads the two switches that ShowOptions puts on the
 * board, so it has to run first.
 */
#include "CPlayerActions.h"

#include <string.h>

#include <cstring>
#include <ctime>

#include "CFileDialog.h"
#include "CFrameWnd.h"
#include "ChessManualFile.h"
#include "GameOptionProfile.h"
#include "text.h"

void CPlayerActions::ReadOptions() {
  m_bDoubleMouse = GameOptionProfile::GetInt(u"DoubleMouse") != 0;
  m_bShowChessID = GameOptionProfile::GetInt(u"ShowChessID") != 0;
}

void CPlayerActions::ShowOptions() {
  m_View.m_ChessBorad.SetDoubleMouse(m_bDoubleMouse);
  m_View.m_ChessBorad.ShowChessID(m_bShowChessID);
}

// Only the controls are switched off. wCurrentChair stays as it is, so OnGameTimer goes on ticking
// until the turn is cleared elsewhere.
void CPlayerActions::DisableTurn() {
  m_View.m_btPeace.EnableWindow(FALSE);
  m_View.m_btRegret.EnableWindow(FALSE);
  m_View.m_btGiveUp.EnableWindow(FALSE);
  m_View.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
}

// Counts down for whichever of the two chairs holds the turn, so the opponent's clock runs here
// too; only the player's own turn goes on to the warning or the give-up. A tick from 31 to 30
// plays the first warning, and the tick from 1 to 0 sends the time-out.
void CPlayerActions::OnGameTimer() {
  const WORD current = m_Table.wCurrentChair;
  if (current >= 2) return;
  if (m_Table.wLeftTime[current] > 0) {
    --m_Table.wLeftTime[current];
    m_View.SetUserClock(m_Sink.ViewChair(current), m_Table.wLeftTime[current]);
  }
  if (m_Sink.IsLookon() || current != m_Sink.MeChair()) return;
  const WORD left = m_Table.wLeftTime[current];
  if (left == 0) {
    // Said every second until the server's end message clears the turn.
    const BYTE reason = GIVEUP_TIME_OUT;
    m_Sink.SendGameRequest(SUB_C_GIVEUP_REQ, &reason, sizeof reason);
    DisableTurn();
  } else if (left <= 30) {
    m_Sink.PlaySound(u"GAME_WARN");
  }
}

// Clears the turn and the board on screen before the ready request leaves. The record in
// m_Table.logic is not touched here.
void CPlayerActions::OnStart() {
  if (m_Sink.MeUser() == nullptr) return;
  m_Table.cbFlag[0] = m_Table.cbFlag[1] = m_Table.cbFlag[2] = 1;
  m_Table.wBlackChair = m_Table.wCurrentChair = INVALID_CHAIR;
  m_View.m_ChessBorad.CleanChess();
  m_View.m_btStart.EnableWindow(FALSE);
  m_View.HideScore();
  m_Sink.StopStartClock();
  m_Sink.SendReady();
}

// The stone goes onto the local board before the request is sent. PutStone decides whether the
// cell can be used, and the move number it returns is the one drawn with the stone.
void CPlayerActions::OnPlaceChess(BYTE x, BYTE y) {
  const WORD me = m_Sink.MeChair();
  if (m_Sink.IsLookon() || m_Table.wCurrentChair != me || me >= 2) return;
  const BYTE color = m_Table.ColorOf(me);
  const BYTE number = m_Table.logic.PutStone(x, y, color);
  if (number == 0) {
    m_Sink.PlaySound(u"INVALID_PLACE");
    return;
  }
  m_Table.bMovePending = true;
  // Given up before anything is sent, so a second click fails the turn test above and cannot place
  // another stone.
  m_Table.wCurrentChair = INVALID_CHAIR;
  m_View.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
  m_View.m_ChessBorad.SetChess(x, y, color, number);
  m_View.m_ChessBorad.SetChessFocus(x, y);
  // Only the first stone of the player's colour turns the button on here; later stones leave its
  // state alone.
  if (m_Table.logic.GetStoneCount(color) == 1) m_View.m_btRegret.EnableWindow(TRUE);
  m_View.InvalidGameView(0, 0, 0, 0);
  m_Sink.PlaySound(u"PLACE_CHESS");
  CMD_C_PlaceChess place{x, y};
  m_Sink.SendGameRequest(SUB_C_PLACE_CHESS, &place, sizeof place);
}

void CPlayerActions::OnRegret() {
  if (m_Sink.IsLookon()) return;
  m_Sink.SendGameRequest(SUB_C_REGRET_REQ);
  m_View.m_btRegret.EnableWindow(FALSE);
}

void CPlayerActions::OnPeace() {
  if (m_Sink.IsLookon()) return;
  if (!m_Sink.Confirm(u"你确实要 [ 和棋 ] 吗？")) return;
  // The game may have ended while the question was open.
  if (m_Table.wCurrentChair == INVALID_CHAIR) return;
  m_Sink.SendGameRequest(SUB_C_PEACE_REQ);
  m_View.m_btPeace.EnableWindow(FALSE);
}

void CPlayerActions::OnTrade() {
  if (m_Sink.IsLookon()) return;
  if (!m_Sink.Confirm(u"你确实要与黑棋 [ 交换 ] 吗？")) return;
  // The turn is looked at after the question for the same reason as in OnPeace.
  if (m_Table.wCurrentChair == INVALID_CHAIR) return;
  m_Sink.SendGameRequest(SUB_C_TRADE_REQ);
  m_View.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
}

// With bQuickSurrender set, both the stake test and the question are skipped and the request
// leaves at once. Otherwise a score below lStakeLimit stops the surrender with a note, while a
// score equal to the limit goes on to the question.
void CPlayerActions::OnGiveUp() {
  if (m_Sink.IsLookon() || m_Table.wCurrentChair == INVALID_CHAIR) return;
  if (!m_Table.bQuickSurrender) {
    IClientUserItem* me = m_Sink.MeUser();
    if (me == nullptr) return;
    if (me->GetUserScoreValue() < m_Table.lStakeLimit) {
      WCHAR text[64];
      FormatText(text, u"您乐豆小于设定的额度:%I64d", m_Table.lStakeLimit);
      m_Sink.Note(text);
      return;
    }
    if (!m_Sink.Confirm(u"你确实要 [ 认输 ] 吗？")) return;
    if (m_Table.wCurrentChair == INVALID_CHAIR) return;
  }
  const BYTE reason = GIVEUP_SURRENDER;
  m_Sink.SendGameRequest(SUB_C_GIVEUP_REQ, &reason, sizeof reason);
  DisableTurn();
}

void CPlayerActions::OnShowChessID() {
  m_bShowChessID = !m_bShowChessID;
  m_View.m_ChessBorad.ShowChessID(m_bShowChessID);
  m_View.InvalidGameView(0, 0, 0, 0);
  GameOptionProfile::WriteInt(u"ShowChessID", m_bShowChessID ? 1 : 0);
}

// The dialog works on copies of the switches, so closing it without OK leaves the members, the
// profile and the board as they were.
void CPlayerActions::OnGameOptionSet() {
  CGameOption option;
  option.m_bDoubleMouse = m_bDoubleMouse ? 1 : 0;
  option.m_bShowChessID = m_bShowChessID ? 1 : 0;
  if (option.DoModal() != IDOK) return;
  m_bDoubleMouse = option.m_bDoubleMouse != 0;
  m_bShowChessID = option.m_bShowChessID != 0;
  GameOptionProfile::WriteInt(u"DoubleMouse", m_bDoubleMouse ? 1 : 0);
  GameOptionProfile::WriteInt(u"ShowChessID", m_bShowChessID ? 1 : 0);
  m_View.m_ChessBorad.ShowChessID(m_bShowChessID);
  m_View.m_ChessBorad.SetDoubleMouse(m_bDoubleMouse);
  m_View.InvalidGameView(0, 0, 0, 0);
}

void CPlayerActions::OnSaveManual() {
  CFileDialog dialog(FALSE, u"GBM", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"五子棋棋谱文件 （*.GBM）|*.GBM||",
                     &m_View);
  if (dialog.DoModal() != IDOK) return;
  std::u16string error;
  // An empty record can be saved too: Encode then writes the head alone.
  const CVoskArray<tagChessManual>& record = m_Table.logic.GetChessManual();
  if (!ChessManualFile::Save(win32::Utf16ToUtf8(dialog.GetPathName()), record.GetData(), record.GetItemCount(),
                             static_cast<DWORD>(std::time(nullptr)), error))
    m_Sink.Note(error.c_str());
}

void CPlayerActions::OnKick() {
  if (m_Sink.Confirm(u"你确实要 [ 踢人 ] 吗？")) m_Sink.SendGameRequest(SUB_C_KICK_USER);
}

void CPlayerActions::OnOpenManual() {
  // Made again after every close.
  if (!m_View.m_pChessManual || !m_View.m_pChessManual->IsWindow()) {
    m_View.m_pChessManual = std::make_unique<CChessManual>();
    m_View.m_pChessManual->SetSource(&m_Table.logic);
  }
  m_View.m_pChessManual->Open(&m_View);
}

// A known message returns true even when an onlooker's click is dropped, so false means only that
// the message is not one of these.
bool CPlayerActions::OnCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case IDM_START: OnStart(); return true;
    case IDM_REGRET: OnRegret(); return true;
    case IDM_PEACE: OnPeace(); return true;
    case IDM_GIVEUP: OnGiveUp(); return true;
    case IDM_TRADE: OnTrade(); return true;
    case IDM_SHOW_ID: OnShowChessID(); return true;
    case IDM_SAVE_MANUAL: OnSaveManual(); return true;
    case WM_USER + 107: OnOpenManual(); return true;
    case IDM_REGRET_ANSWER: {
      if (m_Sink.IsLookon()) return true;
      const BYTE answer = wParam ? 1 : 0;
      // Agreeing stops play on this side before the answer leaves; a refusal changes neither the
      // turn nor the board.
      if (answer) {
        m_Table.wCurrentChair = INVALID_CHAIR;
        m_View.m_ChessBorad.SetSelectMode(CChessBorad::SELECT_NONE);
      }
      m_Sink.SendGameRequest(SUB_C_REGRET_ANSWER, &answer, sizeof answer);
      return true;
    }
    case IDM_PEACE_ANSWER: {
      if (m_Sink.IsLookon()) return true;
      const BYTE answer = wParam ? 1 : 0;
      m_Sink.SendGameRequest(SUB_C_PEACE_ANSWER, &answer, sizeof answer);
      return true;
    }
    case IDM_PAY_AMOUNT:
      if (m_Sink.IsLookon()) return true;
      // The 64-bit amount arrives split, the low 32 bits in wParam and the high 32 in lParam;
      // 5,000,000,000 comes as 705,032,704 and 1. The DWORD casts keep a sign-extended half from
      // spilling into the other. The sum is stored because the later confirmation message carries
      // only the digest.
      m_Table.lPayAmount =
          static_cast<SCORE>((static_cast<std::uint64_t>(static_cast<DWORD>(lParam)) << 32) | static_cast<DWORD>(wParam));
      m_View.ShowPayConfirm(m_Table.lPayAmount);
      return true;
    case WM_USER + 111: return true;
    case IDM_PAY_CONFIRM: {
      // lParam 1 with a pointer is a confirmed payment; anything else, such as the zeros of a
      // time-out, sends the request without a body.
      if (lParam == 1 && wParam != 0) {
        CMD_C_PayTuition pay{};
        pay.lAmount = m_Table.lPayAmount;
        // 33 counts the terminator, which leaves 32 characters of digest.
        lstrcpynW(pay.szPassword, reinterpret_cast<const WCHAR*>(wParam), 33);
        m_Sink.SendGameRequest(SUB_C_PAY_TUITION, &pay, sizeof pay);
        explicit_bzero(&pay, sizeof pay);
      } else {
        m_Sink.SendGameRequest(SUB_C_PAY_TUITION);
      }
      // wParam points into the dialog's own digest buffer, so the wipe has to wait until the copy
      // has been made and sent.
      m_View.m_InputPassword.WipeDigest();
      return true;
    }
    case IDM_PAY_CODE: {
      if (lParam == 1 && wParam != 0) {
        CMD_C_PayCode code{};
        // Takes up to seven characters and the terminator; the dialog's edit is limited to
        // PAY_CODE_LENGTH, six.
        lstrcpynW(code.szCode, reinterpret_cast<const WCHAR*>(wParam), 8);
        m_Sink.SendGameRequest(SUB_C_PAY_CODE, &code, sizeof code);
        explicit_bzero(&code, sizeof code);
      } else {
        m_Sink.SendGameRequest(SUB_C_PAY_CODE);
      }
      m_View.m_DlgPayCode.WipeCode();
      return true;
    }
    case IDM_STAKE_LIMIT: {
      CMD_C_StakeLimit limit{static_cast<SCORE>((static_cast<std::uint64_t>(static_cast<DWORD>(lParam)) << 32) |
                                                static_cast<DWORD>(wParam))};
      m_Sink.SendGameRequest(SUB_C_STAKE_LIMIT, &limit, sizeof limit);
      return true;
    }
    case IDM_STAKE_CLOSED:
      // With bPlayerLeft clear, this message closes the main window. With it set, the flag is used
      // up and the window stays, so the next such message closes it unless the flag is raised
      // again.
      if (!m_Table.bPlayerLeft) {
        if (CFrameWnd* main = CFrameWnd::GetMainWnd()) main->PostMessage(WM_CLOSE, 0, 0);
      } else {
        m_Table.bPlayerLeft = false;
      }
      return true;
    case IDM_VERIFY_CODE: {
      if (lParam == 1 && wParam != 0) {
        CMD_C_VerifyCode code{};
        // At most four characters are copied; the fifth place is the terminator.
        lstrcpynW(code.szCode, reinterpret_cast<const WCHAR*>(wParam), 5);
        m_Sink.SendGameRequest(SUB_C_VERIFY_CODE, &code, sizeof code);
        std::memset(&code, 0, sizeof code);
      } else {
        m_Sink.SendGameRequest(SUB_C_VERIFY_CODE);
      }
      m_View.m_VerifyTransCode.WipeCode();
      return true;
    }
    case IDM_KICK: OnKick(); return true;
    case IDM_NEW_CODE: m_Sink.SendGameRequest(SUB_C_NEW_CODE); return true;
    case IDM_END: m_Sink.SendGameRequest(SUB_C_END_BUTTON); return true;
    case IDM_PLACE_CHESS: OnPlaceChess(static_cast<BYTE>(wParam), static_cast<BYTE>(lParam)); return true;
    default: return false;
  }
}
