// What the fish games' tables do alike: the seats (the game's Seat type, with at least
// `user`, `pending`, `opened` and `bullets`), the score written from the seats, the
// records sent to every seat whose client has opened the table, the beat and formation
// timers, a hit report's bullet taken and its fish chosen, and the time sync answered.
// Each game's table adds its fish, shots and catches. Dispatch thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "FishRecords.h"
#include "ModuleInterfaces.h"
#include "RoomProtocol.h"
#include "clock.h"

// A record of exactly its own size.
template <typename T>
bool ReadFishRecord(const void* data, WORD size, T& record) {
  if (size != sizeof(T) || data == nullptr) return false;
  std::memcpy(&record, data, sizeof(T));
  return true;
}

template <typename Seat, WORD Chairs>
class FishTableSink : public ITableFrameSink {
 public:
  static constexpr DWORD IDI_BEAT = 1;           // every second: new fish, scores written
  static constexpr DWORD IDI_FORMATION = 2;      // a formation now and then
  static constexpr DWORD IDI_FORMATION_END = 3;  // its end
  static constexpr DWORD kBeatMs = 1000;
  static constexpr DWORD kFormationMs = 180000;
  static constexpr DWORD kFormationLengthMs = 30000;
  static constexpr int kFishPerBeat = 2;

  virtual ~FishTableSink() = default;

  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    QUERYINTERFACE(ITableFrameSink, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(ITableFrameSink, Guid, dwQueryVer);
    return nullptr;
  }
  void RepositionSink() override {}
  bool OnEventGameStart() override { return true; }
  bool OnEventGameConclude(WORD wChairID, IServerUserItem*, BYTE) override {
    if (wChairID < Chairs) WritePending(wChairID);
    return true;
  }
  bool OnActionUserOnReady(WORD, IServerUserItem*) override { return true; }

 protected:
  // The table frame, from what InitializeSink is given; false without one or with more
  // chairs than the table has seats.
  bool AttachFrame(IUnknownEx* pIUnknownEx) {
    m_pITableFrame = QueryInterfaceOf<ITableFrame>(pIUnknownEx);
    return m_pITableFrame != nullptr && m_pITableFrame->GetChairCount() <= Chairs;
  }
  bool Occupied() const {
    return std::any_of(std::begin(m_Seats), std::end(m_Seats), [](const Seat& s) { return s.user != nullptr; });
  }
  // The seat of a player's message; null for one looking on.
  Seat* SeatOf(IServerUserItem* user, WORD& chair) {
    chair = user->GetChairID();
    return chair < Chairs && m_Seats[chair].user == user ? &m_Seats[chair] : nullptr;
  }
  void WritePending(WORD chair) {
    Seat& seat = m_Seats[chair];
    if (seat.user == nullptr || seat.pending == 0) return;
    tagScoreInfo info{seat.pending, 0, seat.pending > 0 ? SCORE_TYPE_WIN : SCORE_TYPE_LOSE};
    if (m_pITableFrame->WriteUserScore(chair, info)) seat.pending = 0;
  }
  // The chair is empty already: the user's own item takes what is not written yet.
  static void WriteLeaving(const Seat& seat, IServerUserItem* user) {
    if (seat.pending != 0)
      user->WriteUserScore(seat.pending, 0, 0, 0, seat.pending > 0 ? SCORE_TYPE_WIN : SCORE_TYPE_LOSE, 0);
  }
  // To every seat whose client has opened the table.
  void SendOpened(WORD sub, const void* data, WORD size) {
    for (WORD chair = 0; chair < Chairs; ++chair)
      if (m_Seats[chair].opened) m_pITableFrame->SendTableData(chair, sub, const_cast<void*>(data), size);
  }
  // n records of `width` bytes, 200 to a message, to one chair or (INVALID_CHAIR) to
  // every opened seat.
  void SendRecords(WORD chair, WORD sub, const void* data, std::size_t n, std::size_t width) {
    constexpr std::size_t kPerMessage = 200;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (std::size_t at = 0; at < n; at += kPerMessage) {
      const std::size_t part = std::min(kPerMessage, n - at);
      const WORD size = static_cast<WORD>(part * width);
      if (chair == INVALID_CHAIR)
        SendOpened(sub, bytes + at * width, size);
      else
        m_pITableFrame->SendTableData(chair, sub, const_cast<BYTE*>(bytes + at * width), size);
    }
  }
  // A formation's record to every opened seat; the steady fish wait until it ends.
  void StartFormation(const std::vector<BYTE>& record) {
    m_bFormation = true;
    SendOpened(SUB_S_SCENE_SWITCH, record.data(), static_cast<WORD>(record.size()));
    m_pITableFrame->SetGameTimer(IDI_FORMATION_END, kFormationLengthMs, 1, 0);
  }
  void EndFormation() {
    m_bFormation = false;
    SendOpened(SUB_S_SCENE_SWITCH_END, nullptr, 0);
  }
  // A hit report of the seat: false when it is malformed. A report of this chair naming
  // one or two fish and a confirmed bullet of the seat spends that bullet and gives its
  // multiple; any other leaves `multiple` 0 and is ignored.
  bool TakeHit(Seat& seat, WORD chair, const void* data, WORD size, CMD_C_HitFish& hit, INT& multiple) {
    multiple = 0;
    if (!ReadFishRecord(data, size, hit)) return false;
    const DWORD bulletID = hit.bulletID;  // packed fields are copied before use
    auto bullet = seat.bullets.find(bulletID);
    // Only a confirmed bullet of this seat hits, once.
    if (hit.chair != chair || hit.count < 1 || hit.count > 2 || bullet == seat.bullets.end()) return true;
    multiple = bullet->second;
    seat.bullets.erase(bullet);
    return true;
  }
  // The fish a spent bullet hits: its report names one or two ids; each live fish among
  // them counts once and the bullet's one chance goes to one of them, drawn evenly, so a
  // report naming more fish (or one fish twice) wins no more than a bullet may. False
  // when none of them swims.
  template <typename Pond, typename Random>
  static bool AimedFish(const CMD_C_HitFish& hit, const Pond& pond, Random&& random, DWORD& fishID) {
    DWORD live[2];
    DWORD n = 0;
    for (DWORD i = 0; i < hit.count && i < 2; ++i) {
      const DWORD id = hit.ids[i];
      if (pond.Find(id) != nullptr && std::find(live, live + n, id) == live + n) live[n++] = id;
    }
    if (n == 0) return false;
    fishID = n == 1 ? live[0] : live[static_cast<unsigned>(random()) % n];
    return true;
  }
  // The client's tick back with the server's.
  bool AnswerTimeSync(WORD chair, const void* data, WORD size) {
    CMD_C_TimeSync asked;
    if (!ReadFishRecord(data, size, asked)) return false;
    CMD_S_TimeSync answer{asked.tick, GetTickCount(), 0};
    return m_pITableFrame->SendTableData(chair, SUB_S_TIME_SYNC, &answer, sizeof answer);
  }

  ITableFrame* m_pITableFrame = nullptr;
  Seat m_Seats[Chairs];
  int m_nFormation = 0;     // formations shown so far
  bool m_bFormation = false;  // one is showing
};
