#include "CTableFrameSink.h"

#include <algorithm>
#include <cstring>

#include "ITimerEngine.h"
#include "RoomProtocol.h"
#include "clock.h"
#include "FishTwoRules.h"
#include "crand.h"

unsigned int CTableFrameSink::s_Seed = 1;
FishTwoPond::RandomSource CTableFrameSink::s_Random;

namespace {

using fishtworules::Multiple;

}  // namespace

CTableFrameSink::CTableFrameSink() : m_Pond([] { return Random(); }) {}

int CTableFrameSink::Random() { return s_Random ? s_Random() : win32::Random(); }

DWORD CTableFrameSink::NewTokenValue() {
  return (static_cast<DWORD>(Random()) << 16) ^ static_cast<DWORD>(Random());
}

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
    m_pITableFrame->SetGameTimer(IDI_CIRCLE, kCircleMs, TIMES_INFINITY, 0);
  }
  seat = Seat{};
  seat.user = user;
  seat.broughtIn = seat.score = user->GetUserScore();
  seat.tokenValue = NewTokenValue();
  return seat;
}

bool CTableFrameSink::OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= FISHTWO_CHAIRS || m_Seats[wChairID].user != pIServerUserItem) return true;
  Seat& seat = m_Seats[wChairID];
  // A special catch still open pays its fish.
  for (const AreaCatches::Pending& open : m_Special.DropSeat(wChairID)) seat.pending += AreaCatches::Unpaid(open);
  WriteLeaving(seat, pIServerUserItem);
  seat = Seat{};
  m_pITableFrame->KillGameTimer(IDI_SPECIAL_END + wChairID);
  if (!Occupied()) {
    for (DWORD timer : {IDI_BEAT, IDI_FORMATION, IDI_FORMATION_END, IDI_CIRCLE, IDI_FREEZE_END})
      m_pITableFrame->KillGameTimer(timer);
    m_bFormation = false;
    m_Special.Clear();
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
  config.catchBound = kCatchBound;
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

void CTableFrameSink::SendTraces(WORD chair, const FishTwoPond::Traces& traces) {
  SendRecords(chair, SUB_S_FISH_TRACE, traces.points.data(), traces.points.size(), sizeof(FishTwoTrace));
  SendRecords(chair, SUB_S_FISH_TRACE_TIMED, traces.table.data(), traces.table.size(), sizeof(CMD_S_FishTraceTimed));
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  const DWORD now = GetTickCount();
  if (dwTimerID >= IDI_SPECIAL_END && dwTimerID < IDI_SPECIAL_END + FISHTWO_CHAIRS) {
    const WORD chair = static_cast<WORD>(dwTimerID - IDI_SPECIAL_END);
    m_Seats[chair].special = false;
    CMD_S_CannonUpdate update{chair};
    SendOpened(SUB_S_CANNON_UPDATE, &update, sizeof update);
    return true;
  }
  switch (dwTimerID) {
    case IDI_BEAT:
      for (WORD i = 0; i < FISHTWO_CHAIRS; ++i) WritePending(i);
      for (const AreaCatches::Pending& late : m_Special.Expire(now)) PayUnanswered(late);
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
        seat.tokenValue = NewTokenValue();
        FishTwoToken token{seat.tokenValue};
        m_pITableFrame->SendTableData(chair, SUB_S_TOKEN, &token, sizeof token);
      }
      return true;
    }
    case IDI_FORMATION_END:
      EndFormation();
      return true;
    case IDI_CIRCLE:
      if (!m_bFormation) {
        CMD_S_FishCircle ring = m_Pond.Circle(now);
        SendOpened(SUB_S_FISH_CIRCLE, &ring, sizeof ring);
      }
      return true;
    case IDI_FREEZE_END:
      SendOpened(SUB_S_FREEZE_END, nullptr, 0);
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
      return OnSpecialCatch(chair, pData, wDataSize);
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
  Pay(seat, -static_cast<LONGLONG>(multiple));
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
    if (m_Pond.Find(fishID) == nullptr) continue;
    if (!m_Pond.Hit(fishID)) {
      // A growing fish missed is worth more.
      if (INT grown = m_Pond.Grow(fishID)) {
        CMD_S_FishMultiple update{chair, fishID, grown};
        SendOpened(SUB_S_FISH_MULTIPLE, &update, sizeof update);
      }
      continue;
    }
    const FishTwoFish fish = *m_Pond.Find(fishID);
    m_Pond.Remove(fishID);
    Caught(seat, chair, fishID, fish.trace.kind, fish.multiple, multiple);
    return true;
  }
  return true;
}

void CTableFrameSink::Pay(Seat& seat, LONGLONG amount) {
  seat.score += amount;
  seat.pending += amount;
}

void CTableFrameSink::Caught(Seat& seat, WORD chair, DWORD fishID, INT kind, INT fishMultiple, INT bulletMultiple) {
  using fishtworules::Catch;
  switch (fishtworules::CatchOf(kind)) {
    case Catch::Area:
      StartSpecial(chair, fishID, kind, bulletMultiple, fishMultiple);
      return;
    case Catch::Freeze:
      m_pITableFrame->SetGameTimer(IDI_FREEZE_END, kFreezeMs, 1, 0);
      break;
    case Catch::Plain:
      break;
  }
  SendCatch(seat, chair, fishID, kind, bulletMultiple, static_cast<LONGLONG>(bulletMultiple) * fishMultiple);
}

void CTableFrameSink::SendCatch(Seat& seat, WORD chair, DWORD fishID, INT kind, INT bulletMultiple, LONGLONG score) {
  CMD_S_CatchFish caught{chair, fishID, bulletMultiple, kind, 0, score};
  if (!seat.special && Random() % kSpecialChance == 0) {
    seat.special = true;
    caught.cannonState = 1;
    m_pITableFrame->SetGameTimer(IDI_SPECIAL_END + chair, kSpecialMs, 1, 0);
  }
  Pay(seat, score);
  SendOpened(SUB_S_CATCH_FISH, &caught, sizeof caught);
}

void CTableFrameSink::StartSpecial(WORD chair, DWORD fishID, INT kind, INT bulletMultiple, INT fishMultiple) {
  AreaCatches::Pending pending;
  pending.chair = chair;
  pending.fishID = fishID;
  pending.kind = kind;
  pending.bulletMultiple = bulletMultiple;
  pending.fishMultiple = fishMultiple;
  pending.started = GetTickCount();
  m_Special.Start(pending);
  CMD_S_SpecialCatch start{chair, fishID, kind};
  SendOpened(SUB_S_SPECIAL_CATCH, &start, sizeof start);
}

// The special fish and those of `ids` its rule takes, paid as one group catch.
void CTableFrameSink::PayGroup(Seat& seat, const AreaCatches::Pending& pending, const std::vector<DWORD>& ids) {
  const auto find = [this](DWORD id) -> std::optional<AreaCatches::Fish> {
    const FishTwoFish* fish = m_Pond.Find(id);
    if (fish == nullptr) return std::nullopt;
    return AreaCatches::Fish{fish->trace.kind, fish->multiple};
  };
  const auto takes = [&pending](const AreaCatches::Fish& fish) {
    return fishtworules::InArea(pending.kind, fish.kind, fish.multiple, kCatchBound);
  };
  const AreaCatches::Group group =
      AreaCatches::Resolve(pending, ids, true, AreaCatchRuleOfKind(pending.kind).cap, find, takes);
  for (DWORD id : group.taken) m_Pond.Remove(id);
  Pay(seat, group.total);
  SendOpened(SUB_S_CATCH_GROUP, group.bytes.data(), static_cast<WORD>(group.bytes.size()));
}

void CTableFrameSink::PayUnanswered(const AreaCatches::Pending& pending) {
  // The catch was the seat's: a client that never named the area still gets the fish.
  Seat& seat = m_Seats[pending.chair];
  if (seat.user != nullptr) PayGroup(seat, pending, {});
}

bool CTableFrameSink::OnSpecialCatch(WORD chair, const void* data, WORD size) {
  AreaCatchAsk ask;
  if (!ReadAreaCatch(data, size, ask)) return false;
  // Every client of the table answers a special catch; only the catching seat's counts, once.
  const AreaCatches::Pending* pending = ask.chair == chair ? m_Special.Find(chair, ask.fishID) : nullptr;
  if (pending == nullptr) return true;
  const AreaCatches::Pending taken = *pending;
  m_Special.Finish(ask.fishID);
  PayGroup(m_Seats[chair], taken, ask.ids);
  return true;
}
