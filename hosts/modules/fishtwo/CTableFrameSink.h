// One table of fish game two: fish on a steady beat, formations and rings for everyone
// seated; each seat's shots confirmed against its score and the table's fire token, hits
// decided by the random source, catches paid (plain, area catches, the freeze and the
// special cannon), score exchanged between the user and the seat, the table's stock told
// to users with that right, and the seat's gains and costs written to the user's score
// every second and on leaving. An exchange writes nothing: the user's score is the seat's
// and what is off it together. Dispatch thread only.
#pragma once

#include <map>

#include "AreaCatches.h"
#include "FishTableSink.h"
#include "FishTwoPond.h"
#include "FishTwoProtocol.h"

struct FishTwoSeat {
  IServerUserItem* user = nullptr;
  SCORE broughtIn = 0;  // exchanged onto the seat less what was taken off, at least 0
  SCORE score = 0;      // what the seat has now
  SCORE balance = 0;    // the user's score off the seat
  SCORE pending = 0;    // not yet written to the user's score
  bool opened = false;  // the client has asked for the scene: it reads game messages now
  DWORD tokenValue = 0; // the value this seat's fire token is made from
  DWORD fireCounter = 0;
  bool special = false;  // the special cannon is on
  std::map<DWORD, INT> bullets;  // in flight: id -> multiple
};

class CTableFrameSink final : public FishTableSink<FishTwoSeat, FISHTWO_CHAIRS> {
 public:
  static constexpr DWORD IDI_CIRCLE = 4;         // a ring of fish now and then
  static constexpr DWORD IDI_FREEZE_END = 5;     // the fish swim again
  static constexpr DWORD IDI_SPECIAL_END = 10;   // + chair: the seat's special cannon ends
  static constexpr DWORD kCircleMs = 50000;
  static constexpr DWORD kFreezeMs = 10000;
  static constexpr DWORD kSpecialMs = 20000;
  static constexpr int kSpecialChance = 12;  // one catch in this many gives the special cannon
  static constexpr INT kCatchBound = 20;     // what a multiple catcher takes along
  // Score sync modes of the client: the seat's score off it, the user's onto it, the seat
  // as it stands.
  static constexpr BYTE kExchangeOut = 0, kExchangeIn = 1, kSyncOnly = 2;

  // The seed tables made from now on start their random source with.
  static void SetSeed(unsigned int seed) { s_Seed = seed; }
  // Replaces the random source of every table (null: the seeded one of the thread).
  static void SetRandomSource(FishTwoPond::RandomSource random) { s_Random = std::move(random); }

  CTableFrameSink();

  bool InitializeSink(IUnknownEx* pIUnknownEx) override;
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbGameStatus,
                            bool bSendSecret) override;
  bool OnTimerMessage(DWORD dwTimerID, DWORD dwBindParameter) override;
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) override;
  bool OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;
  bool OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;

  // Scripted tables put their fish here.
  FishTwoPond& Pond() { return m_Pond; }
  SCORE SeatScore(WORD chair) const { return chair < FISHTWO_CHAIRS ? m_Seats[chair].score : 0; }
  // What the table has taken: the shots paid less the catches.
  LONGLONG Stock() const { return m_Stock; }
  // The room's rules: what a seat starts with (at most the user's score) and the most one
  // exchange moves (0: all there is).
  SCORE StartScore() const { return m_StartScore; }
  SCORE ExchangeLimit() const { return m_ExchangeLimit; }

 private:
  using Seat = FishTwoSeat;

  Seat& Bind(WORD chair, IServerUserItem* user);
  bool OnFire(Seat& seat, WORD chair, const void* data, WORD size);
  bool OnHit(Seat& seat, WORD chair, const void* data, WORD size);
  bool OnSpecialCatch(WORD chair, const void* data, WORD size);
  bool OnScoreSync(Seat& seat, WORD chair, const void* data, WORD size);
  // The stock (110) to one chair, or (INVALID_CHAIR) to every opened seat, whose user has
  // the right.
  void SendStock(WORD chair);
  void SendConfig(WORD chair);
  void SendTraces(WORD chair, const FishTwoPond::Traces& traces);
  // A caught fish: its catch messages and the seat's pay.
  void Caught(Seat& seat, WORD chair, DWORD fishID, INT kind, INT fishMultiple, INT bulletMultiple);
  // 200/111 for a fish paid `score`; may give the seat the special cannon.
  void SendCatch(Seat& seat, WORD chair, DWORD fishID, INT kind, INT bulletMultiple, LONGLONG score);
  void StartSpecial(WORD chair, DWORD fishID, INT kind, INT bulletMultiple, INT fishMultiple);
  void PayUnanswered(const AreaCatches::Pending& pending);
  void PayGroup(Seat& seat, const AreaCatches::Pending& pending, const std::vector<DWORD>& ids);
  void Pay(Seat& seat, LONGLONG amount);
  DWORD NewTokenValue();
  static int Random();

  static unsigned int s_Seed;
  static FishTwoPond::RandomSource s_Random;
  FishTwoPond m_Pond;
  AreaCatches m_Special;
  LONGLONG m_Stock = 0;
  LONGLONG m_StockSent = 0;  // the stock last told
  SCORE m_StartScore = 0;
  SCORE m_ExchangeLimit = 0;
};
