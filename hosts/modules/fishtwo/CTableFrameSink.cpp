#include "CTableFrameSink.h"

#include <algorithm>
#include <cstring>

#include "ITimerEngine.h"
#include "RoomProtocol.h"
#include "clock.h"
#include "crand.h"

unsigned int CTableFrameSink::s_Seed = 1;

namespace {

// The catch multiple of a kind, as the fish table of the configuration says.
INT Multiple(INT kind) { return FishTwoPond::Multiple(kind); }

}  // namespace

bool CTableFrameSink::InitializeSink(IUnknownEx* pIUnknownEx) { return AttachFrame(pIUnknownEx); }

bool CTableFrameSink::OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= FISHTWO_CHAIRS) return true;
  Bind(wChairID, pIServerUserItem);
  return true;
}

// A robot's client may ask for the scene before its sitting down is told: whichever
// comes first seats the user.
CTableFrameSink::Seat& CTableFrameSink::Bind(WORD chair, IServerUserItem* user) {
  Seat& seat = m_Seats[chair];
  if (seat.user == user) return seat;
  if (!Occupied()) {
    // On the dispatch thread, whose random source the table's fish, hits and tokens use.
    win32::SeedRandom(s_Seed);
    m_pITableFrame->SetGameTimer(IDI_BEAT, kBeatMs, TIMES_INFINITY, 0);
    m_pITableFrame->SetGameTimer(IDI_FORMATION, kFormationMs, TIMES_INFINITY, 0);
  }
  seat = Seat{};
  seat.user = user;
  seat.broughtIn = seat.score = user->GetUserScore();
  seat.tokenValue = (static_cast<DWORD>(win32::Random()) << 16) ^ static_cast<DWORD>(win32::Random());
  return seat;
}

bool CTableFrameSink::OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= FISHTWO_CHAIRS || m_Seats[wChairID].user != pIServerUserItem) return true;
  Seat& seat = m_Seats[wChairID];
  WriteLeaving(seat, pIServerUserItem);
  seat = Seat{};
  if (!Occupied()) {
    m_pITableFrame->KillGameTimer(IDI_BEAT);
    m_pITableFrame->KillGameTimer(IDI_FORMATION);
    m_pITableFrame->KillGameTimer(IDI_FORMATION_END);
    m_bFormation = false;
  }
  return true;
}

bool CTableFrameSink::OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE, bool) {
  if (wChairID < FISHTWO_CHAIRS && pIServerUserItem != nullptr) Bind(wChairID, pIServerUserItem).opened = true;
  FishTwoSceneRecord scene{};
  scene.tag = 30;
  scene.background = 0;
  for (WORD i = 0; i < FISHTWO_CHAIRS; ++i) {
    scene.seatScore[i] = m_Seats[i].score;
    scene.seatBase[i] = m_Seats[i].broughtIn;
  }
  scene.bulletValue = 0xFFFF;
  scene.bulletLimit = kFishTwoBulletLimit;
  m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &scene, sizeof scene, MDM_GF_FRAME);
  if (wChairID < FISHTWO_CHAIRS) SendConfig(wChairID);
  if (!m_bFormation) SendTraces(wChairID, m_Pond.Swimming());
  return true;
}

void CTableFrameSink::SendConfig(WORD chair) {
  FishTwoConfig config{};
  config.tokenValue = m_Seats[chair].tokenValue;
  config.exchangeNumerator = config.exchangeDenominator = 1;  // one score to one coin
  config.minMultiple = 1;
  config.maxMultiple = kFishTwoMaxMultiple;
  config.bombWidth = config.bombHeight = 400;
  config.catchBound = 20;
  for (int k = 0; k < kFishTwoKinds; ++k) {
    config.fishValue0[k] = Multiple(k);
    config.fishSpeed[k] = 2;
    config.fishValue2[k] = config.fishValue3[k] = 40;
    config.fishValue4[k] = 0;
  }
  for (int b = 0; b < kFishTwoBulletKinds; ++b) {
    config.bulletSpeed[b] = 10;
    config.netRadius[b] = 30;
  }
  m_pITableFrame->SendTableData(chair, SUB_S_GAME_CONFIG, &config, sizeof config);
}

void CTableFrameSink::SendTraces(WORD chair, const std::vector<CMD_S_FishTraceTimed>& traces) {
  SendRecords(chair, SUB_S_FISH_TRACE_TIMED, traces.data(), traces.size(), sizeof(CMD_S_FishTraceTimed));
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  const DWORD now = GetTickCount();
  switch (dwTimerID) {
    case IDI_BEAT:
      for (WORD i = 0; i < FISHTWO_CHAIRS; ++i) WritePending(i);
      if (!m_bFormation) {
        m_Pond.Expire(now);
        SendTraces(INVALID_CHAIR, m_Pond.Spawn(kFishPerBeat, now));
      }
      return true;
    case IDI_FORMATION: {
      const int index = m_nFormation++;
      StartFormation(m_Pond.Formation(index, index % 3, now));
      // A new token value with every formation; each seat's token changes with it.
      for (WORD chair = 0; chair < FISHTWO_CHAIRS; ++chair) {
        Seat& seat = m_Seats[chair];
        if (!seat.opened) continue;
        seat.tokenValue = (static_cast<DWORD>(win32::Random()) << 16) ^ static_cast<DWORD>(win32::Random());
        FishTwoToken token{seat.tokenValue};
        m_pITableFrame->SendTableData(chair, SUB_S_TOKEN, &token, sizeof token);
      }
      return true;
    }
    case IDI_FORMATION_END:
      EndFormation();
      return true;
    default:
      return false;
  }
}

bool CTableFrameSink::OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) {
  WORD chair;
  Seat* seated = SeatOf(pIServerUserItem, chair);
  if (seated == nullptr) return true;  // looking on
  Seat& seat = *seated;
  switch (wSubCmdID) {
    case SUB_C_FIRE:
      return OnFire(seat, chair, pData, wDataSize);
    case SUB_C_HIT_FISH:
      return OnHit(seat, chair, pData, wDataSize);
    case SUB_C_SPECIAL_CATCH:
      return OnSpecialCatch(pData, wDataSize);
    case SUB_C_TIME_SYNC:
      return AnswerTimeSync(chair, pData, wDataSize);
    case SUB_C_SEAT_OPTION: {
      CMD_C_SeatOption option;
      if (!ReadFishRecord(pData, wDataSize, option)) return false;
      CMD_S_SeatOption answer{chair, option.marker, option.flag};
      for (WORD other = 0; other < FISHTWO_CHAIRS; ++other)
        if (other != chair && m_Seats[other].opened)
          m_pITableFrame->SendTableData(other, SUB_S_SEAT_OPTION, &answer, sizeof answer);
      return true;
    }
    case SUB_C_SCORE_SYNC: {
      CMD_C_ScoreSync asked;
      if (!ReadFishRecord(pData, wDataSize, asked) || asked.mode > 2) return false;
      CMD_S_ScoreSync answer{1, asked.mode, chair, seat.score, seat.broughtIn, seat.score};
      return m_pITableFrame->SendTableData(chair, SUB_S_SCORE_SYNC, &answer, sizeof answer);
    }
    default:
      return false;
  }
}

bool CTableFrameSink::OnFire(Seat& seat, WORD chair, const void* data, WORD size) {
  FishTwoFire fire;
  if (!ReadFishRecord(data, size, fire)) return false;
  // Not from this table's client, a shot the seat cannot pay, or past the limit: not
  // confirmed; the client takes its bullet back on its own.
  const INT multiple = static_cast<INT>(fire.multiple);
  if (fire.token != FireTokenFromSeed(seat.tokenValue) || fire.cannonType >= DWORD(kFishTwoBulletKinds) ||
      multiple < 1 || multiple > kFishTwoMaxMultiple || seat.score < multiple ||
      seat.bullets.size() >= std::size_t(kFishTwoBulletLimit))
    return true;
  CMD_S_UserFire shot{};
  shot.bulletKind = static_cast<INT>(fire.cannonType);
  shot.bulletID = fire.shotCounter != 0 ? fire.shotCounter : ++seat.fireCounter;
  shot.chair = chair;
  shot.reportingChair = 0xFFFF;  // the scene's bullet value
  shot.angle = fire.angle;
  shot.multiple = multiple;
  const DWORD lock = fire.lockFishID;
  shot.lockFishID = lock != 0 && m_Pond.KindOf(lock) >= 0 ? lock : kChooseTarget;
  shot.cost = -static_cast<LONGLONG>(multiple);
  shot.confirm = 1;
  // Ids are the client's own counter: a repeated one replaces nothing.
  if (!seat.bullets.emplace(shot.bulletID, multiple).second) return true;
  seat.score -= multiple;
  seat.pending -= multiple;
  SendOpened(SUB_S_USER_FIRE, &shot, sizeof shot);
  return true;
}

bool CTableFrameSink::OnHit(Seat& seat, WORD chair, const void* data, WORD size) {
  CMD_C_HitFish hit;
  INT multiple;
  if (!TakeHit(seat, chair, data, size, hit, multiple)) return false;
  if (multiple == 0) return true;
  for (DWORD i = 0; i < hit.count; ++i) {
    const DWORD fishID = hit.ids[i];
    const INT kind = m_Pond.KindOf(fishID);
    if (kind < 0 || !m_Pond.Hit(fishID)) continue;
    CMD_S_CatchFish caught{chair, fishID, multiple, kind, 0, static_cast<LONGLONG>(multiple) * Multiple(kind)};
    m_Pond.Remove(fishID);
    seat.score += caught.score;
    seat.pending += caught.score;
    SendOpened(SUB_S_CATCH_FISH, &caught, sizeof caught);
    return true;
  }
  return true;
}

bool CTableFrameSink::OnSpecialCatch(const void* data, WORD size) {
  // Special fish are not put in this pond; the record is only checked.
  if (data == nullptr || size < 14) return false;
  DWORD count;
  std::memcpy(&count, static_cast<const BYTE*>(data) + 10, 4);
  return count <= DWORD(kMaxCatchIds) && size == 14 + 4 * count;
}
