/*
 * Runs one shooting table: player messages come in through OnGameMessage, while the timers set at
 * the first sit-down drive the rest. A confirmed shot is charged at once, and a later hit is
 * decided by the pond's random draw. A catch is then paid directly or held as a pending special
 * until the client names the fish of its area or it expires. While a player is seated, gains and
 * costs go through Pay, which moves the seat's score and its unwritten amount together; the beat
 * and leaving write that amount out.
 */
#include "CTableFrameSink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FishRules.h"
#include "RoomRules.h"
#include "ITimerEngine.h"
#include "RoomProtocol.h"
#include "clock.h"
#include "crand.h"

unsigned int CTableFrameSink::s_Seed = 1;
FishPond::RandomSource CTableFrameSink::s_Random;

namespace {

// Stores the float's bits, not its value: 2.0f goes in as the integer 1073741824, where a plain
// assignment would store 2.
void PutFloat(INT& slot, float value) { std::memcpy(&slot, &value, 4); }

// The group catch of the named fish by the pending catch's rule; those taken leave the pond.
AreaCatches::Group Gather(const AreaCatches::Pending& pending, const std::vector<DWORD>& ids, bool cause,
                          FishPond& pond) {
  const auto find = [&pond](DWORD id) -> std::optional<AreaCatches::Fish> {
    // An id the pond does not hold gives no value, so a fish caught or expired since the client
    // named it can be told from a live one.
    const PondFish* fish = pond.Find(id);
    if (fish == nullptr) return std::nullopt;
    return AreaCatches::Fish{fish->kind, fish->multiple};
  };
  const auto takes = [&pending](const AreaCatches::Fish& fish) {
    return fishrules::InArea(pending.kind, fish.kind, fish.multiple, CTableFrameSink::kAreaBound);
  };
  AreaCatches::Group group = AreaCatches::Resolve(
      pending, ids, cause, static_cast<std::size_t>(fishrules::AreaLimit(pending.kind)), find, takes);
  // Removal waits until Resolve is done, so find sees an unchanged pond while the group is being
  // chosen.
  for (DWORD id : group.taken) pond.Remove(id);
  return group;
}

}  // namespace

// The pond gets a call to Random, not a copy of s_Random, so a source set later also reaches
// tables that already exist.
CTableFrameSink::CTableFrameSink() : m_Pond([] { return Random(); }) {}

int CTableFrameSink::Random() { return s_Random ? s_Random() : win32::Random(); }

bool CTableFrameSink::InitializeSink(IUnknownEx* pIUnknownEx) {
  if (!AttachFrame(pIUnknownEx)) return false;
  // Without options the members keep their defaults: no idle limit, and a lottery after 20
  // catches.
  if (const tagOstrelOption* option = m_pITableFrame->GetOstrelOption()) {
    m_dwIdleSeconds = RoomRuleNumber(option, "IdleSeconds", 0);
    m_dwLotteryCatches = RoomRuleNumber(option, "LotteryCatches", kLotteryCatches);
  }
  return true;
}

bool CTableFrameSink::OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= FISH_CHAIRS) return true;
  // Asked before the seat is filled; afterwards the table would already count as occupied and the
  // timers below would not start.
  const bool first = !Occupied();
  Seat& seat = m_Seats[wChairID];
  seat = Seat{};
  seat.user = pIServerUserItem;
  seat.broughtIn = seat.score = pIServerUserItem->GetUserScore();
  seat.lastFire = GetTickCount();
  if (first) {
    // On the dispatch thread, whose random source the table's fish and hits use.
    win32::SeedRandom(s_Seed);
    m_pITableFrame->SetGameTimer(IDI_BEAT, kBeatMs, TIMES_INFINITY, 0);
    m_pITableFrame->SetGameTimer(IDI_FORMATION, kFormationMs, TIMES_INFINITY, 0);
    m_pITableFrame->SetGameTimer(IDI_CIRCLE, kCircleMs, TIMES_INFINITY, 0);
  }
  return true;
}

bool CTableFrameSink::OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= FISH_CHAIRS || m_Seats[wChairID].user != pIServerUserItem) return true;
  // The order matters: unpaid specials join pending first, WriteLeaving then works on the complete
  // amount, and the reset comes last. Pay is not needed here, since the seat's score is about to
  // be cleared anyway.
  Seat& seat = m_Seats[wChairID];
  // A special catch still open pays its fish.
  for (const AreaCatches::Pending& open : m_Special.DropSeat(wChairID)) seat.pending += AreaCatches::Unpaid(open);
  WriteLeaving(seat, pIServerUserItem);
  seat = Seat{};
  // A timer left running would end the ion cannon of whoever takes this chair next.
  m_pITableFrame->KillGameTimer(IDI_ION_END + wChairID);
  if (!Occupied()) {
    for (DWORD timer : {IDI_BEAT, IDI_FORMATION, IDI_FORMATION_END, IDI_CIRCLE, IDI_FREEZE_END})
      m_pITableFrame->KillGameTimer(timer);
    // The formation's end timer was just killed, so its handler will not clear this flag; left
    // set, it would keep the beat from spawning fish for the next players.
    m_bFormation = false;
    m_Special.Clear();
  }
  return true;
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
  v[6] = v[7] = kBombReach;
  v[8] = kAreaBound;
  // The four per-kind tables start 55 entries apart (11, 66, 121, 176), so more than 55 kinds
  // would make one run into the next. Kind 0 has its multiple, 2, at index 11.
  for (int k = 0; k < kFishKinds; ++k) {
    v[11 + k] = fishrules::Multiple(k);
    PutFloat(v[66 + k], 2.0f);
    PutFloat(v[121 + k], 40.0f);
    PutFloat(v[176 + k], 40.0f);
  }
  // Same layout for the bullets: the two tables start 8 entries apart, which leaves room for 8
  // kinds.
  for (int b = 0; b < kBulletKinds; ++b) {
    PutFloat(v[286 + b], 10.0f);
    PutFloat(v[294 + b], 30.0f);
  }
  m_pITableFrame->SendTableData(wChairID, SUB_S_GAME_CONFIG, &config, sizeof config);
  // Fish of a formation carry no trace, so a newcomer gets none while one is running.
  if (!m_bFormation) SendTraces(wChairID, m_Pond.Swimming());
  return true;
}

// Fish on points and fish on the path table have records of different types and sizes, so each
// sort goes out under its own message. The beat passes INVALID_CHAIR, the game scene a single
// chair.
void CTableFrameSink::SendTraces(WORD chair, const FishPond::Traces& traces) {
  SendRecords(chair, SUB_S_FISH_TRACE, traces.points.data(), traces.points.size(), sizeof(CMD_S_FishTrace));
  SendRecords(chair, SUB_S_FISH_TRACE_TIMED, traces.table.data(), traces.table.size(), sizeof(CMD_S_FishTraceTimed));
}

// The multiplication is done in 64 bits, since a large limit in seconds would overflow 32 bits
// once turned into milliseconds. A limit of 60 stands a player up at 60000 ms without a fire
// message.
void CTableFrameSink::StandUpIdle(DWORD now) {
  if (m_dwIdleSeconds == 0) return;
  std::vector<IServerUserItem*> idle;
  for (const Seat& seat : m_Seats)
    if (seat.user != nullptr && ElapsedTicks(now, seat.lastFire) >= m_dwIdleSeconds * 1000ull) idle.push_back(seat.user);
  // Standing up comes back into this table: the seats are not walked meanwhile.
  for (IServerUserItem* user : idle) m_pITableFrame->StandUpUser(user);
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  const DWORD now = GetTickCount();
  // One timer per chair, so the chair is read back from the id: timer 13 is chair 3. These ids
  // form a range, which is why they are handled ahead of the switch.
  if (dwTimerID >= IDI_ION_END && dwTimerID < IDI_ION_END + FISH_CHAIRS) {
    const WORD chair = static_cast<WORD>(dwTimerID - IDI_ION_END);
    m_Seats[chair].ion = 0;
    CMD_S_CannonUpdate update{chair};
    SendOpened(SUB_S_CANNON_UPDATE, &update, sizeof update);
    return true;
  }
  switch (dwTimerID) {
    case IDI_BEAT:
      // Pending amounts are written first, so whatever PayUnanswered adds just below waits for the
      // next beat.
      for (WORD i = 0; i < FISH_CHAIRS; ++i) WritePending(i);
      for (const AreaCatches::Pending& late : m_Special.Expire(now)) PayUnanswered(late);
      // During a formation fish neither expire nor spawn, which leaves the formation's fish in the
      // pond until it is over.
      if (!m_bFormation) {
        m_Pond.Expire(now);
        SendTraces(INVALID_CHAIR, m_Pond.Spawn(kFishPerBeat, now));
      }
      CloseLateLotteries(now);
      StandUpIdle(now);
      return true;
    case IDI_FORMATION: {
      // The counter keeps rising and is reduced where it is used: indexes 0, 1, 2, 3 give
      // backgrounds 1, 2, 3, 1, while the pond takes the index modulo its 8 formations.
      const int index = m_nFormation++;
      StartFormation(m_Pond.Formation(index, 1 + index % 3, now));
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
      return OnAreaCatch(chair, pData, wDataSize);
    case SUB_C_TIME_SYNC:
      return AnswerTimeSync(chair, pData, wDataSize);
    case SUB_C_SEAT_OPTION: {
      CMD_C_SeatOption option;
      if (!ReadFishRecord(pData, wDataSize, option)) return false;
      CMD_S_SeatOption answer{chair, option.marker, option.flag};
      SendOpened(SUB_S_SEAT_OPTION, &answer, sizeof answer);
      return true;
    }
    case SUB_C_LOTTERY:
      return OnLottery(seat, chair, wDataSize);
    case SUB_C_SCORE_SYNC:
      return OnScoreSync(seat, chair, pData, wDataSize);
    default:
      return false;
  }
}

bool CTableFrameSink::OnScoreSync(Seat& seat, WORD chair, const void* data, WORD size) {
  CMD_C_ScoreSync asked;
  if (!ReadFishRecord(data, size, asked)) return false;
  // Mode 0 takes the seat's score off the seat, mode 1 brings the rest of the user's
  // score on; the seat hears the change (103), then the seat as it stands (160).
  LONGLONG moved = 0;
  // Moving score is neither gain nor loss, so pending stays untouched and score plus balance stays
  // the same. With score 500 and balance 0, mode 0 gives 0 and 500, and mode 1 then brings the 500
  // back.
  if (asked.mode == 0) {
    moved = -seat.score;
  } else if (asked.mode == 1) {
    moved = seat.balance;
  }
  if (moved != 0) {
    seat.score += moved;
    seat.balance -= moved;
    CMD_S_ScoreUpdate update{chair, moved, {}};
    SendOpened(SUB_S_SCORE_UPDATE, &update, sizeof update);
  }
  // The answer goes out even when nothing moved. A mode above 1 moves nothing and is reported as
  // 2.
  CMD_S_ScoreSync answer{1, static_cast<BYTE>(std::min<BYTE>(asked.mode, 2)), chair, seat.score, seat.broughtIn,
                         seat.balance};
  return m_pITableFrame->SendTableData(chair, SUB_S_SCORE_SYNC, &answer, sizeof answer);
}

void CTableFrameSink::CountCatch(Seat& seat, WORD chair) {
  // The count rises inside the condition, after the other two tests, so catches made while a
  // lottery is open do not count towards the next one. With the default of 20, the twentieth catch
  // opens it.
  if (m_dwLotteryCatches == 0 || seat.lottery || ++seat.catches < m_dwLotteryCatches) return;
  seat.catches = 0;
  seat.lottery = true;
  seat.lotteryOpened = GetTickCount();
  // Every seat sees the wheel; only its own seat has the draw button.
  CMD_S_Lottery open{chair, kLotteryClosed, {}, 0};
  SendOpened(SUB_S_LOTTERY, &open, sizeof open);
}

// Closing just clears the flag and sends nothing; a draw asked for afterwards is ignored.
void CTableFrameSink::CloseLateLotteries(DWORD now) {
  for (Seat& seat : m_Seats)
    if (seat.lottery && ElapsedTicks(now, seat.lotteryOpened) >= kLotteryOpenMs) seat.lottery = false;
}

bool CTableFrameSink::OnLottery(Seat& seat, WORD chair, WORD size) {
  if (size != 0) return false;
  // Only a lottery the table opened is drawn, once, while its wheel shows.
  CloseLateLotteries(GetTickCount());
  if (!seat.lottery) return true;
  seat.lottery = false;
  // The unsigned cast keeps the index within 0 to 3 even for a negative random number: -1 gives 3,
  // where a signed remainder would give -1 and read before the prizes.
  const BYTE part = static_cast<BYTE>(static_cast<unsigned>(Random()) % 4);
  const LONGLONG prize = kLotteryPrizes[part];
  // The client adds the prize to the seat as brought in, not fished.
  Pay(seat, prize);
  seat.broughtIn += prize;
  CMD_S_Lottery drawn{chair, part, {}, prize};
  SendOpened(SUB_S_LOTTERY, &drawn, sizeof drawn);
  return true;
}

bool CTableFrameSink::OnFire(Seat& seat, WORD chair, const void* data, WORD size) {
  CMD_C_Fire fire;
  if (!ReadFishRecord(data, size, fire)) return false;
  // Set before the checks below, so a shot that is turned down still counts as activity for
  // StandUpIdle.
  seat.lastFire = GetTickCount();
  // A shot the seat cannot pay, past the limit or with no real angle is not confirmed:
  // the client takes its bullet back on its own.
  const float angle = fire.angle;
  if (!std::isfinite(angle) || fire.multiple < 1 || fire.multiple > kMaxMultiple || seat.score < fire.multiple ||
      seat.bullets.size() >= std::size_t(kBulletLimit))
    return true;
  // The bullet kind is the low two bits of the clamped cannon level, plus 4 while the seat has an
  // ion cannon, so ion bullets are kinds 4 to 7.
  CMD_S_UserFire shot{};
  // The cannon's level is the client's; whether it fires ion bullets is the seat's.
  shot.bulletKind = (std::clamp<INT>(fire.cannonType, 0, kBulletKinds - 1) & 3) + (seat.ion != 0 ? 4 : 0);
  shot.bulletID = ++seat.fireCounter;
  shot.chair = shot.reportingChair = chair;
  shot.angle = angle;
  shot.multiple = fire.multiple;
  // The fish the shooter locked, for every other seat's lock line; 0 for none.
  const DWORD lock = fire.lockFishID;
  // A locked fish that has left the pond is sent as 0, which no fish has as its id.
  shot.lockFishID = m_Pond.KindOf(lock) >= 0 ? lock : 0;
  shot.cost = -static_cast<LONGLONG>(fire.multiple);
  shot.confirm = 1;
  // The multiple is kept from the confirmed shot, and the size of this map is what the limit of 30
  // above is checked against.
  seat.bullets[shot.bulletID] = fire.multiple;
  // The stake is taken when firing, so a catch later pays its full score: a shot of 10 that
  // catches a fish of multiple 5 costs 10, then pays 50, a net gain of 40.
  Pay(seat, -static_cast<LONGLONG>(fire.multiple));
  SendOpened(SUB_S_USER_FIRE, &shot, sizeof shot);
  return true;
}

// Both amounts must move together: score is what the seat can fire with, pending what the user's
// score has yet to receive.
void CTableFrameSink::Pay(Seat& seat, LONGLONG amount) {
  seat.score += amount;
  seat.pending += amount;
}

bool CTableFrameSink::OnHit(Seat& seat, WORD chair, const void* data, WORD size) {
  CMD_C_HitFish hit;
  INT multiple;
  if (!TakeHit(seat, chair, data, size, hit, multiple)) return false;
  DWORD fishID;
  // A hit without a usable bullet or fish is accepted and changes nothing; false is kept for a
  // message TakeHit refuses.
  if (multiple == 0 || !AimedFish(hit, m_Pond, Random, fishID)) return true;
  if (!m_Pond.Hit(fishID)) {
    // A multiple fish missed is worth more.
    if (INT grown = m_Pond.Grow(fishID)) {
      CMD_S_FishMultiple update{0, fishID, grown};
      SendOpened(SUB_S_FISH_MULTIPLE, &update, sizeof update);
    }
    return true;
  }
  // Copied, because Find points into the pond and Remove destroys that entry. The fish is gone
  // before it is paid, so no second hit or area catch can take it.
  const PondFish fish = *m_Pond.Find(fishID);
  m_Pond.Remove(fishID);
  Caught(seat, chair, fish, multiple);
  CountCatch(seat, chair);
  return true;
}

void CTableFrameSink::Caught(Seat& seat, WORD chair, const PondFish& fish, INT bulletMultiple) {
  using fishrules::Catch;
  switch (fishrules::CatchOf(fish.kind)) {
    case Catch::Area:
    case Catch::Multiple:
      StartSpecial(chair, fish.id, fish.kind, bulletMultiple, fish.multiple);
      return;
    case Catch::MaskKing: {
      const INT inner = fish.inner;
      // The king's own multiple is not used here: carrying kind 1, whose multiple is 3, it pays 30
      // to a shot of 10.
      if (fishrules::CatchOf(inner) == Catch::Plain) {
        // The king pays what it carries.
        SendCatch(seat, chair, fish.id, inner, bulletMultiple,
                  static_cast<LONGLONG>(bulletMultiple) * fishrules::Multiple(inner));
        return;
      }
      // It carries an area catcher: marked, then shown; the client names its area.
      StartSpecial(chair, fish.id, inner, bulletMultiple, fishrules::Multiple(inner));
      CMD_S_InnerFish shown{chair, fish.id, inner, fishrules::Multiple(inner)};
      SendOpened(SUB_S_INNER_FISH, &shown, sizeof shown);
      return;
    }
    case Catch::Freeze:
      // The freeze fish sets the timer that announces the end, then leaves the switch to be paid
      // like a plain one.
      m_pITableFrame->SetGameTimer(IDI_FREEZE_END, kFreezeMs, 1, 0);
      break;
    case Catch::Plain:
      break;
  }
  SendCatch(seat, chair, fish.id, fish.kind, bulletMultiple, static_cast<LONGLONG>(bulletMultiple) * fish.multiple);
}

void CTableFrameSink::SendCatch(Seat& seat, WORD chair, DWORD fishID, INT kind, INT bulletMultiple, LONGLONG score) {
  CMD_S_CatchFish caught{chair, fishID, bulletMultiple, kind, 0, score};
  // A seat that already has an ion cannon draws no random number here, which matters to a scripted
  // source. Otherwise one catch in 12 gives a value from 2 to 4 for 20 seconds.
  if (seat.ion == 0 && Random() % kIonChance == 0) {
    seat.ion = static_cast<BYTE>(2 + Random() % 3);
    caught.cannonState = seat.ion;
    m_pITableFrame->SetGameTimer(IDI_ION_END + chair, kIonMs, 1, 0);
  }
  Pay(seat, score);
  SendOpened(SUB_S_CATCH_FISH, &caught, sizeof caught);
}

// Pays nothing yet. The caught fish has already left the pond, so the pending record must carry
// all that its payment needs later.
void CTableFrameSink::StartSpecial(WORD chair, DWORD fishID, INT kind, INT bulletMultiple, INT fishMultiple) {
  AreaCatches::Pending pending;
  pending.chair = chair;
  pending.fishID = fishID;
  pending.kind = kind;
  pending.bulletMultiple = bulletMultiple;
  pending.fishMultiple = fishMultiple;
  pending.started = GetTickCount();
  pending.paysAtFirstAnswer = fishrules::IsMultipleFish(kind);
  m_Special.Start(pending);
  CMD_S_SpecialCatch start{chair, fishID, kind};
  SendOpened(SUB_S_SPECIAL_CATCH, &start, sizeof start);
}

void CTableFrameSink::PayUnanswered(const AreaCatches::Pending& pending) {
  // The catch was the seat's: a client that never named the area still gets the fish.
  Seat& seat = m_Seats[pending.chair];
  if (seat.user == nullptr) return;
  const LONGLONG score = AreaCatches::Unpaid(pending);
  if (score == 0) return;
  if (fishrules::IsMultipleFish(pending.kind)) {
    SendCatch(seat, pending.chair, pending.fishID, pending.kind, pending.bulletMultiple, score);
    return;
  }
  // No ids are named, so the group has no other fish to gather, and the cause flag asks for the
  // causing fish to be included.
  const AreaCatches::Group group = Gather(pending, {}, true, m_Pond);
  Pay(seat, group.total);
  SendOpened(SUB_S_CATCH_GROUP, group.bytes.data(), static_cast<WORD>(group.bytes.size()));
}

bool CTableFrameSink::OnAreaCatch(WORD chair, const void* data, WORD size) {
  AreaCatchAsk ask;
  if (!ReadAreaCatch(data, size, ask)) return false;
  // Every client of the table answers a special catch; only the catching seat's counts.
  AreaCatches::Pending* pending = ask.chair == chair ? m_Special.Find(chair, ask.fishID) : nullptr;
  if (pending == nullptr) return true;
  Seat& seat = m_Seats[chair];
  const bool multipleFish = fishrules::IsMultipleFish(pending->kind);
  // The old count tells whether this is the first answer, while the record already holds the new
  // count for the check further down.
  const int answer = pending->answered++;
  if (multipleFish && answer == 0) {
    // The first answer pays the multiple fish itself; the later ones what it takes along.
    SendCatch(seat, chair, pending->fishID, pending->kind, pending->bulletMultiple,
              static_cast<LONGLONG>(pending->bulletMultiple) * pending->fishMultiple);
    return true;
  }
  // A multiple fish was paid at its first answer, so it is left out as the cause here. Gather
  // reads the pending record and therefore runs before Finish ends it.
  const AreaCatches::Group group = Gather(*pending, ask.ids, !multipleFish, m_Pond);
  if (!multipleFish || pending->answered >= AreaCatches::kMultipleAnswers) m_Special.Finish(ask.fishID);
  if (multipleFish && group.total == 0) return true;  // nothing in its area this time
  Pay(seat, group.total);
  SendOpened(SUB_S_CATCH_GROUP, group.bytes.data(), static_cast<WORD>(group.bytes.size()));
  return true;
}
