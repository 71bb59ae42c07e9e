// One table of fish game two: fish on a steady beat and formations for everyone seated;
// each seat's shots confirmed against its score and the table's fire token, hits decided
// by the random source, catches paid, and the seat's gains and costs written to the
// user's score every second and on leaving. Dispatch thread only.
#pragma once

#include <map>

#include "FishTableSink.h"
#include "FishTwoPond.h"
#include "FishTwoProtocol.h"

struct FishTwoSeat {
  IServerUserItem* user = nullptr;
  SCORE broughtIn = 0;  // the user's score when seated
  SCORE score = 0;      // what the seat has now
  SCORE pending = 0;    // not yet written to the user's score
  bool opened = false;  // the client has asked for the scene: it reads game messages now
  DWORD tokenValue = 0; // the value this seat's fire token is made from
  DWORD fireCounter = 0;
  std::map<DWORD, INT> bullets;  // in flight: id -> multiple
};

class CTableFrameSink final : public FishTableSink<FishTwoSeat, FISHTWO_CHAIRS> {
 public:
  // The seed tables made from now on start their random source with.
  static void SetSeed(unsigned int seed) { s_Seed = seed; }

  bool InitializeSink(IUnknownEx* pIUnknownEx) override;
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbGameStatus,
                            bool bSendSecret) override;
  bool OnTimerMessage(DWORD dwTimerID, DWORD dwBindParameter) override;
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) override;
  bool OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;
  bool OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;

 private:
  using Seat = FishTwoSeat;

  Seat& Bind(WORD chair, IServerUserItem* user);
  bool OnFire(Seat& seat, WORD chair, const void* data, WORD size);
  bool OnHit(Seat& seat, WORD chair, const void* data, WORD size);
  bool OnSpecialCatch(const void* data, WORD size);
  void SendConfig(WORD chair);
  void SendTraces(WORD chair, const std::vector<CMD_S_FishTraceTimed>& traces);

  static unsigned int s_Seed;
  FishTwoPond m_Pond;
};
