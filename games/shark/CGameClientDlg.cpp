#include "CGameClientDlg.h"

#include <algorithm>
#include <cstring>

#include "CGameResource.h"
#include "CGlobalUnits.h"
#include "CInformation.h"
#include "ClientControl.h"
#include "SharkRules.h"
#include "crand.h"
#include "text.h"

namespace {

template <typename Record>
bool Read(Record& out, const void* data, WORD size) {
  if (size != sizeof(Record) || data == nullptr) return false;
  std::memcpy(&out, data, sizeof(Record));
  return true;
}

const char16_t* SoundOfKind(LPARAM kind) {
  switch (kind) {
    case 0: return u"IDC_SND_TONG_CHI";
    case 1: return u"IDC_SND_SHARK";
    case 4: return u"IDC_SND_XIAONIAO";
    case 5: return u"IDC_SND_TUZI";
    case 6: return u"IDC_SND_GEZI";
    case 7: return u"IDC_SND_XIONGMAO";
    case 8: return u"IDC_SND_KONGQUE";
    case 9: return u"IDC_SND_HOUZI";
    case 10: return u"IDC_SND_LAOYING";
    case 11: return u"IDC_SND_SHIZI";
    case 12: return u"IDC_SND_TONG_PEI";
    case 13: return u"IDC_SND_SHARK_KING";
    case 20: return u"IDC_SND_ADDCHIP";
    case 21: return u"IDC_SND_START";
    case 22: return u"IDC_SND_WIN";
    case 23: return u"IDC_SND_WARING";
    case 24: return u"IDC_SND_BTNFOCUS";
    case 25: return u"IDC_SND_RUN";
    case 26: return u"IDC_SND_PLACE_JETTON";
    case 27: return u"IDC_SND_BUTTON";
    default: return nullptr;
  }
}

}  // namespace

CGameClientDlg::CGameClientDlg() = default;
CGameClientDlg::~CGameClientDlg() = default;

IClientControl* CGameClientDlg::Admin() const { return m_GameClientView.GetClientControl(); }

void CGameClientDlg::Line(const std::u16string& text) {
  if (m_pIStringMessage) m_pIStringMessage->InsertString(text.c_str(), kSummaryColour);
}

bool CGameClientDlg::OnEngineInit() {
  if (m_pIClientKernel)
    m_pIClientKernel->SetGameAttribute(KIND_ID, GAME_PLAYER, VERSION_CLIENT, CGameResource::LoadIcon(128), u"Corvash");
  StartTimer(IDI_ANIMATION, 40);
  OnBackGroundSoundSwitch(true);
  return true;
}

bool CGameClientDlg::OnEngineReset() {
  m_lUserLimit = 0;
  m_lAreaLimit = 0;
  m_cbBlinkPhase = 0;
  m_lOwnResult = 0;
  return true;
}

bool CGameClientDlg::OnBackGroundSoundSwitch(bool allow) {
  if (!allow || !CGlobalUnits::GetInstance()->IsAllowBackGroundSound()) {
    StopSound();
    m_cbBackMusic = 0;
  } else if (!m_cbBackMusic) {
    m_cbBackMusic = 1;
    PlayBackGroundSound(nullptr, u"IDC_BACK_GROUND");
  }
  return true;
}

bool CGameClientDlg::GetQuitConfirmText(LONGLONG, WCHAR* text, WORD size) {
  bool bets = false;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) bets = bets || m_GameClientView.GetOwnAreaBet(a) != 0;
  const BYTE status = m_GameClientView.GetViewStatus();
  if (!bets || text == nullptr || size == 0) return true;
  if (status == GAME_SCENE_END || status == GAME_SCENE_END2)
    lstrcpynW(text, u"您正在游戏中，强行退出已竞猜游戏币不会退还，确实要退出吗？", size);
  else if (status == GAME_SCENE_BET)
    lstrcpynW(text, u"游戏还没有开始，如果退出，您的竞猜将会全部取消，确定要退出吗？", size);
  return true;
}

bool CGameClientDlg::OnEventUserScore(IClientUserItem*, bool) {
  if (m_GameClientView.GetViewStatus() != GAME_SCENE_END) m_GameClientView.SetUserLimit(m_lUserLimit);
  return true;
}

bool CGameClientDlg::OnEventUserForceQuit(IClientUserItem* user, WCHAR* text, WORD size) {
  if (user && text && size > 0 && user->GetChairID() != m_wBankerChair && m_GameClientView.GetOwnTotalBet() <= 0)
    text[0] = 0;
  return true;
}

DWORD CGameClientDlg::BankerUserID(WORD chair) const {
  if (chair == NO_BANKER) return 0;
  IClientUserItem* user = GetTableUserItem(chair);
  return user ? user->GetUserID() : 0;
}

void CGameClientDlg::SetMeChairOnView() { m_GameClientView.SetMeChair(SwitchViewChairID(GetMeChairID())); }

bool CGameClientDlg::OnSceneMessage(BYTE gameStatus, bool, const void* data, WORD size) {
  if (gameStatus == GAME_SCENE_FREE) {
    CMD_S_StatusFree s;
    if (!Read(s, data, size)) return false;
    m_wBankerChair = s.wBankerChair;
    m_lBankerScore = s.lBankerScore;
    m_GameClientView.SetBankerInfo(BankerUserID(m_wBankerChair), m_lBankerScore);
    m_GameClientView.SetBankerScores(s.lBankerScore, s.lBankerResult);
    m_lUserLimit = s.lUserLimit;
    m_GameClientView.SetUserLimit(m_lUserLimit);
    SetMeChairOnView();
    m_cbSystemBanker = s.cbSystemBanker;
    m_GameClientView.SetSystemBanker(m_cbSystemBanker != 0);
    m_lAreaLimit = s.lAreaLimit;
    m_GameClientView.SetAreaLimit(m_lAreaLimit);
    m_cbStartCell = s.cbLightCell;
    m_GameClientView.SetLightPosition(s.cbLightCell);
    m_GameClientView.ShowLightCursor(true);
    SetGameStatus(GAME_SCENE_FREE);
    m_GameClientView.SetViewStatus(GAME_SCENE_FREE);
    SetGameClock(GetMeChairID(), IDI_FREE_CLOCK, s.cbFreeSeconds);
    UpdateControls();
    OnBackGroundSoundSwitch(true);
    return true;
  }
  if (gameStatus < GAME_SCENE_BET || gameStatus > GAME_SCENE_END2) return false;
  CMD_S_StatusPlay s;
  if (!Read(s, data, size)) return false;
  const BYTE status = s.cbStatus;
  if (status < GAME_SCENE_BET || status > GAME_SCENE_END2) return false;
  m_wBankerChair = s.wBankerChair;
  m_lBankerScore = s.lBankerScore;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) m_lOwnBets[a] = s.lOwnBets[a];
  SCORE totals[AREA_SLOTS];
  std::memcpy(totals, s.lAllBets, sizeof totals);
  m_GameClientView.SetAllBets(totals);
  m_GameClientView.SetBankerInfo(BankerUserID(m_wBankerChair), m_lBankerScore);
  for (BYTE a = 1; a <= AREA_COUNT; ++a) m_GameClientView.SetOwnAreaBet(a, m_lOwnBets[a]);
  m_lUserLimit = s.lUserLimit;
  m_GameClientView.SetUserLimit(m_lUserLimit);
  SetMeChairOnView();
  m_lAreaLimit = s.lAreaLimit;
  m_GameClientView.SetAreaLimit(m_lAreaLimit);
  m_cbSystemBanker = s.cbSystemBanker;
  m_GameClientView.SetSystemBanker(m_cbSystemBanker != 0);
  if (status != GAME_SCENE_BET) {
    m_lOwnResult = m_lShownResult = s.lOwnResult;
    m_cbRunLength = s.cbRunLength;
    m_cbBlinkArea = s.cbBlinkArea;
    m_cbFinalCell = s.cbFinalCell;
    m_cbStartCell = s.cbStartCell;
    m_cbResultKind = s.cbResultKind;
    m_GameClientView.SetResultInfo(m_cbResultKind, m_cbFinalCell);
    m_cbLightCounter = m_cbFinalCell;
    StartTimer(IDI_BLINK, 400);
    m_GameClientView.StartResultAnimation(true);
  }
  OnBackGroundSoundSwitch(true);
  SetGameStatus(status);
  m_GameClientView.SetViewStatus(status);
  SetGameClock(GetMeChairID(), status == GAME_SCENE_BET ? IDI_BET_CLOCK : IDI_END_CLOCK, s.cbSecondsLeft);
  if (status == GAME_SCENE_BET) {
    StartTimer(IDI_PHANTOM, 125);
    m_cbPhantomStopped = 0;
  }
  UpdateControls();
  return true;
}

bool CGameClientDlg::OnGameMessage(WORD sub, const void* data, WORD size) {
  switch (sub) {
    case SUB_S_GAME_FREE: return OnSubGameFree(data, size);
    case SUB_S_GAME_START: return OnSubGameStart(data, size);
    case SUB_S_PLACE_BET: return OnSubPlaceBet(data, size);
    case SUB_S_GAME_END: return OnSubGameEnd(data, size);
    case SUB_S_PLACE_BET_FAIL: return OnSubPlaceBetFail(data, size);
    case SUB_S_GAME_RECORD: return OnSubGameRecord(data, size);
    case SUB_S_ADMIN_RESULT: return OnSubAdminResult(data, size);
    case SUB_S_CLEAR_BETS: return OnSubClearBets(size);
    case SUB_S_REPEAT_BETS: return OnSubRepeatBets(data, size);
    case SUB_S_APPLY_BANKER: return OnSubApplyBanker(data, size);
    case SUB_S_CANCEL_BANKER: return OnSubCancelBanker(data, size);
    case SUB_S_CHANGE_BANKER: return OnSubChangeBanker(data, size);
    default: return false;
  }
}

bool CGameClientDlg::OnSubGameFree(const void* data, WORD size) {
  CMD_S_GameFree s;
  if (!Read(s, data, size)) return false;
  SetMeChairOnView();
  SetGameClock(GetMeChairID(), IDI_FREE_CLOCK, s.cbFreeSeconds);
  SetGameStatus(GAME_SCENE_FREE);
  m_GameClientView.ClearAllChips();
  m_GameClientView.SetViewStatus(GAME_SCENE_FREE);
  m_GameClientView.SetResultInfo(0, 0);
  m_GameClientView.StartResultAnimation(false);
  m_GameClientView.ShowLightCursor(true);
  m_GameClientView.SetUserLimit(m_lUserLimit);
  for (BYTE a = 1; a <= AREA_COUNT; ++a) {
    m_lOwnBets[a] = 0;
    m_GameClientView.SetOwnAreaBet(a, 0);
  }
  UpdateControls();
  m_GameClientView.SetTotalResult(m_lTotalResult);
  return true;
}

bool CGameClientDlg::OnSubGameStart(const void* data, WORD size) {
  CMD_S_GameStart s;
  if (!Read(s, data, size)) return false;
  StopTimer(IDI_LIGHT_RUN);
  StopTimer(IDI_BLINK);
  m_bLightRunning = false;
  m_GameClientView.StartResultAnimation(false);
  m_GameClientView.ShowLightCursor(true);
  m_lUserLimit = s.lUserLimit;
  m_GameClientView.SetUserLimit(m_lUserLimit);
  SetGameClock(GetMeChairID(), IDI_BET_CLOCK, s.cbBetSeconds);
  if (m_cbSystemBanker || m_wBankerChair != NO_BANKER) StartTimer(IDI_PHANTOM, 125);
  m_cbPhantomStopped = 0;
  m_GameClientView.SetBetSeconds(s.cbBetSeconds);
  SetGameStatus(GAME_SCENE_BET);
  UpdateControls();
  m_GameClientView.SetViewStatus(GAME_SCENE_BET);
  if (IClientControl* admin = Admin()) admin->OnBetStart();
  Play(u"IDC_SND_START");
  Play(u"IDC_SND_PLACE_JETTON");
  return true;
}

bool CGameClientDlg::OnSubPlaceBet(const void* data, WORD size) {
  CMD_S_PlaceBet s;
  if (!Read(s, data, size)) return false;
  const bool mine = s.wChairID == GetMeChairID();
  m_GameClientView.PlaceChips(s.cbArea, s.lAmount, mine, true);
  if (mine) {
    m_GameClientView.AddOwnBet(s.cbArea, s.lAmount);  // areas outside 1..11 are ignored there
    m_GameClientView.m_btRepeat.Enable(false);
  }
  if (s.cbFlag == 0)
    if (IClientControl* admin = Admin()) admin->OnPlaceBet(s.cbArea, s.lAmount);
  Play(u"IDC_SND_ADDCHIP");
  return true;
}

bool CGameClientDlg::OnSubGameEnd(const void* data, WORD size) {
  CMD_S_GameEnd s;
  if (!Read(s, data, size)) return false;
  m_cbRunLength = s.cbRunLength;
  m_cbBlinkArea = s.cbBlinkArea;
  m_cbFinalCell = s.cbFinalCell;
  m_cbStartCell = s.cbStartCell;
  m_cbResultKind = s.cbResultKind;
  m_GameClientView.SetResultInfo(m_cbResultKind, m_cbFinalCell);
  for (BYTE a = 1; a <= AREA_COUNT; ++a) m_GameClientView.SetOwnAreaBet(a, s.lOwnBets[a - 1]);
  m_cbLightCounter = m_cbStartCell;
  m_nLightSteps = 0;
  m_GameClientView.SetLightPosition(m_cbStartCell);
  m_GameClientView.ShowLightCursor(true);
  m_uLightInterval = 50;
  m_bLightRunning = true;
  StartTimer(IDI_LIGHT_RUN, m_uLightInterval);
  Play(u"IDC_SND_RUN");
  m_lOwnResult = s.lOwnResult;
  m_lFee1 = s.lServiceFee1;
  m_lFee2 = s.lServiceFee2;
  m_GameClientView.SetViewStatus(GAME_SCENE_END);
  SetGameClock(GetMeChairID(), IDI_END_CLOCK, s.cbEndSeconds);
  m_GameClientView.SaveLastBets();
  m_lBankerScore = s.lBankerScore;
  m_lBankerResult = s.lBankerResult;
  m_lTotalResult += m_lOwnResult;
  SetGameStatus(GAME_SCENE_END);
  m_GameClientView.SetBlinkArea(NO_AREA);
  m_lOwnTotalBet = 0;
  SCORE ownBets[AREA_COUNT];
  std::memcpy(ownBets, s.lOwnBets, sizeof ownBets);
  if (!IsMeBanker() && m_pIStringMessage) Line(shark::BetSummaryLine(ownBets, m_lOwnTotalBet));
  UpdateControls();
  m_lShownResult = m_lOwnResult;
  WCHAR name[32];
  std::memcpy(name, s.szName, sizeof name);
  name[31] = 0;
  m_GameClientView.SetBoardResult(m_cbResultKind, name, m_lOwnResult);
  return true;
}

bool CGameClientDlg::OnSubPlaceBetFail(const void* data, WORD size) {
  CMD_S_PlaceBetFail s;
  if (!Read(s, data, size)) return false;
  if (s.cbArea == 0 || s.cbArea > AREA_COUNT) return false;
  m_lOwnBets[s.cbArea] -= s.lAmount;
  m_GameClientView.SetOwnAreaBet(s.cbArea, m_lOwnBets[s.cbArea]);
  return true;
}

bool CGameClientDlg::OnSubGameRecord(const void* data, WORD size) {
  CMD_S_GameRecord s;
  if (!Read(s, data, size)) return false;
  m_GameClientView.SetGameRecord(s);
  if (s.cbBoardRows > 0) {
    StartTimer(IDI_BOARD, 5000);
    m_GameClientView.ShowResultBoard(true);
  } else {
    m_GameClientView.ShowResultBoard(false);
  }
  return true;
}

bool CGameClientDlg::OnSubAdminResult(const void* data, WORD size) {
  CMD_S_AdminResult s;
  if (!Read(s, data, size)) return false;
  if (IClientControl* admin = Admin()) admin->OnAdminResult(s.cbData);
  return true;
}

bool CGameClientDlg::OnSubClearBets(WORD size) {
  if (size != sizeof(CMD_S_ClearBets)) return false;
  std::fill(std::begin(m_lOwnBets), std::end(m_lOwnBets), 0);
  m_GameClientView.ClearOwnBets();
  UpdateControls();
  return true;
}

bool CGameClientDlg::OnSubRepeatBets(const void* data, WORD size) {
  CMD_S_RepeatBets s;
  if (!Read(s, data, size)) return false;
  SCORE amounts[AREA_COUNT];
  std::memcpy(amounts, s.lAmount, sizeof amounts);
  m_GameClientView.ApplyRepeatBets(amounts, s.wChairID == GetMeChairID());
  return true;
}

bool CGameClientDlg::OnSubApplyBanker(const void* data, WORD size) {
  CMD_S_ApplyBanker s;
  if (!Read(s, data, size)) return false;
  IClientUserItem* user = s.wChairID != m_wBankerChair ? GetTableUserItem(s.wChairID) : nullptr;
  if (user) {
    m_GameClientView.m_ApplyUser.AddApplicant(user->GetUserNickname(), user->GetUserScoreValue());
    if (s.wChairID == GetMeChairID()) {
      m_GameClientView.m_ApplyUser.SetOwnNickname(user->GetUserNickname());
      m_cbQueued = 1;
      m_GameClientView.m_btApply.Enable(false);
      m_GameClientView.m_btApply.visible = false;
      m_GameClientView.m_btCancel.visible = true;
      m_GameClientView.m_btCancel.Enable(false);
    }
  }
  UpdateControls();
  return true;
}

bool CGameClientDlg::OnSubCancelBanker(const void* data, WORD size) {
  CMD_S_CancelBanker s;
  if (!Read(s, data, size)) return false;
  WCHAR raw[32];
  std::memcpy(raw, s.szNickName, sizeof raw);
  const std::u16string name(raw, std::find(raw, raw + 32, u'\0'));
  m_GameClientView.m_ApplyUser.RemoveApplicant(name);
  IClientUserItem* me = GetMeUserItem();
  if (me && name == me->GetUserNickname()) m_GameClientView.m_ApplyUser.SetOwnNickname(u"");
  UpdateControls();
  return true;
}

void CGameClientDlg::UpdateBankerButtons() {
  CPictureButton& apply = m_GameClientView.m_btApply;
  CPictureButton& cancel = m_GameClientView.m_btCancel;
  apply.visible = !m_cbQueued;
  apply.Enable(!m_cbQueued);
  cancel.visible = m_cbQueued != 0;
  cancel.Enable(m_cbQueued != 0);
}

bool CGameClientDlg::OnSubChangeBanker(const void* data, WORD size) {
  CMD_S_ChangeBanker s;
  if (!Read(s, data, size)) return false;
  const WORD me = GetMeChairID();
  const bool watching = IsLookonMode();
  if (m_wBankerChair == me && me != NO_BANKER && !watching && s.wBankerChair != me)
    m_cbQueued = 0;
  else if (!watching && s.wBankerChair == me)
    m_cbQueued = 1;
  UpdateBankerButtons();
  m_wBankerChair = s.wBankerChair;
  m_lBankerScore = s.lBankerScore;
  if (m_GameClientView.SetBankerInfo(BankerUserID(m_wBankerChair), m_lBankerScore)) Play(u"IDC_SND_CHANGE_BANKER");
  if (m_wBankerChair != NO_BANKER)
    if (IClientUserItem* banker = GetTableUserItem(m_wBankerChair))
      m_GameClientView.m_ApplyUser.RemoveApplicant(banker->GetUserNickname());
  UpdateControls();
  if (IClientControl* admin = Admin()) admin->OnBankerChange(s.cbAdminByte);
  return true;
}

LRESULT CGameClientDlg::OnBetRequest(BYTE area) {
  if (IsMeBanker()) return 1;
  if (GetGameStatus() != GAME_SCENE_BET) {
    UpdateControls();
    return 1;
  }
  if (area >= 1 && area <= AREA_COUNT) m_lOwnBets[area] = m_GameClientView.GetOwnAreaBet(area);
  CMD_C_PlaceBet bet{area, m_GameClientView.GetCurrentChip()};
  SendSocketData(SUB_C_PLACE_BET, &bet, sizeof bet);
  UpdateControls();
  return 0;
}

LRESULT CGameClientDlg::OnRepeatBetRequest() {
  CMD_C_RepeatBets repeat;
  std::memcpy(repeat.lAmount, m_GameClientView.GetLastBets() + 1, sizeof repeat.lAmount);
  SendSocketData(SUB_C_REPEAT_BETS, &repeat, sizeof repeat);
  UpdateControls();
  return 0;
}

LRESULT CGameClientDlg::OnBankerRequest(bool apply) {
  if (IsLookonMode()) return 1;
  if (!IsMeBanker()) {
    if (apply) {
      SendSocketData(SUB_C_APPLY_BANKER);
    } else {
      SendSocketData(SUB_C_CANCEL_BANKER);
      m_cbQueued = 0;
    }
  } else if (!apply) {
    SendSocketData(SUB_C_CANCEL_BANKER);
    m_cbQueued = m_GameClientView.GetViewStatus() != GAME_SCENE_FREE ? 1 : 0;
  }
  UpdateBankerButtons();
  UpdateControls();
  return 1;
}

LRESULT CGameClientDlg::OnPlaySound(LPARAM kind) {
  if (const char16_t* name = SoundOfKind(kind)) Play(name);
  return 1;
}

void CGameClientDlg::UpdateControls() {
  const bool open = (m_cbSystemBanker || m_wBankerChair != NO_BANKER) && GetGameStatus() == GAME_SCENE_BET &&
                    !IsLookonMode();
  // The capacity reads the view's tables, the remaining limit the engine's own bets.
  SCORE own = 0;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) own += m_lOwnBets[a];
  SCORE best = m_GameClientView.GetMaxAreaBet(1);
  for (BYTE a = 2; a <= AREA_COUNT; ++a) best = std::max(best, m_GameClientView.GetMaxAreaBet(a));
  SCORE remaining;
  if (__builtin_sub_overflow(m_lUserLimit, own, &remaining)) remaining = own > 0 ? INT64_MIN : INT64_MAX;
  const shark::ChipChoice c = shark::ChooseChip(m_GameClientView.GetCurrentChip(), std::min(remaining, best), open);
  m_GameClientView.SetCurrentChip(c.chip);
  for (int k = 0; k < 6; ++k) m_GameClientView.m_btJetton[k].Enable(c.enabled[k]);
  m_GameClientView.InvalidGameView(0, 0, 0, 0);
}

void CGameClientDlg::LightStep() {
  m_GameClientView.SetLightPosition(m_cbLightCounter);
  ++m_cbLightCounter;
  ++m_nLightSteps;
  const int next = shark::LightInterval(m_nLightSteps, m_cbRunLength);
  if (next < 0) {
    RunEnd();
  } else if (next > 0) {
    m_uLightInterval = static_cast<UINT>(next);
    StartTimer(IDI_LIGHT_RUN, m_uLightInterval);
  }
}

void CGameClientDlg::RunEnd() {
  if (m_pIStringMessage) {
    Line(shark::ResultCaption(m_cbResultKind));
    Line(u"本局结束，成绩统计：");
    Line(u"擂主：\t\t" + shark::SignedScore(m_lBankerResult));
    Line(u"本家：\t\t" + shark::SignedScore(m_lShownResult));
    if (!IsMeBanker()) Line(FormatString(u"您的总竞猜额：%I64d", static_cast<long long>(m_lOwnTotalBet)));
    Line(FormatString(u"本局消耗服务费为：%I64d", static_cast<long long>(m_lFee2 > 0 ? m_lFee2 : m_lFee1)));
    Play(m_lShownResult == 0 ? u"IDC_SND_DRAW" : m_lShownResult < 0 ? u"IDC_SND_LOST" : u"IDC_SND_WIN");
  }
  StopTimer(IDI_LIGHT_RUN);
  m_bLightRunning = false;
  m_cbLightCounter = m_cbFinalCell;
  m_cbBlinkPhase = 1;
  StartTimer(IDI_BLINK, 400);
  if (m_GameClientView.GetViewStatus() == GAME_SCENE_END) m_GameClientView.StartResultAnimation(true);
  m_GameClientView.SetOwnResult(m_lShownResult);
  m_GameClientView.SetBankerScores(m_lBankerScore, m_lBankerResult);
  m_GameClientView.SetLightPosition(m_cbFinalCell);
}

void CGameClientDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case IDI_LIGHT_RUN:
      if (m_bLightRunning) LightStep();
      break;
    case IDI_BLINK:
      m_GameClientView.ShowLightCursor(m_cbBlinkPhase != 0);
      m_GameClientView.SetBlinkArea(m_cbBlinkPhase ? m_cbBlinkArea : NO_AREA);
      m_GameClientView.SetLightPosition(m_cbLightCounter);
      m_cbBlinkPhase = !m_cbBlinkPhase;
      break;
    case IDI_ANIMATION:
      m_GameClientView.AnimationTick();
      break;
    case IDI_BOARD:
      m_GameClientView.ShowResultBoard(false);
      StopTimer(IDI_BOARD);
      break;
    case IDI_PHANTOM:
      for (int i = 0; i < 10; ++i) {
        m_GameClientView.AddPhantomChip();
        if (win32::Random() % 2 == 1) Play(u"IDC_SND_ADDCHIP");
      }
      break;
    default:
      break;
  }
}

bool CGameClientDlg::OnClockTick(WORD, UINT seconds, WORD clockID) {
  switch (clockID) {
    case IDI_FREE_CLOCK:
      m_GameClientView.SetClockSeconds(static_cast<BYTE>(seconds));
      return true;
    case IDI_BET_CLOCK:
      m_GameClientView.SetClockSeconds(static_cast<BYTE>(seconds));
      if (seconds >= 1 && seconds <= 5) Play(u"IDC_SND_WARING");
      if (seconds <= 3 && !m_cbPhantomStopped) {
        StopTimer(IDI_PHANTOM);
        m_cbPhantomStopped = 1;
      }
      return true;
    case IDI_END_CLOCK:
      if (!m_cbPhantomStopped) {
        StopTimer(IDI_PHANTOM);
        m_cbPhantomStopped = 1;
      }
      m_GameClientView.SetClockSeconds(static_cast<BYTE>(seconds));
      if (seconds <= 2) {
        m_cbBlinkPhase = 0;
        StopTimer(IDI_BLINK);
        m_GameClientView.StartResultAnimation(false);
        m_GameClientView.ShowLightCursor(true);
      }
      return true;
    default:
      return false;
  }
}

LRESULT CGameClientDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case IDM_PLACE_BET: return OnBetRequest(static_cast<BYTE>(wParam));
    case WM_USER + 202:
      AfxMessageBox(u"请到游戏房间中存取", MB_OK);
      return 0;
    case IDM_REQUEST_FOUR: {
      BYTE zero = 0;
      SendSocketData(SUB_C_REQUEST_FOUR, &zero, 1);
      return 0;
    }
    case IDM_REPEAT_BETS: return OnRepeatBetRequest();
    case IDM_PLAY_SOUND: return OnPlaySound(lParam);
    case IDM_BANKER: return OnBankerRequest(wParam == 1);
    case IDM_ADMIN_REQUEST:
      if (wParam != 0) SendSocketData(SUB_C_ADMIN_REQUEST, reinterpret_cast<const void*>(wParam), 12);
      return 1;
    case WM_TIMER:
      if (wParam < IDI_LIGHT_RUN || wParam > IDI_PHANTOM) break;
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    default: break;
  }
  return CDrovenEngine::WindowProc(message, wParam, lParam);
}
