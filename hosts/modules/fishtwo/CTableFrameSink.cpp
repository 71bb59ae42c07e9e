/*
 * Runs the table's seats, score, fish and timers. Bind gives a user a seat and starts the timers
 * with the first one; after that, client messages enter through OnGameMessage and the passing of
 * time through OnTimerMessage. OnFire charges a shot and records its bullet, OnHit uses the bullet
 * up, and a caught fish pays at once through SendCatch or, for an area kind, later through
 * PayGroup. Shots and catches move score through Pay, which keeps seat and stock in step, while
 * exchanges in OnScoreSync only shift score between the seat and its user's balance.
 */
#include "CTableFrameSink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ITimerEngine.h"
#include "RoomProtocol.h"
#include "clock.h"
#include "FishTwoRules.h"
#include "RoomRules.h"
#include "crand.h"

unsigned int CTableFrameSink::s_Seed = 1;
// Shared by all tables; when set, it takes the place of win32::Random for the pond, the tokens and
// the special cannon.
FishTwoPond::RandomSource CTableFrameSink::s_Random;

namespace {

using fishtworules::Multiple;

}  // namespace

CTableFrameSink::CTableFrameSink() : m_Pond([] { return Random(); }) {}

int CTableFrameSink::Random() { return s_Random ? s_Random() : win32::Random(); }

// One draw fills the high half and the other is mixed into the low half: 1 on the left and 2 on
// the right give 0x10002.
DWORD CTableFrameSink::NewTokenValue() {
  return (static_cast<DWORD>(Random()) << 16) ^ static_cast<DWORD>(Random());
}

bool CTableFrameSink::InitializeSink(IUnknownEx* pIUnknownEx) {
  if (!AttachFrame(pIUnknownEx)) return false;
  const tagOstrelOption* option = m_pITableFrame->GetOstrelOption();
  // Both settings default to 0, with different meanings: a seat then starts with no score, but an
  // exchange has no limit.
  m_StartScore = RoomRuleNumber(option, "SeatScore", 0);
  m_ExchangeLimit = RoomRuleNumber(option, "ExchangeMax", 0);
  return true;
}

bool CTableFrameSink::OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= FISHTWO_CHAIRS) return true;
  Bind(wChairID, pIServerUserItem);
  return true;
}

// A robot's client may ask for the scene before its sitting down is told: whichever
// comes first seats the user.
CTableFrameSink::Seat& CTableFrameSink::Bind(WORD chair, IServerUserItem* user) {
  Seat& seat = m_Seats[chair];
  // A second call for the same user must leave the seat alone, or it would lose its score, token
  // and bullets.
  if (seat.user == user) return seat;
  // Asked before the seat takes its user, so only the first user at an empty table seeds the
  // random source and starts the timers.
  if (!Occupied()) {
    // On the dispatch thread, whose random source the table's fish, hits and tokens use.
    win32::SeedRandom(s_Seed);
    m_pITableFrame->SetGameTimer(IDI_BEAT, kBeatMs, TIMES_INFINITY, 0);
    m_pITableFrame->SetGameTimer(IDI_FORMATION, kFormationMs, TIMES_INFINITY, 0);
    m_pITableFrame->SetGameTimer(IDI_CIRCLE, kCircleMs, TIMES_INFINITY, 0);
  }
  seat = Seat{};
  seat.user = user;
  // The seat starts with the room's setting at most; the rest stays the user's.
  const SCORE own = std::max<SCORE>(user->GetUserScore(), 0);
  // With a setting of 100, a user owning 250 gets 100 on the seat and keeps 150 as balance; one
  // owning 30 gets 30 and keeps 0. A negative user score counts as 0.
  seat.broughtIn = seat.score = std::min(m_StartScore, own);
  seat.balance = own - seat.score;
  seat.tokenValue = NewTokenValue();
  return seat;
}

bool CTableFrameSink::OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  // The user has to match the one bound here, so a late or repeated notice cannot clear the seat
  // of somebody else.
  if (bLookonUser || wChairID >= FISHTWO_CHAIRS || m_Seats[wChairID].user != pIServerUserItem) return true;
  Seat& seat = m_Seats[wChairID];
  // A special catch still open pays its fish.
  for (const AreaCatches::Pending& open : m_Special.DropSeat(wChairID)) {
    const LONGLONG unpaid = AreaCatches::Unpaid(open);
    // Goes to pending and not to the score, since the seat is about to be cleared and pending is
    // what is still to be written for the user.
    seat.pending += unpaid;
    m_Stock -= unpaid;
  }
  // Has to come before the seat is cleared, which wipes the amounts it works from.
  WriteLeaving(seat, pIServerUserItem);
  seat = Seat{};
  // A timer left running would end the special cannon of the next user in this chair too early.
  m_pITableFrame->KillGameTimer(IDI_SPECIAL_END + wChairID);
  if (!Occupied()) {
    for (DWORD timer : {IDI_BEAT, IDI_FORMATION, IDI_FORMATION_END, IDI_CIRCLE, IDI_FREEZE_END})
      m_pITableFrame->KillGameTimer(timer);
    // The timer that ends a formation has just been stopped. Were the flag left set, the next
    // users would get no new fish from the beat.
    m_bFormation = false;
    m_Special.Clear();
  }
  return true;
}

bool CTableFrameSink::OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE, bool) {
  // Done before the scene is filled, so that it already shows this seat's starting score. Marking
  // the seat opened lets it take part in stock notices and new tokens from here on.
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
  // Someone arriving during a formation is sent no swimming fish.
  if (!m_bFormation) SendTraces(wChairID, m_Pond.Swimming());
  if (wChairID < FISHTWO_CHAIRS) SendStock(wChairID);
  return true;
}

void CTableFrameSink::SendConfig(WORD chair) {
  FishTwoConfig config{};
  // The seat's own token value: its client derives the token of its shots from this, and OnFire
  // does the same to compare.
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

// The pond keeps two kinds of trace with different record sizes, so each goes out under its own
// command.
void CTableFrameSink::SendTraces(WORD chair, const FishTwoPond::Traces& traces) {
  SendRecords(chair, SUB_S_FISH_TRACE, traces.points.data(), traces.points.size(), sizeof(FishTwoTrace));
  SendRecords(chair, SUB_S_FISH_TRACE_TIMED, traces.table.data(), traces.table.size(), sizeof(CMD_S_FishTraceTimed));
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  const DWORD now = GetTickCount();
  // Each chair has its own timer in this range, so the chair is the distance from its start:
  // IDI_SPECIAL_END + 2 is chair 2. Tested first because a range does not fit the switch.
  if (dwTimerID >= IDI_SPECIAL_END && dwTimerID < IDI_SPECIAL_END + FISHTWO_CHAIRS) {
    const WORD chair = static_cast<WORD>(dwTimerID - IDI_SPECIAL_END);
    m_Seats[chair].special = false;
    CMD_S_CannonUpdate update{chair};
    SendOpened(SUB_S_CANNON_UPDATE, &update, sizeof update);
    return true;
  }
  switch (dwTimerID) {
    case IDI_BEAT:
      // Comes before the late catches are paid, so what those add to pending waits for a later
      // write.
      for (WORD i = 0; i < FISHTWO_CHAIRS; ++i) WritePending(i);
      for (const AreaCatches::Pending& late : m_Special.Expire(now)) PayUnanswered(late);
      // The stock is told only after a beat in which it has changed, not on each one.
      if (m_Stock != m_StockSent) {
        SendStock(INVALID_CHAIR);
        m_StockSent = m_Stock;
      }
      if (!m_bFormation) {
        // Old fish go before new ones are spawned. Both rest during a formation.
        m_Pond.Expire(now);
        SendTraces(INVALID_CHAIR, m_Pond.Spawn(kFishPerBeat, now));
      }
      return true;
    case IDI_FORMATION: {
      // The index keeps rising while the second argument goes round 0, 1, 2: formation 7 passes 1.
      const int index = m_nFormation++;
      StartFormation(m_Pond.Formation(index, index % 3, now));
      // A new token value with every formation; each seat's token changes with it.
      for (WORD chair = 0; chair < FISHTWO_CHAIRS; ++chair) {
        Seat& seat = m_Seats[chair];
        if (!seat.opened) continue;
        // A shot still under way with the old token is no longer confirmed and costs nothing. A
        // seat not yet opened keeps its value and learns it with its configuration.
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
      // A circle falling due during a formation is dropped, not put off; the next comes with the
      // next pulse.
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

// False rejects the message, for an unknown command or a record that cannot be read. A well-formed
// request that the game turns down still returns true.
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
      // Passed on to the other opened seats only; the sender gets no echo.
      for (WORD other = 0; other < FISHTWO_CHAIRS; ++other)
        if (other != chair && m_Seats[other].opened)
          m_pITableFrame->SendTableData(other, SUB_S_SEAT_OPTION, &answer, sizeof answer);
      return true;
    }
    case SUB_C_SCORE_SYNC:
      return OnScoreSync(seat, chair, pData, wDataSize);
    default:
      return false;
  }
}

bool CTableFrameSink::OnScoreSync(Seat& seat, WORD chair, const void* data, WORD size) {
  CMD_C_ScoreSync asked;
  if (!ReadFishRecord(data, size, asked) || asked.mode > kSyncOnly) return false;
  // Out takes the seat's score off it, in brings the user's onto it; each at most the
  // room's limit.
  const auto limited = [this](SCORE there) { return m_ExchangeLimit > 0 ? std::min(there, m_ExchangeLimit) : there; };
  // Stays 0 for a plain sync, and also when there is nothing to move; both go straight to the full
  // answer below.
  SCORE moved = 0;
  if (asked.mode == kExchangeOut) moved = -limited(seat.score);
  if (asked.mode == kExchangeIn) moved = limited(seat.balance);
  if (moved != 0) {
    // Score and balance change by opposite amounts, so their sum stays the same. With a limit of
    // 500, taking out from a score of 800 leaves 300 and adds 500 to the balance. Neither stock
    // nor pending moves, as nothing was won or lost.
    seat.score += moved;
    seat.balance -= moved;
    seat.broughtIn = std::max<SCORE>(seat.broughtIn + moved, 0);
    CMD_S_ScoreUpdate update{chair, moved, {}};
    SendOpened(SUB_S_SCORE_UPDATE, &update, sizeof update);
    // The seat's client takes the score off the seat to be what an exchange off it moved,
    // or none after one onto it; only when that is not so does it hear the seat again.
    const SCORE shown = moved < 0 ? -moved : 0;
    // Taking 300 off with a balance of 0 leaves 300, which is what the client assumes, so no
    // answer is sent. With 200 there before, the balance is 500 and the answer puts the client
    // right.
    if (seat.opened && shown == seat.balance) return true;
  }
  CMD_S_ScoreSync answer{1, asked.mode, chair, seat.score, seat.broughtIn, seat.balance};
  return m_pITableFrame->SendTableData(chair, SUB_S_SCORE_SYNC, &answer, sizeof answer);
}

// INVALID_CHAIR means the whole table, a chair only that seat. Either way only opened seats whose
// user holds the stock right are told.
void CTableFrameSink::SendStock(WORD chair) {
  CMD_S_StockInfo stock{0, m_Stock};
  for (WORD c = 0; c < FISHTWO_CHAIRS; ++c) {
    const Seat& seat = m_Seats[c];
    if ((chair == INVALID_CHAIR || chair == c) && seat.opened && seat.user != nullptr &&
        (seat.user->GetUserRight() & kUserRightStock) != 0)
      m_pITableFrame->SendTableData(c, SUB_S_STOCK_INFO, &stock, sizeof stock);
  }
}

bool CTableFrameSink::OnFire(Seat& seat, WORD chair, const void* data, WORD size) {
  FishTwoFire fire;
  if (!ReadFishRecord(data, size, fire)) return false;
  // Not from this table's client, a shot the seat cannot pay, past the limit or with no
  // real angle: not confirmed; the client takes its bullet back on its own.
  const INT multiple = static_cast<INT>(fire.multiple);
  const float angle = fire.angle;
  if (fire.token != FireTokenFromSeed(seat.tokenValue) || fire.cannonType >= DWORD(kFishTwoBulletKinds) ||
      !std::isfinite(angle) ||
      multiple < 1 || multiple > kFishTwoMaxMultiple || seat.score < multiple ||
      seat.bullets.size() >= std::size_t(kFishTwoBulletLimit))
    return true;
  CMD_S_UserFire shot{};
  shot.bulletKind = static_cast<INT>(fire.cannonType);
  // A client that sends 0 gets an id from the seat's own counter.
  shot.bulletID = fire.shotCounter != 0 ? fire.shotCounter : ++seat.fireCounter;
  shot.chair = chair;
  shot.reportingChair = 0xFFFF;  // the scene's bullet value
  shot.angle = angle;
  shot.multiple = multiple;
  // The fish the shooter locked, for every other seat's lock line; 0 for none.
  const DWORD lock = fire.lockFishID;
  // A locked fish that has left the pond is sent as 0, so the others draw no line to a fish that
  // is gone.
  shot.lockFishID = lock != 0 && m_Pond.KindOf(lock) >= 0 ? lock : 0;
  shot.cost = -static_cast<LONGLONG>(multiple);
  shot.confirm = 1;
  // Ids are the client's own counter: a repeated one replaces nothing.
  if (!seat.bullets.emplace(shot.bulletID, multiple).second) return true;
  // A shot of multiple 5 takes 5 off the score and off pending, and adds 5 to the stock.
  Pay(seat, -static_cast<LONGLONG>(multiple));
  SendOpened(SUB_S_USER_FIRE, &shot, sizeof shot);
  return true;
}

// A hit yields the multiple its bullet was fired with, and that multiple, not one named by the
// client, sets the pay. A multiple of 0 ends the matter without a catch.
bool CTableFrameSink::OnHit(Seat& seat, WORD chair, const void* data, WORD size) {
  CMD_C_HitFish hit;
  INT multiple;
  if (!TakeHit(seat, chair, data, size, hit, multiple)) return false;
  DWORD fishID;
  if (multiple == 0 || !AimedFish(hit, m_Pond, Random, fishID)) return true;
  if (!m_Pond.Hit(fishID)) {
    // A growing fish missed is worth more.
    if (INT grown = m_Pond.Grow(fishID)) {
      CMD_S_FishMultiple update{chair, fishID, grown};
      SendOpened(SUB_S_FISH_MULTIPLE, &update, sizeof update);
    }
    return true;
  }
  // Copied, because Find returns a pointer to the pond's own fish and Remove on the next line ends
  // its life there.
  const FishTwoFish fish = *m_Pond.Find(fishID);
  m_Pond.Remove(fishID);
  Caught(seat, chair, fishID, fish.trace.kind, fish.multiple, multiple);
  return true;
}

// Positive amounts are winnings, negative ones the cost of shots. What the seat gains the stock
// loses, and pending collects the change until it is written to the user.
void CTableFrameSink::Pay(Seat& seat, LONGLONG amount) {
  seat.score += amount;
  seat.pending += amount;
  m_Stock -= amount;
}

void CTableFrameSink::Caught(Seat& seat, WORD chair, DWORD fishID, INT kind, INT fishMultiple, INT bulletMultiple) {
  using fishtworules::Catch;
  switch (fishtworules::CatchOf(kind)) {
    case Catch::Area:
      // Nothing is paid yet. The fish is out of the pond, and its worth is held until the client
      // names the area, the time runs out or the seat is left.
      StartSpecial(chair, fishID, kind, bulletMultiple, fishMultiple);
      return;
    case Catch::Freeze:
      // Runs once, and the fish is then paid like a plain one.
      m_pITableFrame->SetGameTimer(IDI_FREEZE_END, kFreezeMs, 1, 0);
      break;
    case Catch::Plain:
      break;
  }
  // Widened before multiplying so that the product cannot overflow INT. A bullet of 5 on a fish
  // worth 20 pays 100.
  SendCatch(seat, chair, fishID, kind, bulletMultiple, static_cast<LONGLONG>(bulletMultiple) * fishMultiple);
}

void CTableFrameSink::SendCatch(Seat& seat, WORD chair, DWORD fishID, INT kind, INT bulletMultiple, LONGLONG score) {
  CMD_S_CatchFish caught{chair, fishID, bulletMultiple, kind, 0, score};
  // A catch has one chance in kSpecialChance of giving the special cannon. While the seat has it
  // no number is drawn, so the time is not extended.
  if (!seat.special && Random() % kSpecialChance == 0) {
    seat.special = true;
    caught.cannonState = 1;
    m_pITableFrame->SetGameTimer(IDI_SPECIAL_END + chair, kSpecialMs, 1, 0);
  }
  Pay(seat, score);
  SendOpened(SUB_S_CATCH_FISH, &caught, sizeof caught);
}

void CTableFrameSink::StartSpecial(WORD chair, DWORD fishID, INT kind, INT bulletMultiple, INT fishMultiple) {
  // Keeps all that the later payment needs, since the special fish can no longer be looked up in
  // the pond. The start time lets the beat find catches left unanswered.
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
  // An id that is no longer in the pond gives nothing, so a client cannot be paid for a fish
  // already caught or gone.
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
  // Only after Resolve, which looks the fish up in the pond. Taking them out here keeps a later
  // hit or area from paying them again.
  for (DWORD id : group.taken) m_Pond.Remove(id);
  Pay(seat, group.total);
  SendOpened(SUB_S_CATCH_GROUP, group.bytes.data(), static_cast<WORD>(group.bytes.size()));
}

void CTableFrameSink::PayUnanswered(const AreaCatches::Pending& pending) {
  // The catch was the seat's: a client that never named the area still gets the fish.
  Seat& seat = m_Seats[pending.chair];
  // With an empty list the group is the special fish alone.
  if (seat.user != nullptr) PayGroup(seat, pending, {});
}

bool CTableFrameSink::OnSpecialCatch(WORD chair, const void* data, WORD size) {
  AreaCatchAsk ask;
  if (!ReadAreaCatch(data, size, ask)) return false;
  // Every client of the table answers a special catch; only the catching seat's counts, once.
  const AreaCatches::Pending* pending = ask.chair == chair ? m_Special.Find(chair, ask.fishID) : nullptr;
  if (pending == nullptr) return true;
  // A copy, because Finish drops the entry the pointer refers to. Finishing before paying means
  // that a repeated answer finds nothing open.
  const AreaCatches::Pending taken = *pending;
  m_Special.Finish(ask.fishID);
  PayGroup(m_Seats[chair], taken, ask.ids);
  return true;
}
