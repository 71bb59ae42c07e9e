/*
 * Drives the result display as a chain of timers: an optional warning, the light run, the blink,
 * the dial and winner animations, and at last the end panel. Timers repeat until killed, so a step
 * meant to run once kills its own timer. SetResultCell must come before a light run, because the
 * number of steps is derived from the cell. Settling is not part of the chain: a separate call
 * does it, once per result, guarded by a pending flag.
 */
#include "CResultRing.h"

void CResultRing::ResetGame() {
  for (UINT id : {IDI_WINNER_UP, IDI_WINNER_DOWN, IDI_DIAL_FRAME, IDI_FLASH_WINNER}) m_Host.KillRingTimer(id);
  m_cbResultCell = 0;
  m_bRunning = false;
  m_bDial = m_bWinner = m_bEndPanel = false;
  m_nDialFrame = m_nWinnerFrame = 0;
}

void CResultRing::ResetAll() {
  ResetGame();
  m_History.Reset();
  m_lOwnTotal = 0;
  m_lBankerWinShown = m_lBankerWinReceived = m_lPendingBankerScore = 0;
  m_EndScores = {};
  m_bSettlePending = false;
}

void CResultRing::SetResultCell(BYTE cell) {
  m_cbResultCell = cell;
  if (cell != 0) m_bSettlePending = true;
}

void CResultRing::StartBeastWarning() {
  m_bWarning = !m_bWarning;
  m_Host.SetRingTimer(IDI_WARN_FLASH, 300);
  m_Host.PlayRingSound(9);
  m_Host.SetRingTimer(IDI_WARN_END, 1500);
}

void CResultRing::StartLightRun(UINT firstDelay) {
  m_Host.KillRingTimer(IDI_LIGHT_STEP);
  m_Host.KillRingTimer(IDI_LIGHT_SAFETY);
  m_nInterval = 200;
  m_Host.SetRingTimer(IDI_LIGHT_STEP, firstDelay);
  // Starting at position 1, these steps end on the result after at least two full rounds: for cell
  // 5, 51 steps lead to (1 + 51) % 16 = 4, and position 4 is cell 5.
  m_nTargetSteps = m_cbResultCell + 46;
  m_nStepCount = 0;
  m_nLightPos = 1;
  m_bRunning = true;
  // Even the longest run, 62 steps for cell 16, needs only about 6 s, so this fires only if the
  // steps were held up.
  m_Host.SetRingTimer(IDI_LIGHT_SAFETY, 18000);
}

void CResultRing::ShowResultAtOnce() {
  // Cell 7 becomes position 6; a cell outside 1 to 16 falls back to position 0.
  m_nLightPos = m_cbResultCell >= 1 && m_cbResultCell <= CELL_COUNT ? m_cbResultCell - 1 : 0;
  m_bRunning = false;
  m_Host.SetRingTimer(IDI_FLASH_WINNER, 500);
}

// Works on the cell and end scores set earlier, so both must be in place and ResetGame, which
// zeroes the cell, must come later. A repeated call finds the flag down and counts nothing twice.
void CResultRing::SettleGame(bool addToHistory) {
  if (!m_bSettlePending) return;
  m_bSettlePending = false;
  BYTE multiples[AREA_COUNT];
  m_GameLogic.GetWinMultiples(m_cbResultCell, 1, multiples);
  if (addToHistory) m_History.AppendRecord(m_cbResultCell);
  m_lOwnTotal += m_EndScores.lUserScore;
  m_lBankerWinShown = m_lBankerWinReceived;
  m_Host.SetRingTimer(IDI_FLASH_WINNER, 500);
  m_bBlink = true;
  m_Host.RepaintRing();
  if (m_EndScores.lUserScore > 0) m_Host.PlayRingSound(5);
  if (m_EndScores.lUserScore < 0) m_Host.PlayRingSound(4);
}

void CResultRing::SetWinnerFlags(bool blink) {
  if (blink)
    m_Host.SetRingTimer(IDI_FLASH_WINNER, 500);
  else
    m_Host.KillRingTimer(IDI_FLASH_WINNER);
  m_bBlink = blink;
  m_Host.RepaintRing();
}

void CResultRing::OnLightStep() {
  int before = m_nInterval;
  m_nLightPos = (m_nLightPos + 1) % CELL_COUNT;
  ++m_nStepCount;
  // Seven steps bring the interval from 200 down to 60 ms, where it stays until the closing steps
  // add 37 each.
  if (m_nStepCount < 8) m_nInterval -= 20;
  if (m_nStepCount >= m_nTargetSteps - 10) m_nInterval += 37;
  if (m_nStepCount == m_nTargetSteps) {
    m_Host.KillRingTimer(IDI_LIGHT_STEP);
    m_Host.KillRingTimer(IDI_LIGHT_SAFETY);
    m_bRunning = false;
    m_Host.SetRingTimer(IDI_FLASH_WINNER, 500);
    m_Host.SetRingTimer(IDI_RESULT_START, 1500);
  } else if (m_nInterval >= 0) {
    // The wait is the interval from before this step's change, so the first is the full 200 ms and
    // the one before the last step is 60 + 9 * 37 = 393 ms.
    m_Host.SetRingTimer(IDI_LIGHT_STEP, static_cast<UINT>(before));
  }
  m_Host.PlayRingSound(3);
  m_Host.RepaintRing();
}

bool CResultRing::OnTimer(UINT id) {
  switch (id) {
    case IDI_LIGHT_STEP:
      OnLightStep();
      return true;
    case IDI_LIGHT_SAFETY:
      if (m_nStepCount < m_nTargetSteps) {
        // Jumps over the steps not yet made, and so lands on the same cell as a full run.
        m_nLightPos = (m_nLightPos + (m_nTargetSteps - m_nStepCount)) % CELL_COUNT;
        m_nStepCount = m_nTargetSteps;
        m_bRunning = false;
      }
      m_Host.KillRingTimer(IDI_LIGHT_STEP);
      m_Host.KillRingTimer(IDI_LIGHT_SAFETY);
      m_Host.RepaintRing();
      return true;
    case IDI_WARN_FLASH:
      m_bWarning = true;
      m_Host.PlayRingSound(9);
      m_Host.RepaintRing();
      return true;
    case IDI_WARN_END:
      m_bWarning = false;
      m_Host.KillRingTimer(IDI_WARN_FLASH);
      m_Host.KillRingTimer(IDI_WARN_END);
      StartLightRun(20);
      return true;
    case IDI_FLASH_WINNER:
      m_bBlink = !m_bBlink;
      m_Host.RepaintRing();
      return true;
    case IDI_RESULT_START:
      m_bBlink = true;
      m_Host.KillRingTimer(IDI_RESULT_START);
      m_Host.SetRingTimer(IDI_DIAL_START, 140);
      m_Host.SetRingTimer(IDI_WINNER_START, 500);
      return true;
    case IDI_DIAL_START:
      m_bDial = true;
      m_nDialFrame = 0;
      m_Host.KillRingTimer(IDI_DIAL_START);
      // The dial keeps cycling through its six frames until ResetGame kills this timer.
      m_Host.SetRingTimer(IDI_DIAL_FRAME, 100);
      return true;
    case IDI_DIAL_FRAME:
      m_nDialFrame = (m_nDialFrame + 1) % 6;
      m_Host.RepaintRing();
      return true;
    case IDI_WINNER_START:
      m_Host.OnShowResultName();
      m_bWinner = true;
      m_nWinnerFrame = 0;
      m_Host.KillRingTimer(IDI_WINNER_START);
      m_Host.SetRingTimer(IDI_WINNER_PAUSE, 200);
      // Bounds the winner loop: the frames climb to 6, fall back to 0, pause 300 ms and climb
      // again until this timer stops them.
      m_Host.SetRingTimer(IDI_WINNER_STOP, 5900);
      return true;
    case IDI_WINNER_PAUSE:
      m_Host.KillRingTimer(IDI_WINNER_PAUSE);
      m_Host.SetRingTimer(IDI_WINNER_UP, 100);
      m_Host.RepaintRing();
      return true;
    case IDI_WINNER_UP:
      if (++m_nWinnerFrame >= 6) {
        m_nWinnerFrame = 6;
        m_Host.KillRingTimer(IDI_WINNER_UP);
        m_Host.SetRingTimer(IDI_WINNER_TURN, 10);
      }
      m_Host.RepaintRing();
      return true;
    case IDI_WINNER_TURN:
      m_Host.KillRingTimer(IDI_WINNER_TURN);
      m_Host.SetRingTimer(IDI_WINNER_DOWN, 100);
      m_Host.RepaintRing();
      return true;
    case IDI_WINNER_DOWN:
      if (--m_nWinnerFrame <= 0) {
        m_nWinnerFrame = 0;
        m_Host.KillRingTimer(IDI_WINNER_DOWN);
        m_Host.SetRingTimer(IDI_WINNER_PAUSE, 300);
      }
      m_Host.RepaintRing();
      return true;
    case IDI_WINNER_STOP:
      for (UINT t : {IDI_WINNER_STOP, IDI_WINNER_UP, IDI_WINNER_DOWN, IDI_WINNER_TURN, IDI_WINNER_PAUSE})
        m_Host.KillRingTimer(t);
      m_bWinner = false;
      m_Host.SetRingTimer(IDI_END_PANEL, 1000);
      m_Host.RepaintRing();
      return true;
    case IDI_END_PANEL:
      m_Host.KillRingTimer(IDI_END_PANEL);
      m_bEndPanel = true;
      m_bWinner = false;
      m_Host.OnEndPanel();
      m_Host.RepaintRing();
      return true;
    default:
      return false;
  }
}
