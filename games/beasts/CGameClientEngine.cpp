/*
 * Turns server messages into table state and the player's requests into messages to the server. A
 * scene message sets up the table on entry; after that the free, start, bet and end messages carry
 * each round, updating the engine's fields, the view's bet areas and the result ring. Most
 * handlers finish with UpdateControls, which recomputes the buttons from that state, so it has to
 * run after the fields are set. Requests from the view arrive in WindowProc and do not change bets
 * or the queue themselves: those change when the server's message comes back.
 */
#include "CGameClientEngine.h"

#include <cstring>

#include "BeastsTexts.h"
#include "CControlRules.h"
#include "CStringMessage.h"
#include "CGameResource.h"
#include "CGlobalUnits.h"
#include "GameDialogs.h"
#include "clock.h"
#include "text.h"

namespace {

// Copies the record out instead of casting the pointer, since message data need not be aligned.
// The caller must have checked the size first.
template <typename T>
T Read(const void* data) {
  T record;
  std::memcpy(&record, data, sizeof(T));
  return record;
}

bool ValidArea(BYTE area) { return area >= 1 && area <= AREA_COUNT; }

// A text field of the wire (packed, so unaligned), which need not be terminated.
std::u16string WireText(const void* field, std::size_t units) {
  std::u16string text(units, u'\0');
  std::memcpy(text.data(), field, units * sizeof(WCHAR));
  // The string adds its own terminator after the copied units, so the search for the end stops
  // even when the field is completely full: a 32-unit name without a terminator comes out as 32
  // units.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

}  // namespace

CGameClientEngine::CGameClientEngine() = default;

bool CGameClientEngine::OnEngineInit() {
  CGlobalUnits::GetInstance()->SetOptionFlag(false);
  HICON icon = CGameResource::LoadIcon(IDI_GAME_ICON);
  // Without a kernel, initialisation fails here.
  return m_pIClientKernel && m_pIClientKernel->SetGameAttribute(KIND_ID, GAME_PLAYER, VERSION_CLIENT, icon, u"Skellan");
}

bool CGameClientEngine::OnEngineReset() {
  m_lMeMaxScore = 0;
  for (LONGLONG& bet : m_lUserJettonScore) bet = 0;
  m_lBankerScore = 0;
  m_wBankerUser = NO_BANKER;
  m_bMeApplyBanker = false;
  return true;
}

LONGLONG CGameClientEngine::OwnScore() {
  IClientUserItem* me = GetMeUserItem();
  return me ? me->GetUserScoreValue() : 0;
}

bool CGameClientEngine::HasControlRight() {
  IClientUserItem* me = GetMeUserItem();
  return me && me->HasControlRight();
}

bool CGameClientEngine::OnClockTick(WORD, UINT secondsLeft, WORD clockID) {
  // Only the betting clock has warnings; ticks of the other clocks are accepted without effect.
  if (clockID != IDI_PLACE_JETTON) return true;
  // The tip is shown on each tick from 5 down to 2 seconds; at 0 the give-up button is switched
  // off and the closing tip takes over.
  if (secondsLeft >= 2 && secondsLeft <= 5) m_GameClientView.ShowGameTip(12, true);
  if (secondsLeft == 0) {
    m_GameClientView.SetButtonUsable(BT_GIVEUP, false);
    m_GameClientView.InvalidateButton(BT_GIVEUP, false);
    m_GameClientView.ShowGameTip(3, true);
  }
  return true;
}

bool CGameClientEngine::OnGameMessage(WORD sub, const void* data, WORD size) {
  // Demands the exact record size and, for a non-empty record, a data pointer. The OnSub handlers
  // do not look at the size again, so each one that reads a record must be reached through this
  // check.
  auto sized = [&](WORD expected) { return size == expected && (expected == 0 || data != nullptr); };
  switch (sub) {
    case SUB_S_GAME_FREE: return sized(sizeof(CMD_S_GameFree)) && OnSubGameFree(data, size);
    case SUB_S_GAME_START: return sized(sizeof(CMD_S_GameStart)) && OnSubGameStart(data, size);
    case SUB_S_PLACE_JETTON: return sized(sizeof(CMD_S_PlaceJetton)) && OnSubPlaceBet(data, size);
    case SUB_S_GAME_END: return sized(sizeof(CMD_S_GameEnd)) && OnSubGameEnd(data, size);
    case SUB_S_APPLY_BANKER: return sized(sizeof(CMD_S_ApplyBanker)) && OnSubApplyBanker(data, size);
    case SUB_S_CHANGE_BANKER: return sized(sizeof(CMD_S_ChangeBanker)) && OnSubChangeBanker(data, size);
    case SUB_S_SEND_RECORD:
      // Each byte is one past result, so the message has no fixed size and an empty one adds
      // nothing.
      for (WORD i = 0; i < size; ++i) m_GameClientView.Ring().History().AppendRecord(static_cast<const BYTE*>(data)[i]);
      m_GameClientView.SyncHistoryButtons();
      return true;
    case SUB_S_PLACE_JETTON_FAIL: {
      if (!sized(sizeof(CMD_S_PlaceJettonFail))) return false;
      auto fail = Read<CMD_S_PlaceJettonFail>(data);
      if (!ValidArea(fail.cbJettonArea)) return false;
      // The player hears of a refused bet of his own.
      if (fail.wPlaceUser == GetMeChairID() && !IsLookonMode()) m_GameClientView.ShowGameTip(7, true);
      UpdateControls();
      return true;
    }
    case SUB_S_CANCEL_BANKER: return sized(sizeof(CMD_S_CancelBanker)) && OnSubCancelBanker(data, size);
    case SUB_S_WAIT_BANKER: m_GameClientView.ShowGameTip(1, false); return true;
    case SUB_S_BET_BATCH: return sized(sizeof(CMD_S_BetBatch)) && OnSubBetBatch(data, size);
    case SUB_S_ADMIN_BET_INFO: {
      if (!sized(sizeof(CMD_S_PlaceJetton))) return false;
      auto bet = Read<CMD_S_PlaceJetton>(data);
      // This message shares the layout of a normal bet, but it feeds only the control window and
      // leaves the area totals alone. Bets marked as android are left out.
      if (m_GameClientView.GetClientControl() && bet.cbAndroid == 0)
        m_GameClientView.GetClientControl()->OnPlaceBet(bet.cbJettonArea, bet.lJettonScore);
      return true;
    }
    case SUB_S_ADMIN_RESULT:
      if (!sized(sizeof(CMD_AdminRecord))) return false;
      if (m_GameClientView.GetClientControl()) m_GameClientView.GetClientControl()->OnAnswer(data);
      return true;
    case SUB_S_ADMIN_ANSWER: {
      // The right is tested before the size, so for a user without it the message is accepted and
      // ignored whatever its length.
      if (!HasControlRight()) return true;
      if (!sized(sizeof(CMD_AdminRecord))) return false;
      // The control window gets a rebuilt record: kind 4 in the first byte, three zero bytes, then
      // bytes 4 to 11 of the message.
      BYTE record[12] = {4, 0, 0, 0};
      std::memcpy(record + 4, static_cast<const BYTE*>(data) + 4, 8);
      if (m_GameClientView.GetClientControl()) m_GameClientView.GetClientControl()->OnAnswer(record);
      return true;
    }
    case SUB_S_TIP_PAIR: {
      if (!sized(sizeof(CMD_S_TipPair))) return false;
      auto pair = Read<CMD_S_TipPair>(data);
      // A pair with a zero in it is ignored, since two zeros are what clears the display. The
      // timer does that after three seconds.
      if (pair.wFirst != 0 && pair.wSecond != 0) {
        m_GameClientView.SetTipPair(pair.wFirst, pair.wSecond);
        SetTimer(IDI_TIP_PAIR, 3000);
      }
      return true;
    }
    default: return true;
  }
}

bool CGameClientEngine::OnSubGameFree(const void* data, WORD) {
  auto free = Read<CMD_S_GameFree>(data);
  // A flash sound still waiting from the last round must not play in the free phase.
  KillTimer(IDI_ENGINE_FLASH);
  m_bValid = true;
  UpdateUserList();
  SetGameClock(GetMeChairID(), IDI_FREE, free.cbTimeLeave);
  SetGameStatus(GS_BEASTS_FREE);
  m_GameClientView.SetOwnStartScore(OwnScore());
  for (BYTE area = 1; area <= AREA_COUNT; ++area) {
    // The engine's copy and the view's copy of the own bets are cleared together; the next bet is
    // added to the engine's copy and then written over the view's.
    m_lUserJettonScore[area] = 0;
    m_GameClientView.Areas().SetMyAreaBet(area, 0);
  }
  m_GameClientView.Ring().SettleGame(true);
  m_GameClientView.Ring().SetWinnerFlags(false);
  m_GameClientView.ClearHoveredArea();
  m_GameClientView.ResetGameView();
  UpdateControls();
  // Scores may have changed in the round just ended, so the queue rows are brought up to date by
  // nickname.
  for (WORD chair = 0; chair < GAME_PLAYER; ++chair)
    if (IClientUserItem* user = GetTableUserItem(chair))
      m_GameClientView.m_ApplyUser.UpdateApplicantScore(user->GetUserNickname(), user->GetUserScoreValue());
  m_GameClientView.ShowEndPanel(false);
  return true;
}

bool CGameClientEngine::OnSubGameStart(const void* data, WORD) {
  auto start = Read<CMD_S_GameStart>(data);
  UpdateUserList();
  m_GameClientView.Ring().StopWinnerBlink();
  m_GameClientView.ShowGameTip(2, true);
  m_bValid = true;
  // Until the next result arrives there is no cell to name, and OnShowResultName stays silent.
  m_cbResultCell = 0;
  SetBankerUser(start.wBankerUser, start.lBankerScore);
  m_lMeMaxScore = start.lUserMaxScore;
  m_GameClientView.Areas().SetUserLimitScore(m_lMeMaxScore);
  m_GameClientView.SetTipPair(0, 0);
  m_GameClientView.SetOwnStartScore(OwnScore());
  SetGameClock(GetMeChairID(), IDI_PLACE_JETTON, start.cbTimeLeave);
  SetGameStatus(GS_BEASTS_BET);
  // Comes after the banker, limit and status are set, because the chips are judged by all three.
  UpdateControls();
  if (m_GameClientView.GetClientControl()) m_GameClientView.GetClientControl()->OnGameStart();
  PlayGameSound(nullptr, u"GAME_START");
  PlayGameSound(nullptr, u"PLEASEJETTONWAV");
  m_GameClientView.ShowEndPanel(false);
  return true;
}

bool CGameClientEngine::OnSubPlaceBet(const void* data, WORD) {
  auto bet = Read<CMD_S_PlaceJetton>(data);
  if (!ValidArea(bet.cbJettonArea) || bet.lJettonScore <= 0) return false;
  // The total covers all players, the own bet included; the own share is then tracked separately
  // below.
  m_GameClientView.Areas().AddAreaTotal(bet.cbJettonArea, bet.lJettonScore);
  if (bet.wChairID == GetMeChairID()) {
    LONGLONG& own = m_lUserJettonScore[bet.cbJettonArea];
    // The engine's field is the running sum and the areas receive a copy of it: after bets of
    // 10000 and 100000 the copy is set to 110000. A sum too large to hold stays at the maximum.
    if (__builtin_add_overflow(own, bet.lJettonScore, &own)) own = INT64_MAX;
    m_GameClientView.Areas().SetMyAreaBet(bet.cbJettonArea, own);
  }
  PlayGameSound(nullptr, bet.lJettonScore >= 5000000 ? u"ADD_GOLD_EX" : u"ADD_GOLD");
  UpdateControls();
  m_GameClientView.ShowEndPanel(false);
  m_GameClientView.RefreshView();
  return true;
}

bool CGameClientEngine::OnSubGameEnd(const void* data, WORD) {
  auto end = Read<CMD_S_GameEnd>(data);
  // The cell names the result and indexes the ring: nothing else is a result.
  if (end.cbResultCell < 1 || end.cbResultCell > CELL_COUNT) return false;
  PlayGameSound(nullptr, u"SND_STARTSHOWCARD");
  m_bValid = true;
  SetGameClock(GetMeChairID(), IDI_DISPATCH_CARD, end.cbTimeLeave);
  CResultRing& ring = m_GameClientView.Ring();
  // The cell is given to the ring before either animation starts. The great beast cells begin with
  // a warning, the others go straight to the light run.
  ring.SetResultCell(end.cbResultCell);
  m_GameClientView.ClearHoveredArea();
  if (CGameLogic::IsGreatBeastCell(end.cbResultCell))
    ring.StartBeastWarning();
  else
    ring.StartLightRun(20);
  m_cbResultCell = end.cbResultCell;
  SetGameStatus(GS_BEASTS_END);
  bool ownBanker = GetMeChairID() == m_wBankerUser;
  m_GameClientView.SetOwnIsBanker(ownBanker);
  m_GameClientView.SetBankerGames(end.nBankerTime);
  m_GameClientView.SetBankerWin(end.lBankerTotallScore, false);
  // The banker's new score is passed as pending; the engine's own m_lBankerScore is not changed
  // here.
  m_GameClientView.SetPendingBankerScore(end.lBankerCurScore);
  ring.SetEndScores({end.lUserScore, end.lUserReturnScore, end.lBankerScore, end.lRevenue, end.lRevenue2});
  m_GameClientView.FlushQueuedBets();
  UpdateControls();
  // The own bets are still intact at this point, as they are cleared only by the next free
  // message. A banker or onlooker gets no summary.
  if (!ownBanker && !IsLookonMode()) m_GameClientView.InsertMessageText(BuildBetSummary(m_lUserJettonScore), 0);
  return true;
}

bool CGameClientEngine::OnSubApplyBanker(const void* data, WORD) {
  auto apply = Read<CMD_S_ApplyBanker>(data);
  // The seated banker gets no row in the queue, and an applicant whose seat is empty is skipped.
  if (apply.wApplyUser != m_wBankerUser) {
    if (IClientUserItem* user = GetTableUserItem(apply.wApplyUser)) {
      m_GameClientView.m_ApplyUser.AddApplicant(user->GetUserNickname(), user->GetUserScoreValue());
      m_GameClientView.RefreshView();
    }
  }
  // The flag means queued or banking, which is why it is set even when the applicant already holds
  // the seat.
  if (!IsLookonMode() && apply.wApplyUser == GetMeChairID()) m_bMeApplyBanker = true;
  UpdateControls();
  return true;
}

bool CGameClientEngine::OnSubChangeBanker(const void* data, WORD) {
  auto change = Read<CMD_S_ChangeBanker>(data);
  m_GameClientView.ShowGameTip(4, true);
  WORD me = GetMeChairID();
  // Compares with the old banker, so it must run before SetBankerUser overwrites the field. Losing
  // the seat clears the flag and gaining it sets the flag; when two other players swap, the
  // player's own place in the queue is unaffected.
  if (m_wBankerUser == me && !IsLookonMode() && change.wBankerUser != me)
    m_bMeApplyBanker = false;
  else if (!IsLookonMode() && change.wBankerUser == me)
    m_bMeApplyBanker = true;
  SetBankerUser(change.wBankerUser, change.lBankerScore);
  m_GameClientView.SetBankerGames(0);
  m_GameClientView.SetBankerWin(0, true);
  // Whoever takes the seat leaves the queue. When the seat falls empty there is no row to remove.
  if (change.wBankerUser != NO_BANKER)
    if (IClientUserItem* user = GetTableUserItem(change.wBankerUser))
      m_GameClientView.m_ApplyUser.RemoveApplicant(user->GetUserNickname());
  if (m_GameClientView.GetClientControl()) m_GameClientView.GetClientControl()->OnBankerChange(0);
  UpdateControls();
  m_GameClientView.RefreshView();
  return true;
}

bool CGameClientEngine::OnSubCancelBanker(const void* data, WORD) {
  // The message identifies the player by nickname, not by chair, so both the queue row and the own
  // flag are matched by text.
  auto cancel = Read<CMD_S_CancelBanker>(data);
  std::u16string name = WireText(cancel.szCancelUser, 32);
  m_GameClientView.m_ApplyUser.RemoveApplicant(name);
  m_GameClientView.RefreshView();
  // Names match as the queue matches them, without regard to case.
  IClientUserItem* me = GetMeUserItem();
  if (!IsLookonMode() && me && lstrcmpiW(name.c_str(), me->GetUserNickname()) == 0) m_bMeApplyBanker = false;
  UpdateControls();
  return true;
}

bool CGameClientEngine::OnSubBetBatch(const void* data, WORD) {
  auto batch = Read<CMD_S_BetBatch>(data);
  bool added = false;
  for (BYTE area = 1; area <= AREA_COUNT; ++area) {
    // The batch is indexed from 0 for area 1, unlike the engine's own arrays, which leave slot 0
    // unused. Areas without a positive amount are skipped, and own bets are not touched.
    if (batch.lAreaScore[area - 1] <= 0) continue;
    m_GameClientView.Areas().AddAreaTotal(area, batch.lAreaScore[area - 1]);
    added = true;
  }
  if (added) m_GameClientView.RefreshView();
  UpdateControls();
  m_GameClientView.ShowEndPanel(false);
  return true;
}

void CGameClientEngine::StoreTitle(const void* field, std::size_t units) {
  m_GameClientView.SetTitleText(WireText(field, units));
}

bool CGameClientEngine::OnSceneMessage(BYTE status, bool, const void* data, WORD size) {
  m_GameClientView.LoadClientControl();
  if (m_pIClientKernel) {
    const tagServerAttribute* attribute = m_pIClientKernel->GetServerAttribute();
    if (attribute && attribute->wServerType == 8) m_GameClientView.HideBankButton();
  }
  // The control window and the bank button are dealt with above, so they are set up even when the
  // scene itself is rejected.
  if (data == nullptr) return false;
  if (status == GS_BEASTS_FREE) {
    if (size != sizeof(CMD_S_StatusFree)) return false;
    return OnSceneFree(Read<CMD_S_StatusFree>(data));
  }
  if (status == GS_BEASTS_BET || status == GS_BEASTS_END) {
    if (size != sizeof(CMD_S_StatusPlay)) return false;
    auto scene = Read<CMD_S_StatusPlay>(data);
    // The record's own status must be the one the frame was told.
    if (scene.cbGameStatus != status) return false;
    // Only an ended round must name a cell; during betting the field is not checked, and
    // OnScenePlay does not use it.
    if (status == GS_BEASTS_END && (scene.cbResultCell < 1 || scene.cbResultCell > CELL_COUNT)) return false;
    return OnScenePlay(scene);
  }
  return false;
}

bool CGameClientEngine::OnSceneFree(const CMD_S_StatusFree& scene) {
  m_bEnableSysBanker = scene.bEnableSysBanker != 0;
  m_GameClientView.ResetChipButtons();
  m_lMeMaxScore = scene.lUserMaxScore;
  m_GameClientView.Areas().SetUserLimitScore(m_lMeMaxScore);
  if (IClientUserItem* me = GetMeUserItem()) m_GameClientView.SetMeChair(me->GetUserID());
  SetBankerUser(scene.wBankerUser, scene.lBankerScore);
  m_GameClientView.SetBankerGames(scene.cbBankerTime);
  m_GameClientView.SetBankerWin(scene.lBankerWinScore, true);
  m_GameClientView.SetSysBanker(m_bEnableSysBanker);
  // Asked only once both the seat and the system banker setting are known: the waiting tip is
  // right only when neither can bank.
  if (!m_bEnableSysBanker && m_wBankerUser == NO_BANKER) m_GameClientView.ShowGameTip(1, false);
  m_lApplyBankerCondition = scene.lApplyBankerCondition;
  m_lAreaLimitScore = scene.lAreaLimitScore;
  m_GameClientView.Areas().SetAreaLimitScore(m_lAreaLimitScore);
  StoreTitle(scene.szGameRoomName, 257);
  SetGameStatus(GS_BEASTS_FREE);
  // The limits, banker, condition and status above all feed the button rules, so this call follows
  // them.
  UpdateControls();
  m_GameClientView.RefreshView();
  SetGameClock(GetMeChairID(), IDI_FREE, scene.cbTimeLeave);
  m_GameClientView.SetOwnStartScore(OwnScore());
  PlayBackGroundSound(nullptr, u"BACK_GROUND");
  return true;
}

bool CGameClientEngine::OnScenePlay(const CMD_S_StatusPlay& scene) {
  m_GameClientView.ResetChipButtons();
  for (BYTE area = 1; area <= AREA_COUNT; ++area) {
    // Totals are added while own bets are assigned, so the totals must be empty when the scene
    // arrives. Both scene arrays are indexed by area number directly.
    m_GameClientView.Areas().AddAreaTotal(area, scene.lAllJettonScore[area]);
    m_lUserJettonScore[area] = scene.lUserJettonScore[area];
    m_GameClientView.Areas().SetMyAreaBet(area, m_lUserJettonScore[area]);
  }
  m_lMeMaxScore = scene.lUserMaxScore;
  m_GameClientView.Areas().SetUserLimitScore(m_lMeMaxScore);
  if (IClientUserItem* me = GetMeUserItem()) m_GameClientView.SetMeChair(me->GetUserID());
  m_lApplyBankerCondition = scene.lApplyBankerCondition;
  m_lAreaLimitScore = scene.lAreaLimitScore;
  m_GameClientView.Areas().SetAreaLimitScore(m_lAreaLimitScore);
  CResultRing& ring = m_GameClientView.Ring();
  if (scene.cbGameStatus == GS_BEASTS_END) {
    ring.SetResultCell(scene.cbResultCell);
    m_cbResultCell = scene.cbResultCell;
    // The player joined after the run, so the result appears without an animation.
    ring.ShowResultAtOnce();
    // This game's scores first, so settling counts this game and not the one before.
    ring.SetEndScores({scene.lEndUserScore, scene.lEndUserReturnScore, scene.lEndBankerScore, scene.lEndRevenue,
                       scene.lEndRevenue2});
    ring.SettleGame(false);
  } else {
    // Betting is still open, so the ring has no cell yet. The chips stay off until m_bValid is
    // set, and a scene in this phase is enough to set it.
    ring.SetResultCell(0);
    m_bValid = true;
  }
  PlayBackGroundSound(nullptr, u"BACK_GROUND");
  SetBankerUser(scene.wBankerUser, scene.lBankerScore);
  m_GameClientView.SetBankerGames(scene.cbBankerTime);
  m_GameClientView.SetBankerWin(scene.lBankerWinScore, true);
  m_bEnableSysBanker = scene.bEnableSysBanker != 0;
  m_GameClientView.SetSysBanker(m_bEnableSysBanker);
  SetGameStatus(scene.cbGameStatus);
  // The end scene gets its own clock number, so the betting warnings in OnClockTick do not appear
  // for it.
  SetGameClock(GetMeChairID(), scene.cbGameStatus == GS_BEASTS_END ? IDI_SCENE_END : IDI_PLACE_JETTON,
               scene.cbTimeLeave);
  m_GameClientView.SetOwnStartScore(OwnScore());
  StoreTitle(scene.szGameRoomName, 257);
  // The scene does not say who is queued, but a seated banker counts as queued; without this his
  // give-up button would be hidden after rejoining.
  if (GetMeChairID() == m_wBankerUser) m_bMeApplyBanker = true;
  UpdateControls();
  m_GameClientView.RefreshView();
  return true;
}

void CGameClientEngine::SetBankerUser(WORD chair, LONGLONG score) {
  m_wBankerUser = chair;
  m_lBankerScore = score;
  // An empty seat, or a chair whose user is not known, is shown to the view as user 0, while the
  // chair number is kept as given for later comparisons.
  IClientUserItem* user = chair != NO_BANKER ? GetTableUserItem(chair) : nullptr;
  m_GameClientView.SetBankerInfo(user ? user->GetUserID() : 0, score);
}

// Gathers the current state and lets ComputeControls decide, so no button rule lives here. Must be
// called again after any change to the status, banker, queue flag, limits or bets, since nothing
// triggers it by itself.
void CGameClientEngine::UpdateControls() {
  tagControlInput in;
  in.cbGameStatus = GetGameStatus();
  in.bLookon = IsLookonMode();
  in.bValid = m_bValid;
  in.bOwnIsBanker = GetMeChairID() == m_wBankerUser;
  in.bHasBanker = m_wBankerUser != NO_BANKER;
  in.bSysBanker = m_bEnableSysBanker;
  in.bQueued = m_bMeApplyBanker;
  in.lOwnScore = OwnScore();
  in.lBankerCondition = m_lApplyBankerCondition;
  m_GameClientView.ApplyControls(ComputeControls(in, m_GameClientView.Areas()), in.bLookon);
}

void CGameClientEngine::UpdateUserList() {
  for (WORD chair = 0; chair < GAME_PLAYER; ++chair) {
    IClientUserItem* user = GetTableUserItem(chair);
    if (user == nullptr) continue;
    const tagUserInfo* info = user->GetUserInfo();
    // The member test comes last and overrides the control right: a user with both rights and
    // member order 2 gets icon 16, not one from 20 up. Missing user details count as order 0.
    int icon = 12;
    if (user->HasControlRight()) icon = 20 + (info ? info->cbMasterOrder : 0);
    if (user->HasMemberRight()) icon = 14 + (info ? info->cbMemberOrder : 0);
    m_GameClientView.m_UserList.AddOrUpdateUser(
        {user->GetUserNickname(), user->GetUserScoreValue(), m_GameClientView.GetLevelDescribe(user), icon});
  }
}

bool CGameClientEngine::OnEventUserEnter(IClientUserItem* user, bool lookon) {
  // Rebuilds from all the chairs rather than adding the one user, so existing rows are refreshed
  // as well.
  UpdateUserList();
  if (user && !lookon) m_GameClientView.RefreshView();
  return true;
}

bool CGameClientEngine::OnEventUserLeave(IClientUserItem* user, bool lookon) {
  if (user == nullptr) return true;
  // The row goes for onlookers too; only a seated user's departure redraws the table.
  m_GameClientView.m_UserList.RemoveUserByName(user->GetUserNickname());
  if (!lookon) m_GameClientView.RefreshView();
  return true;
}

bool CGameClientEngine::OnBackGroundSoundSwitch(bool allow) {
  if (allow)
    PlayBackGroundSound(nullptr, u"BACK_GROUND");
  else
    CDrovenEngine::OnBackGroundSoundSwitch(false);
  return true;
}

LRESULT CGameClientEngine::OnBetRequest(WPARAM area, LPARAM chip) {
  // Returns 0 for a bad area and also after sending; 1 means the bet was held back by the banker
  // rule, the phase or the time limit below.
  if (area < 1 || area > AREA_COUNT) return 0;
  if (GetMeChairID() == m_wBankerUser) return 1;
  if (GetGameStatus() != GS_BEASTS_BET) {
    UpdateControls();
    return 1;
  }
  DWORD now = GetTickCount();
  // Bets closer together than 300 ms are dropped: after one at tick 1000, a request at 1250 is
  // refused and one at 1300 goes out. The flag lets the first bet through whatever the tick count
  // is.
  if (m_bBetSent && ElapsedTicks(now, m_dwLastBetTick) < 300) return 1;
  // The chip value is narrowed to 32 bits and then widened; the largest chip, 5000000, fits
  // easily. No total changes here, as the bet counts once the server reports it.
  CMD_C_PlaceJetton bet{static_cast<BYTE>(area), static_cast<LONGLONG>(static_cast<INT>(chip))};
  SendSocketData(SUB_C_PLACE_JETTON, &bet, sizeof(bet));
  m_dwLastBetTick = now;
  m_bBetSent = true;
  return 0;
}

LRESULT CGameClientEngine::OnBankerRequest(WPARAM apply) {
  // The banker condition is for applying; a seated banker may always give up.
  if (apply && OwnScore() < m_lApplyBankerCondition) return 1;
  if (IsLookonMode()) return 1;
  // The seated banker can only give up, so an application from him is refused. A zero argument
  // means giving up, both here and for a queued player.
  if (GetMeChairID() == m_wBankerUser) {
    if (apply) return 1;
    SendSocketData(SUB_C_CANCEL_BANKER);
  } else {
    SendSocketData(apply ? SUB_C_APPLY_BANKER : SUB_C_CANCEL_BANKER);
  }
  UpdateControls();
  return 1;
}

LRESULT CGameClientEngine::OnShowResultName() {
  if (m_cbResultCell >= 1 && m_cbResultCell <= CELL_COUNT)
    m_GameClientView.InsertMessageText(FormatString(u"本局选中【%s】", CGameLogic::GetCellName(m_cbResultCell)), 0);
  return 0;
}

LRESULT CGameClientEngine::OnPlaySound(LPARAM kind) {
  static constexpr const WCHAR* kSounds[10] = {u"PLEASEJETTONWAV", nullptr,    nullptr,   u"IDC_SNDWAV", u"END_LOST",
                                               u"END_WIN",         u"END_DRAW", u"ADD_GOLD", u"SND_FLASH", u"SND_SELGRID_BIGWARN"};
  // The range test must come before the table lookup. Kinds 1 and 2 have no sound and do nothing.
  if (kind < 0 || kind > 9 || kSounds[kind] == nullptr) return 0;
  PlayGameSound(nullptr, kSounds[kind]);
  // The flash sound is played a second time when this four-second timer fires, unless a free
  // message stops it first.
  if (kind == 8) SetTimer(IDI_ENGINE_FLASH, 4000);
  return 0;
}

LRESULT CGameClientEngine::OnGameOptionDialog() {
  CGlobalUnits* units = CGlobalUnits::GetInstance();
  CGameOption option;
  option.m_bEnableSound = units->IsAllowGameSound();
  option.m_bEnableBGSound = units->IsAllowBackGroundSound();
  // The settings are stored only on OK; any other way of closing leaves them as they were. The
  // music is switched at once to match.
  if (option.DoModal() == IDOK) {
    units->SetAllowGameSound(option.m_bEnableSound != 0);
    units->SetAllowBackGroundSound(option.m_bEnableBGSound != 0);
    OnBackGroundSoundSwitch(option.m_bEnableBGSound != 0);
  }
  return 0;
}

LRESULT CGameClientEngine::OnAdminRequest(const void* record) {
  if (record == nullptr || !HasControlRight()) return 0;
  BYTE kind = *static_cast<const BYTE*>(record);
  // The first byte is the kind and selects the message number. A full CMD_AdminRecord is sent
  // whatever the kind, so the caller must supply that many bytes.
  SendSocketData(kind == 4 || kind == 5 ? SUB_C_ADMIN_CONTROL : SUB_C_ADMIN_OTHER, record, sizeof(CMD_AdminRecord));
  return 1;
}

LRESULT CGameClientEngine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case IDM_PLACE_JETTON: return OnBetRequest(wParam, lParam);
    case IDM_APPLY_BANKER: return OnBankerRequest(wParam);
    case IDM_SHOW_RESULT: return OnShowResultName();
    case IDM_SOUND: return OnPlaySound(lParam);
    case IDM_INSERT_MESSAGE:
      // The argument is a pointer to text, which must stay valid until this message has been
      // handled.
      if (wParam) m_GameClientView.InsertMessageText(reinterpret_cast<const WCHAR*>(wParam), static_cast<int>(lParam));
      return 0;
    case IDM_GAME_OPTION: return OnGameOptionDialog();
    case IDM_ADMIN_COMMDN: return OnAdminRequest(reinterpret_cast<const void*>(wParam));
    case WM_TIMER:
      // Both timers here work once: they are killed on their first tick. Timers with other numbers
      // go on to the base class.
      if (wParam == IDI_ENGINE_FLASH) {
        PlayGameSound(nullptr, u"SND_FLASH");
        KillTimer(IDI_ENGINE_FLASH);
        return 0;
      }
      if (wParam == IDI_TIP_PAIR) {
        KillTimer(IDI_TIP_PAIR);
        m_GameClientView.SetTipPair(0, 0);
        return 0;
      }
      break;
    default: break;
  }
  return CDrovenEngine::WindowProc(message, wParam, lParam);
}
