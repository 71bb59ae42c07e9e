#include "CTableFrameSink.h"

#include <algorithm>
#include <cstring>

#include "ITimerEngine.h"
#include "RoomProtocol.h"
#include "clock.h"
#include "crand.h"

unsigned int CTableFrameSink::s_Seed = 1;

namespace {

template <typename T>
bool Read(const void* data, WORD size, T& record) {
  if (size != sizeof(T) || data == nullptr) return false;
  std::memcpy(&record, data, sizeof(T));
  return true;
}

void PutFloat(INT& slot, float value) { std::memcpy(&slot, &value, 4); }

}  // namespace

void* CTableFrameSink::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITableFrameSink, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITableFrameSink, Guid, dwQueryVer);
  return nullptr;
}

bool CTableFrameSink::InitializeSink(IUnknownEx* pIUnknownEx) {
  m_pITableFrame = QueryInterfaceOf<ITableFrame>(pIUnknownEx);
  return m_pITableFrame != nullptr && m_pITableFrame->GetChairCount() <= FISH_CHAIRS;
}

bool CTableFrameSink::Occupied() const {
  return std::any_of(std::begin(m_Seats), std::end(m_Seats), [](const Seat& s) { return s.user != nullptr; });
}

bool CTableFrameSink::OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= FISH_CHAIRS) return true;
  const bool first = !Occupied();
  Seat& seat = m_Seats[wChairID];
  seat = Seat{};
  seat.user = pIServerUserItem;
  seat.broughtIn = seat.score = pIServerUserItem->GetUserScore();
  if (first) {
    // On the dispatch thread, whose random source the table's fish and hits use.
    win32::SeedRandom(s_Seed);
    m_pITableFrame->SetGameTimer(IDI_BEAT, kBeatMs, TIMES_INFINITY, 0);
    m_pITableFrame->SetGameTimer(IDI_FORMATION, kFormationMs, TIMES_INFINITY, 0);
  }
  return true;
}

bool CTableFrameSink::OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= FISH_CHAIRS || m_Seats[wChairID].user != pIServerUserItem) return true;
  Seat& seat = m_Seats[wChairID];
  // The chair is empty already: the user's own item takes what is not written yet.
  if (seat.pending != 0)
    pIServerUserItem->WriteUserScore(seat.pending, 0, 0, 0, seat.pending > 0 ? SCORE_TYPE_WIN : SCORE_TYPE_LOSE, 0);
  seat = Seat{};
  if (!Occupied()) {
    m_pITableFrame->KillGameTimer(IDI_BEAT);
    m_pITableFrame->KillGameTimer(IDI_FORMATION);
    m_pITableFrame->KillGameTimer(IDI_FORMATION_END);
    m_bFormation = false;
  }
  return true;
}

bool CTableFrameSink::OnEventGameConclude(WORD wChairID, IServerUserItem*, BYTE) {
  if (wChairID < FISH_CHAIRS) WritePending(wChairID);
  return true;
}

void CTableFrameSink::WritePending(WORD chair) {
  Seat& seat = m_Seats[chair];
  if (seat.user == nullptr || seat.pending == 0) return;
  tagScoreInfo info{seat.pending, 0, seat.pending > 0 ? SCORE_TYPE_WIN : SCORE_TYPE_LOSE};
  if (m_pITableFrame->WriteUserScore(chair, info)) seat.pending = 0;
}

void CTableFrameSink::SendOpened(WORD sub, const void* data, WORD size) {
  for (WORD chair = 0; chair < FISH_CHAIRS; ++chair)
    if (m_Seats[chair].opened) m_pITableFrame->SendTableData(chair, sub, const_cast<void*>(data), size);
}

bool CTableFrameSink::OnEventSendGameScene(WORD wChairID, IServerUserItem*, BYTE, bool) {
  if (wChairID < FISH_CHAIRS) m_Seats[wChairID].opened = true;
  CMD_S_GameScene scene{};
  scene.tag = 30;
  for (WORD i = 0; i < FISH_CHAIRS; ++i) {
    scene.seatScore[i] = m_Seats[i].score;
    scene.broughtIn[i] = m_Seats[i].broughtIn;
  }
  scene.bulletTag = 0xFFFF;
  scene.bulletLimit = kBulletLimit;
  m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &scene, sizeof scene, MDM_GF_FRAME);

  CMD_S_GameConfig config{};
  INT* v = config.values;
  v[0] = v[1] = 1;  // exchange: one score to one coin
  v[4] = 1;
  v[5] = kMaxMultiple;
  v[6] = v[7] = 200;  // the bomb's reach
  for (int k = 0; k < kFishKinds; ++k) {
    v[11 + k] = FishPond::Multiple(k);
    PutFloat(v[66 + k], 2.0f);
    PutFloat(v[121 + k], 40.0f);
    PutFloat(v[176 + k], 40.0f);
  }
  for (int b = 0; b < kBulletKinds; ++b) {
    PutFloat(v[286 + b], 10.0f);
    PutFloat(v[294 + b], 30.0f);
  }
  m_pITableFrame->SendTableData(wChairID, SUB_S_GAME_CONFIG, &config, sizeof config);
  if (!m_bFormation) SendTraces(wChairID, m_Pond.Swimming());
  return true;
}

void CTableFrameSink::SendTraces(WORD chair, const std::vector<CMD_S_FishTraceTimed>& traces) {
  constexpr std::size_t kPerMessage = 200;
  for (std::size_t at = 0; at < traces.size(); at += kPerMessage) {
    std::size_t n = std::min(kPerMessage, traces.size() - at);
    const WORD size = static_cast<WORD>(n * sizeof(CMD_S_FishTraceTimed));
    if (chair == INVALID_CHAIR)
      SendOpened(SUB_S_FISH_TRACE_TIMED, &traces[at], size);
    else
      m_pITableFrame->SendTableData(chair, SUB_S_FISH_TRACE_TIMED, const_cast<CMD_S_FishTraceTimed*>(&traces[at]),
                                    size);
  }
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  const DWORD now = GetTickCount();
  switch (dwTimerID) {
    case IDI_BEAT:
      for (WORD i = 0; i < FISH_CHAIRS; ++i) WritePending(i);
      if (!m_bFormation) {
        m_Pond.Expire(now);
        SendTraces(INVALID_CHAIR, m_Pond.Spawn(kFishPerBeat, now));
      }
      return true;
    case IDI_FORMATION: {
      const int index = m_nFormation++;
      std::vector<BYTE> record = m_Pond.Formation(index, 1 + index % 3, now);
      m_bFormation = true;
      SendOpened(SUB_S_SCENE_SWITCH, record.data(), static_cast<WORD>(record.size()));
      m_pITableFrame->SetGameTimer(IDI_FORMATION_END, kFormationLengthMs, 1, 0);
      return true;
    }
    case IDI_FORMATION_END:
      m_bFormation = false;
      SendOpened(SUB_S_SCENE_SWITCH_END, nullptr, 0);
      return true;
    default:
      return false;
  }
}

bool CTableFrameSink::OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) {
  const WORD chair = pIServerUserItem->GetChairID();
  if (chair >= FISH_CHAIRS || m_Seats[chair].user != pIServerUserItem) return true;  // looking on
  Seat& seat = m_Seats[chair];
  switch (wSubCmdID) {
    case SUB_C_FIRE:
      return OnFire(seat, chair, pData, wDataSize);
    case SUB_C_HIT_FISH:
      return OnHit(seat, chair, pData, wDataSize);
    case SUB_C_SPECIAL_CATCH:
      return wDataSize >= 14;  // special fish are not put in this pond
    case SUB_C_TIME_SYNC: {
      CMD_C_TimeSync asked;
      if (!Read(pData, wDataSize, asked)) return false;
      CMD_S_TimeSync answer{asked.tick, GetTickCount(), 0};
      return m_pITableFrame->SendTableData(chair, SUB_S_TIME_SYNC, &answer, sizeof answer);
    }
    case SUB_C_SEAT_OPTION: {
      CMD_C_SeatOption option;
      if (!Read(pData, wDataSize, option)) return false;
      CMD_S_SeatOption answer{chair, option.marker, option.flag};
      SendOpened(SUB_S_SEAT_OPTION, &answer, sizeof answer);
      return true;
    }
    case SUB_C_LOTTERY: {
      CMD_S_Lottery answer{chair, 0, {}, 0};  // nothing won
      return m_pITableFrame->SendTableData(chair, SUB_S_LOTTERY, &answer, sizeof answer);
    }
    case SUB_C_SCORE_SYNC: {
      CMD_C_ScoreSync asked;
      if (!Read(pData, wDataSize, asked)) return false;
      CMD_S_ScoreSync answer{1, asked.mode, chair, seat.score, seat.broughtIn, seat.score};
      return m_pITableFrame->SendTableData(chair, SUB_S_SCORE_SYNC, &answer, sizeof answer);
    }
    default:
      return false;
  }
}

bool CTableFrameSink::OnFire(Seat& seat, WORD chair, const void* data, WORD size) {
  CMD_C_Fire fire;
  if (!Read(data, size, fire)) return false;
  // A shot the seat cannot pay, past the limit or during a formation's arrival is not
  // confirmed: the client takes its bullet back on its own.
  if (fire.multiple < 1 || fire.multiple > kMaxMultiple || seat.score < fire.multiple ||
      seat.bullets.size() >= std::size_t(kBulletLimit))
    return true;
  CMD_S_UserFire shot{};
  shot.bulletKind = std::clamp<INT>(fire.cannonType, 0, kBulletKinds - 1);
  shot.bulletID = ++seat.fireCounter;
  shot.chair = shot.reportingChair = chair;
  shot.angle = fire.angle;
  shot.multiple = fire.multiple;
  const DWORD lock = fire.lockFishID;
  shot.lockFishID = m_Pond.KindOf(lock) >= 0 ? lock : kChooseTarget;
  shot.cost = -static_cast<LONGLONG>(fire.multiple);
  shot.confirm = 1;
  seat.bullets[shot.bulletID] = fire.multiple;
  seat.score -= fire.multiple;
  seat.pending -= fire.multiple;
  SendOpened(SUB_S_USER_FIRE, &shot, sizeof shot);
  return true;
}

bool CTableFrameSink::OnHit(Seat& seat, WORD chair, const void* data, WORD size) {
  CMD_C_HitFish hit;
  if (!Read(data, size, hit)) return false;
  const DWORD bulletID = hit.bulletID;  // packed fields are copied before use
  auto bullet = seat.bullets.find(bulletID);
  // Only a confirmed bullet of this seat hits, once.
  if (hit.chair != chair || hit.count < 1 || hit.count > 2 || bullet == seat.bullets.end()) return true;
  const INT multiple = bullet->second;
  seat.bullets.erase(bullet);
  for (DWORD i = 0; i < hit.count; ++i) {
    const DWORD fishID = hit.ids[i];
    const INT kind = m_Pond.KindOf(fishID);
    if (kind < 0 || !m_Pond.Hit(fishID)) continue;
    CMD_S_CatchFish caught{chair, fishID, FishPond::Multiple(kind), kind, 0,
                           static_cast<LONGLONG>(multiple) * FishPond::Multiple(kind)};
    m_Pond.Remove(fishID);
    seat.score += caught.score;
    seat.pending += caught.score;
    SendOpened(SUB_S_CATCH_FISH, &caught, sizeof caught);
    return true;
  }
  return true;
}
