// One fish table: fish on a steady beat, formations and rings for everyone seated; each
// seat's shots confirmed against its score, hits decided by the random source, catches
// paid (plain, area, multiple fish, masked kings, the freeze and the ion cannon), seat
// exchanges, a lottery after a number of catches, and the seat's gains and costs written
// to the user's score every second and on leaving. Dispatch thread only.
#pragma once

#include <map>

#include "AreaCatches.h"
#include "FishPond.h"
#include "FishTableSink.h"

struct FishOneSeat {
  IServerUserItem* user = nullptr;
  SCORE broughtIn = 0;  // score brought onto the seat
  SCORE score = 0;      // what the seat has now
  SCORE balance = 0;    // the user's score taken off the seat
  SCORE pending = 0;    // not yet written to the user's score
  bool opened = false;  // the client has asked for the scene: it reads game messages now
  DWORD fireCounter = 0;
  DWORD lastFire = 0;   // tick of the seat's last fire message (or of sitting down)
  BYTE ion = 0;         // the ion cannon's multiple; 0 none
  DWORD catches = 0;    // since the last lottery
  bool lottery = false; // opened, not drawn yet
  DWORD lotteryOpened = 0;
  std::map<DWORD, INT> bullets;  // in flight: id -> multiple
};

class CTableFrameSink final : public FishTableSink<FishOneSeat, FISH_CHAIRS> {
 public:
  static constexpr DWORD IDI_CIRCLE = 4;          // a ring of fish now and then
  static constexpr DWORD IDI_FREEZE_END = 5;      // the fish swim again
  static constexpr DWORD IDI_ION_END = 10;        // + chair: the seat's ion cannon ends
  static constexpr DWORD kCircleMs = 50000;
  static constexpr DWORD kFreezeMs = 10000;
  static constexpr DWORD kIonMs = 20000;
  static constexpr int kIonChance = 12;  // one catch in this many gives the ion cannon
  static constexpr INT kBulletLimit = 30;  // shots in flight per seat
  static constexpr INT kMaxMultiple = 1000;
  static constexpr INT kAreaBound = 20;    // area catches of the monkey and multiple fish
  static constexpr INT kBombReach = 200;
  static constexpr DWORD kLotteryCatches = 20;  // catches of a seat that open its lottery
  static constexpr BYTE kLotteryClosed = 0xFF;  // the wheel's part while nothing is drawn
  // An open lottery not drawn within this closes: the client shows its wheel for 15 s.
  static constexpr DWORD kLotteryOpenMs = 20000;
  // What each of the wheel's four parts pays.
  static constexpr LONGLONG kLotteryPrizes[4] = {100, 200, 500, 1000};

  // The seed tables made from now on start their random source with.
  static void SetSeed(unsigned int seed) { s_Seed = seed; }
  // Replaces the random source of every table (null: the seeded one of the thread).
  static void SetRandomSource(FishPond::RandomSource random) { s_Random = std::move(random); }

  CTableFrameSink();

  bool InitializeSink(IUnknownEx* pIUnknownEx) override;
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbGameStatus,
                            bool bSendSecret) override;
  bool OnTimerMessage(DWORD dwTimerID, DWORD dwBindParameter) override;
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) override;
  bool OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;
  bool OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;

  // Scripted tables put their fish here.
  FishPond& Pond() { return m_Pond; }
  // Seconds a seated player may go without firing before the table stands him up; 0 never.
  DWORD IdleSeconds() const { return m_dwIdleSeconds; }
  // Catches of a seat that give it a lottery; 0 never.
  DWORD LotteryCatches() const { return m_dwLotteryCatches; }
  SCORE SeatScore(WORD chair) const { return chair < FISH_CHAIRS ? m_Seats[chair].score : 0; }

 private:
  using Seat = FishOneSeat;

  bool OnFire(Seat& seat, WORD chair, const void* data, WORD size);
  bool OnHit(Seat& seat, WORD chair, const void* data, WORD size);
  bool OnAreaCatch(WORD chair, const void* data, WORD size);
  bool OnScoreSync(Seat& seat, WORD chair, const void* data, WORD size);
  bool OnLottery(Seat& seat, WORD chair, WORD size);
  // One more catch of the seat; may open its lottery.
  void CountCatch(Seat& seat, WORD chair);
  void CloseLateLotteries(DWORD now);
  // A caught fish of the pond: its catch messages and the seat's pay.
  void Caught(Seat& seat, WORD chair, const PondFish& fish, INT bulletMultiple);
  // 200/111 for a fish of `kind` paid `score`; may give the seat the ion cannon.
  void SendCatch(Seat& seat, WORD chair, DWORD fishID, INT kind, INT bulletMultiple, LONGLONG score);
  void StartSpecial(WORD chair, DWORD fishID, INT kind, INT bulletMultiple, INT fishMultiple);
  void PayUnanswered(const AreaCatches::Pending& pending);
  void Pay(Seat& seat, LONGLONG amount);
  void StandUpIdle(DWORD now);
  void SendTraces(WORD chair, const FishPond::Traces& traces);
  static int Random();

  static unsigned int s_Seed;
  static FishPond::RandomSource s_Random;
  FishPond m_Pond;
  AreaCatches m_Special;
  DWORD m_dwIdleSeconds = 0;
  DWORD m_dwLotteryCatches = kLotteryCatches;
};
